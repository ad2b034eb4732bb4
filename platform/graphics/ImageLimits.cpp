// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/ImageLimits.h"

#include <algorithm>
#include <unistd.h>

// Turns the machine's physical memory into one decode budget, worked out once per process, and
// derives the pixel limit from it.
int ImageLimits::allocationLimitMB()
{
    static const int limit = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        const qint64 physicalMB = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize / (1024 * 1024) : 0;
        // 4096 MB of memory gives 1024; an unknown size counts as 0 and gives the floor, 256.
        return static_cast<int>(std::clamp(physicalMB / 4, kFloorMB, kCapMB));
    }();
    return limit;
}

qint64 ImageLimits::maxPixels() { return qint64(allocationLimitMB()) * 1024 * 1024 / 4; }
