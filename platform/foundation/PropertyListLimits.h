// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Bounds for reading a property list, so that a damaged or planted file costs bounded time and
// memory. Nodes count every value produced (an object referenced twice counts twice); bytes
// count the text and data payload produced.
struct PropertyListLimits {
    // Nesting of arrays and dictionaries; the top-level value is at depth 0.
    int maxDepth = 128;
    // 2^21 values: room for a mesh of 2^18 vertices (four numbers each) with margin.
    qint64 maxNodes = qint64(1) << 21;
    // Text and data payload; a texture file holds 4 MiB.
    qint64 maxBytes = qint64(64) << 20;
};
