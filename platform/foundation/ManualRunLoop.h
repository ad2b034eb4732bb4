// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/RunLoop.h"

#include <cstdint>
#include <vector>

// A run loop on virtual time: nothing fires until advance() moves the clock. Timers that fall
// due fire in time order (in scheduling order when due together), each at its own due time.
class ManualRunLoop final : public RunLoop {
public:
    explicit ManualRunLoop(double startTime = 0.0);

    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Callback callback) override;
    double mediaTime() const override { return mNow; }

    // Moves the clock forward by `seconds`, firing every timer that falls due on the way.
    void advance(double seconds);
    // Number of timers still scheduled.
    int pendingTimers() const;

private:
    struct Entry;
    double mNow;
    std::uint64_t mNextSequence = 0;
    std::vector<std::shared_ptr<Entry>> mEntries;
};
