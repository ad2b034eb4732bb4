// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugins/encoders/EncodersPlugin.h"

#include "platform/media/AnimationWriters.h"

// Passes the settings to AnimationWriters and gives the caller ownership of the resulting writer.
std::unique_ptr<AnimationWriter> EncodersPlugin::createWriter(const AnimationSettings &settings, QString *error)
{
    return AnimationWriters::create(settings, error);
}
