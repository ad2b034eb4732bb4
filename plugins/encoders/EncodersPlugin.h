// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/AnimationEncoderPlugin.h"

#include <QObject>

// The animation encoders (WebP, GIF, H.264), with the libraries they need, loaded only when an
// animation is first exported.
class EncodersPlugin : public QObject, public AnimationEncoderPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID AnimationEncoderPlugin_iid)
    Q_INTERFACES(AnimationEncoderPlugin)
public:
    std::unique_ptr<AnimationWriter> createWriter(const AnimationSettings &settings, QString *error) override;
};
