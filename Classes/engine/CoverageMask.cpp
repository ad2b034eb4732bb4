// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/CoverageMask.h"

#include "Classes/engine/Goopix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {
// White in its middle half, black around it; clamped at its edges and read without filtering,
// so everything outside the white part is black.
constexpr int kSide = 4;
} // namespace

CoverageMask::CoverageMask()
{
    std::array<std::uint8_t, kSide * kSide * 4> pixels{};
    for (int y = 1; y < kSide - 1; ++y) {
        std::fill_n(pixels.begin() + (y * kSide + 1) * 4, (kSide - 2) * 4, std::uint8_t{255});
    }
    glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

CoverageMask::~CoverageMask()
{
    if (mTexture != 0) {
        glDeleteTextures(1, &mTexture);
    }
}

bool CoverageMask::loadTextureMatrix(const Rect &area)
{
    if (!(area.width > 0.0f) || !(area.height > 0.0f) || !std::isfinite(area.width) || !std::isfinite(area.height)) {
        return false;
    }
    // The layout's coordinate u lands on 1/4 + (u − left) × (1/2) / width of the mask.
    const float side = Goopix::kTextureSide;
    const float inner = float(kSide - 2) / kSide;
    const float sx = inner * side / area.width;
    const float sy = inner * side / area.height;
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(1.0f / kSide - sx * area.x / side, 1.0f / kSide - sy * area.y / side, 0.0f);
    glScalef(sx, sy, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    return true;
}

QRect CoverageMask::boundsOf(const uchar *pixels, int width, int height, qsizetype bytesPerLine)
{
    int left = width;
    int right = -1;
    int top = height;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uchar *row = pixels + y * bytesPerLine;
        for (int x = 0; x < width; ++x) {
            // The mask is white or black; the middle tells them apart at any byte order.
            if (row[4 * x + 1] >= 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
