// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Large buffers come and go all the time (textures, photos, the melt's files and history,
// exports). Left to glibc, its mapping threshold rises to the size of each one freed, later
// ones are carved from the heap, and the heap keeps the holes they leave between the small
// blocks that outlive them. A fixed threshold maps each large buffer on its own and gives it
// back to the system when it is freed.
class HeapTuning {
public:
    // Buffers this large or larger are mapped on their own (glibc's default start).
    static constexpr int kMapBuffersFrom = 128 * 1024;
    // Called once at start, before any other thread runs.
    static void apply();
};
