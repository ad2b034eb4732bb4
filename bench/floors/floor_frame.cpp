// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of one frame: exactly the screen's GL work, done the fastest way Mesa allows. A bare
// EGL / OpenGL ES 1.1 program draws the strips the app's screen drew (the file bench_render
// leaves with GOOPIX_BENCH_DRAWN: its positions and texture coordinates, projection, viewport
// and culled face) over a texture of the same side and format, opaque, into a BGRA8888 texture,
// and reads each frame back in BGRA straight into a buffer the size of the window, where the
// frame sits as it does in the window's backing store: the whole frame, or the rectangles the
// screen's frame changed where it read only those, and drawn within the part the screen drew in. The renderer's threads are chosen as the
// app chooses them. Prints the median milliseconds of FRAMES frames.
//
//   floor_frame DRAWN-FILE [FRAMES]
#include "BareGl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

struct Drawn {
    std::int32_t framebuffer[2] = {};
    std::int32_t window[2] = {};
    std::int32_t origin[2] = {};
    std::int32_t viewport[4] = {};
    std::int32_t cull = 0;
    std::int32_t side = 0;
    std::int32_t stripLength = 0;
    std::int32_t stripCount = 0;
    float projection[16] = {};
    std::vector<float> positions;
    std::vector<float> texCoords;
    std::vector<std::int32_t> parts; // x y w h each; none read: the whole frame
    bool whole = true;
    std::int32_t scissor[4] = {0, 0, -1, -1}; // the part drawn in; width -1: all
};

bool read(const char *path, Drawn &d)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file) {
        return false;
    }
    std::int32_t header[15] = {};
    bool ok = std::fread(header, sizeof header, 1, file) == 1 && header[0] == 0x52465847;
    if (ok) {
        std::memcpy(d.framebuffer, header + 1, sizeof d.framebuffer);
        std::memcpy(d.window, header + 3, sizeof d.window);
        std::memcpy(d.origin, header + 5, sizeof d.origin);
        std::memcpy(d.viewport, header + 7, sizeof d.viewport);
        d.cull = header[11];
        d.side = header[12];
        d.stripLength = header[13];
        d.stripCount = header[14];
        const size_t values = 2 * static_cast<size_t>(std::max(0, d.stripLength)) * std::max(0, d.stripCount);
        d.positions.resize(values);
        d.texCoords.resize(values);
        ok = std::fread(d.projection, sizeof d.projection, 1, file) == 1 && d.stripLength > 0 && d.side > 0 &&
             std::fread(d.positions.data(), sizeof(float), values, file) == values &&
             std::fread(d.texCoords.data(), sizeof(float), values, file) == values &&
             d.framebuffer[0] > 0 && d.framebuffer[1] > 0 && d.origin[0] >= 0 && d.origin[1] >= 0 &&
             d.origin[0] + d.framebuffer[0] <= d.window[0] && d.origin[1] + d.framebuffer[1] <= d.window[1];
    }
    std::int32_t parts = -1;
    if (ok && std::fread(&parts, sizeof parts, 1, file) == 1 && parts >= 0) {
        d.whole = false;
        d.parts.resize(4 * static_cast<size_t>(parts));
        ok = std::fread(d.parts.data(), sizeof(std::int32_t), d.parts.size(), file) == d.parts.size();
        for (size_t k = 0; ok && k < d.parts.size(); k += 4) {
            ok = d.parts[k] >= 0 && d.parts[k + 1] >= 0 && d.parts[k] + d.parts[k + 2] <= d.framebuffer[0] &&
                 d.parts[k + 1] + d.parts[k + 3] <= d.framebuffer[1];
        }
        if (ok && std::fread(d.scissor, sizeof d.scissor, 1, file) != 1) {
            d.scissor[2] = -1;
        }
    }
    std::fclose(file);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: floor_frame DRAWN-FILE [FRAMES]\n");
        return 2;
    }
    Drawn d;
    if (!read(argv[1], d)) {
        std::fprintf(stderr, "floor_frame: %s is not a frame bench_render drew\n", argv[1]);
        return 2;
    }
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const int width = d.framebuffer[0];
    const int height = d.framebuffer[1];
    bare::Context context = bare::makeContext();

    GLuint target = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    context.genFramebuffers(1, &framebuffer);
    context.bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer);
    context.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, target, 0);

    std::vector<unsigned char> texels(static_cast<size_t>(d.side) * d.side * 4);
    for (size_t k = 0; k < texels.size(); ++k) {
        texels[k] = static_cast<unsigned char>((k * 2654435761u) >> 24) | (k % 4 == 3 ? 0xff : 0);
    }
    const GLuint texture = bare::makeTexture(texels.data(), d.side);
    texels = {};

    // The window's backing store: the frame's rows are read straight to their place in it.
    const size_t stride = static_cast<size_t>(d.window[0]) * 4;
    std::vector<unsigned char> window(stride * d.window[1]);
    unsigned char *top = window.data() + d.origin[1] * stride + d.origin[0] * 4;

    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(static_cast<GLenum>(d.cull));
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, d.positions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, d.texCoords.data());
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(d.projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);

    if (d.scissor[2] >= 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(d.scissor[0], d.scissor[1], d.scissor[2], d.scissor[3]);
    }
    std::vector<double> times;
    for (int k = 0; k < frames + 10; ++k) {
        const double start = bare::nowMs();
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(d.viewport[0], d.viewport[1], d.viewport[2], d.viewport[3]);
        for (int j = 0; j < d.stripCount; ++j) {
            glDrawArrays(GL_TRIANGLE_STRIP, d.stripLength * j, d.stripLength);
        }
        if (!d.whole) {
            for (size_t p = 0; p < d.parts.size(); p += 4) {
                const int x = d.parts[p], y = d.parts[p + 1], w = d.parts[p + 2], h = d.parts[p + 3];
                for (int row = y; row < y + h; ++row) {
                    glReadPixels(x, row, w, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE, top + row * stride + x * 4);
                }
            }
        } else if (stride == static_cast<size_t>(width) * 4) {
            glReadPixels(0, 0, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, top);
        } else {
            for (int row = 0; row < height; ++row) {
                glReadPixels(0, row, width, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE, top + row * stride);
            }
        }
        if (k >= 10) {
            times.push_back(bare::nowMs() - start);
        }
    }
    if (glGetError() != GL_NO_ERROR) {
        std::fprintf(stderr, "floor_frame: GL failed\n");
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("%.4f\n", times[times.size() / 2]);
    return 0;
}
