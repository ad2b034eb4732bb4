// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A rectangle in points, 32-bit floats, as the view and the engine exchange it.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    friend bool operator==(const Rect &, const Rect &) = default;
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    friend bool operator==(const Size &, const Size &) = default;
};
