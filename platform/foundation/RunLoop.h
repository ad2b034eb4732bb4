// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/Timer.h"

#include <functional>
#include <memory>

// The main run loop's timers and its media clock. The application runs on QtRunLoop;
// tests and scripted runs use ManualRunLoop, whose clock only moves when told to.
class RunLoop {
public:
    using Callback = std::function<void(Timer &)>;

    virtual ~RunLoop() = default;

    // Schedules a timer that first fires after `interval` seconds. A repeating timer keeps firing
    // every `interval` seconds until it is invalidated; the loop holds it until then.
    virtual std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Callback callback) = 0;

    // Monotonic seconds, for timestamps and time differences.
    virtual double mediaTime() const = 0;

    // The loop that timers of the main thread go to. Set once at start-up.
    static RunLoop &main();
    static void setMain(std::shared_ptr<RunLoop> loop);
};
