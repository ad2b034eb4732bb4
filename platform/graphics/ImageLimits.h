// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QtGlobal>

// How large a picture this machine may decode: one rule for every format, opened or kept.
// A quarter of the physical memory, at least 256 MB and at most 2 GB, at four bytes a pixel.
class ImageLimits {
public:
    static constexpr qint64 kFloorMB = 256;
    static constexpr qint64 kCapMB = 2048;

    // The budget in megabytes, for QImageReader::setAllocationLimit.
    static int allocationLimitMB();
    // Most pixels one picture may hold, whatever its format.
    static qint64 maxPixels();
    static bool fits(QSize size) { return qint64(size.width()) * size.height() <= maxPixels(); }
};
