// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The user's brush: the tools' reach and strength as shares of the design's (1 is the design's
// 70-point finger and its 35 % drag). Both stay within a quarter and four times.
struct BrushSettings {
    static constexpr float kMinimum = 0.25f;
    static constexpr float kMaximum = 4.0f;

    float size = 1.0f;
    float strength = 1.0f;

    static float clamp(float share)
    {
        if (!(share >= kMinimum)) { // a share that is not a number is the smallest
            return kMinimum;
        }
        return share > kMaximum ? kMaximum : share;
    }
    bool operator==(const BrushSettings &) const = default;
};
