// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/RunLoop.h"

// Timers on Qt's event loop of the thread that created the loop, and the monotonic clock.
class QtRunLoop final : public RunLoop {
public:
    QtRunLoop();
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Callback callback) override;
    double mediaTime() const override;
};
