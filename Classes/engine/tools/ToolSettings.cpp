// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/ToolSettings.h"

namespace {
std::function<void()> &listener()
{
    static std::function<void()> function;
    return function;
}
} // namespace

ToolSettings &ToolSettings::shared()
{
    static ToolSettings settings;
    return settings;
}

void ToolSettings::changed()
{
    if (listener()) {
        listener()();
    }
}

void ToolSettings::setListener(std::function<void()> function) { listener() = std::move(function); }
