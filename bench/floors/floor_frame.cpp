// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of one frame: a bare EGL / OpenGL ES 1.1 program draws the strips of a COLUMNS x
// ROWS grid (40 x 57 unless told: the app's grid is as fine as its window is large) with a
// 1024 x 1024 texture (or SIDE x SIDE: the sharper texture a large window shows a photo with)
// into a WIDTH x HEIGHT framebuffer and reads every pixel back.
// Prints the median milliseconds of FRAMES frames.
//
//   floor_frame WIDTH HEIGHT [FRAMES [SIDE [COLUMNS ROWS]]]
#include "BareGl.h"

#include <algorithm>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: floor_frame WIDTH HEIGHT [FRAMES [SIDE [COLUMNS ROWS]]]\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const int frames = argc > 3 ? std::atoi(argv[3]) : 200;
    const int side = argc > 4 ? std::atoi(argv[4]) : 1024;
    const int columns = argc > 6 ? std::atoi(argv[5]) : 40;
    const int rows = argc > 6 ? std::atoi(argv[6]) : 57;
    if (width < 1 || height < 1 || frames < 1 || side < 1 || columns < 2 || rows < 2) {
        std::fprintf(stderr, "floor_frame: sizes must be positive, the grid at least 2 x 2\n");
        return 2;
    }
    bare::Context context = bare::makeContext();
    bare::makeFramebuffer(context, width, height);
    std::vector<unsigned char> texels(static_cast<size_t>(side) * side * 4);
    for (size_t k = 0; k < texels.size(); ++k) {
        texels[k] = static_cast<unsigned char>((k * 2654435761u) >> 24);
    }
    const GLuint texture = bare::makeTexture(texels.data(), side);
    const bare::Strips strips(columns, rows);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    std::vector<double> times;
    for (int k = 0; k < frames + 10; ++k) {
        const double start = bare::nowMs();
        bare::drawFrame(strips, texture, width, height, pixels.data());
        if (k >= 10) {
            times.push_back(bare::nowMs() - start);
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("%.4f\n", times[times.size() / 2]);
    return 0;
}
