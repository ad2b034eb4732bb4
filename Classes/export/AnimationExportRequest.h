// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/AnimationSettings.h"

#include <QString>

// What the user asked for: where, in which format, how large and how long.
struct AnimationExportRequest {
    enum class Sizing {
        Screen,         // the picture as large as the screen shows it
        FullResolution, // the kept photo's own pixels (the screen's size when none is kept)
        Width,          // `width` pixels wide, the height following the picture
    };

    QString destination;
    // Format, rate and quality; the frame size is worked out from the sizing.
    AnimationSettings settings;
    Sizing sizing = Sizing::Screen;
    int width = 0;
    // The length of the one period; 0 or less: the period at the wobble's speed.
    double seconds = 0.0;
};
