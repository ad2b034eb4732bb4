// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/AnimationWriter.h"

#include <memory>

// Makes the writer for an animation's format. This is what links the encoders' libraries, so
// the application reaches it through the encoders' plugin (AnimationEncoderPlugin), never
// directly: a start then loads none of them.
class AnimationWriters {
public:
    // The writer for the settings' format; none with a plain message when the settings do not
    // fit it (an empty or odd size for MP4, a rate out of range).
    static std::unique_ptr<AnimationWriter> create(const AnimationSettings &settings, QString *error);
};
