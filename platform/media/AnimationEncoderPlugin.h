// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/AnimationWriter.h"

#include <QtPlugin>

#include <memory>

// What the encoders' plugin offers: AnimationWriters::create behind a plugin boundary.
class AnimationEncoderPlugin {
public:
    static constexpr const char *kName = "goopix_encoders";

    virtual ~AnimationEncoderPlugin() = default;
    virtual std::unique_ptr<AnimationWriter> createWriter(const AnimationSettings &settings, QString *error) = 0;
};

#define AnimationEncoderPlugin_iid "org.goopix.AnimationEncoderPlugin/1"
Q_DECLARE_INTERFACE(AnimationEncoderPlugin, AnimationEncoderPlugin_iid)
