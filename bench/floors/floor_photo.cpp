// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a new photo: libjpeg-turbo decodes the JPEG at the smallest M/8 scale whose
// longer side still covers 1024 pixels, the pixels go up as a 1024 x 1024 texture, and a 4 MiB
// file is written with fdatasync and renamed into place. Prints the median milliseconds.
//
//   floor_photo PHOTO.jpg SCRATCH_DIR [RUNS]
#include "BareGl.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <jpeglib.h>

namespace {

// Reads in 64 KiB pieces until fread returns 0, so an empty file gives an empty vector. A file
// that cannot be opened ends the program.
std::vector<unsigned char> readFile(const char *path)
{
    std::vector<unsigned char> bytes;
    FILE *file = std::fopen(path, "rb");
    if (!file) {
        std::perror(path);
        std::exit(1);
    }
    unsigned char buffer[1 << 16];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    std::fclose(file);
    return bytes;
}

// Decodes into the top-left corner of the 1024 x 1024 RGBA texture.
void decode(const std::vector<unsigned char> &jpeg, std::vector<unsigned char> &texture)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be set before the decompressor is created, because creation already
    // reports through it. Its default handler ends the process on a fatal error, which is why no
    // call below is checked.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    const unsigned longer = std::max(info.image_width, info.image_height);
    unsigned eighths = 1;
    // The scale test rounds up as libjpeg does for its output size. For a longer side of 4000 the
    // steps give 500, 1000 and 1500, so 3/8 is taken. A side of 800 never reaches 1024 and stops
    // at 8/8, its full size.
    while (eighths < 8 && (longer * eighths + 7) / 8 < 1024) {
        ++eighths;
    }
    info.scale_num = eighths;
    info.scale_denom = 8;
    info.out_color_space = JCS_EXT_RGBX;
    jpeg_start_decompress(&info);
    std::vector<unsigned char> row(static_cast<size_t>(info.output_width) * 4);
    // Rows below 1024 are decoded too and then dropped, since jpeg_finish_decompress treats unread
    // scanlines as an error.
    while (info.output_scanline < info.output_height) {
        const unsigned y = info.output_scanline;
        unsigned char *line = row.data();
        jpeg_read_scanlines(&info, &line, 1);
        if (y < 1024) {
            // 4096 bytes are 1024 pixels of 4 bytes. A wider row is cut there, and a narrower one
            // leaves the zeros to its right.
            std::memcpy(&texture[static_cast<size_t>(y) * 1024 * 4], row.data(), std::min<size_t>(row.size(), 4096));
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

void writeWhole(const std::string &directory, const std::vector<unsigned char> &bytes)
{
    const std::string temporary = directory + "/floor.tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fdatasync(fd) != 0) {
        std::perror("write");
        std::exit(1);
    }
    ::close(fd);
    std::rename(temporary.c_str(), (directory + "/floor.dat").c_str());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: floor_photo PHOTO.jpg SCRATCH_DIR [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 9;
    bare::Context context = bare::makeContext();
    std::vector<double> times;
    for (int k = 0; k < runs + 1; ++k) {
        const double start = bare::nowMs();
        const std::vector<unsigned char> jpeg = readFile(argv[1]);
        std::vector<unsigned char> texture(1024 * 1024 * 4, 0);
        decode(jpeg, texture);
        const GLuint name = bare::makeTexture(texture.data());
        // Waits for the upload to complete, so that its cost falls inside the measured time.
        glFinish();
        writeWhole(argv[2], texture);
        // Run 0 only warms up and is not counted.
        if (k > 0) {
            times.push_back(bare::nowMs() - start);
        }
        glDeleteTextures(1, &name);
    }
    std::sort(times.begin(), times.end());
    std::printf("%.4f\n", times[times.size() / 2]);
    return 0;
}
