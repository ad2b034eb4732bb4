// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/AnimationFormat.h"

#include <QSize>

// What an animation file is to hold: its format, frame size and rate, and the encoder's quality.
struct AnimationSettings {
    AnimationFormat format = AnimationFormat::WebP;
    QSize size;
    int framesPerSecond = 25;
    // 0 (smallest) to 100 (best): WebP's lossy quality, the H.264 rate factor (each through its
    // writer's mapping); GIF ignores it.
    int quality = 80;
    // WebP only: every frame exact.
    bool lossless = false;
};
