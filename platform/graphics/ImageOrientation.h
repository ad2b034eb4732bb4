// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a picture's stored pixels must be turned to be seen upright.
enum class ImageOrientation : int {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7,
};
