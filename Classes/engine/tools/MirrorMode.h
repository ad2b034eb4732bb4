// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a gesture is repeated mirrored: about the picture's vertical centre line, or about both
// centre lines (four copies).
enum class MirrorMode { Off, LeftRight, FourWay };
