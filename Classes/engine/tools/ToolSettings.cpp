// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/ToolSettings.h"

#include <utility>
#include <vector>

namespace {
// Keeps the program's one settings object and its listeners, which changed() calls in the order
// they were added, on the calling thread.
struct Listener {
    int token;
    std::function<void()> function;
};
std::vector<Listener> &listeners()
{
    static std::vector<Listener> list;
    return list;
}
int nextToken = 1;
} // namespace

ToolSettings &ToolSettings::shared()
{
    static ToolSettings settings;
    return settings;
}

void ToolSettings::changed()
{
    // A copy: a listener may add or remove listeners.
    const std::vector<Listener> now = listeners();
    // A listener removed during this round is still called, as the copy holds its function; one
    // added waits for the next change.
    for (const Listener &listener : now) {
        listener.function();
    }
}

int ToolSettings::addListener(std::function<void()> function)
{
    listeners().push_back(Listener{nextToken, std::move(function)});
    return nextToken++;
}

void ToolSettings::removeListener(int token)
{
    std::erase_if(listeners(), [token](const Listener &l) { return l.token == token; });
}
