// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/graphics/Rect.h"
#include "platform/gl/GLES.h"

#include <QRect>
#include <QtGlobal>

// Where a drawn frame holds the picture, whatever its colours: the grid drawn with this mask in
// place of the picture's texture is white where it draws the picture and black where it draws
// the letterbox beside it or nothing at all. The capture and the animation crop to that.
class CoverageMask {
public:
    // Made in the current GL context, and freed in it.
    CoverageMask();
    ~CoverageMask();
    CoverageMask(const CoverageMask &) = delete;
    CoverageMask &operator=(const CoverageMask &) = delete;

    GLuint texture() const { return mTexture; }
    // Loads GL's texture matrix so that the mask's white lies over `area`, the picture's pixels
    // in the 1024² layout that the grid's texture coordinates address; false, with the matrix
    // left alone, for an area without a size.
    static bool loadTextureMatrix(const Rect &area);
    // The box of white pixels in a frame of four-byte pixels, rows from the top; empty for none.
    static QRect boundsOf(const uchar *pixels, int width, int height, qsizetype bytesPerLine);

private:
    GLuint mTexture = 0;
};
