// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/ManualRunLoop.h"

#include <algorithm>
#include <limits>

namespace {

// Runs timers on a clock that moves only when advance() is called. Scheduling wraps the callback
// in a timer and stores it with its due time and a sequence number. advance() then picks the
// earliest due entry again and again, sets the clock to it and fires it, so a callback sees its
// own due time in mediaTime() and may schedule or invalidate timers itself. Invalidated timers
// stay in the list until advance() next sweeps it.
class ManualTimer final : public Timer {
public:
    ManualTimer(double interval, bool repeats, RunLoop::Callback callback)
        : mInterval(interval), mRepeats(repeats), mCallback(std::move(callback))
    {
    }
    void invalidate() override
    {
        mValid = false;
        // Lets go of whatever the callback captured, even if someone still holds the timer.
        mCallback = nullptr;
    }
    bool isValid() const override { return mValid; }
    double interval() const override { return mInterval; }
    bool repeats() const override { return mRepeats; }

    void fire()
    {
        if (!mValid || !mCallback) {
            return;
        }
        auto callback = mCallback; // the callback may invalidate this timer
        callback(*this);
        if (!mRepeats) {
            invalidate();
        }
    }

private:
    double mInterval;
    bool mRepeats;
    bool mValid = true;
    RunLoop::Callback mCallback;
};

} // namespace

struct ManualRunLoop::Entry {
    std::shared_ptr<ManualTimer> timer;
    double due;
    std::uint64_t sequence;
};

ManualRunLoop::ManualRunLoop(double startTime) : mNow(startTime) {}

std::shared_ptr<Timer> ManualRunLoop::scheduleTimer(double interval, bool repeats, Callback callback)
{
    auto timer = std::make_shared<ManualTimer>(interval, repeats, std::move(callback));
    // A zero interval would never let the clock move on.
    const double step = std::max(interval, 1e-4);
    mEntries.push_back(std::make_shared<Entry>(Entry{timer, mNow + step, mNextSequence++}));
    return timer;
}

void ManualRunLoop::advance(double seconds)
{
    // A negative step counts as zero, so the clock never runs backwards.
    const double end = mNow + std::max(seconds, 0.0);
    for (;;) {
        std::erase_if(mEntries, [](const auto &e) { return !e->timer->isValid(); });
        std::shared_ptr<Entry> next;
        for (const auto &e : mEntries) {
            // The small allowance absorbs rounding: a 0.1 timer started at 0 has its third due
            // time at 0.30000000000000004, and advance(0.3) must still fire it. Equal due times go
            // by the lower sequence number.
            if (e->due <= end + 1e-12 &&
                (!next || e->due < next->due || (e->due == next->due && e->sequence < next->sequence))) {
                next = e;
            }
        }
        if (!next) {
            break;
        }
        mNow = std::max(mNow, next->due);
        // Moved on before firing, and from the due time rather than from the end of the step: with
        // an interval of 0.5, advance(2) from 0 fires at 0.5, 1, 1.5 and 2. A one-shot timer is
        // moved too, but fire() invalidates it and the next sweep removes it.
        next->due += std::max(next->timer->interval(), 1e-4);
        next->sequence = mNextSequence++;
        auto timer = next->timer;
        timer->fire();
    }
    mNow = end;
}

int ManualRunLoop::pendingTimers() const
{
    return static_cast<int>(std::count_if(mEntries.begin(), mEntries.end(),
                                          [](const auto &e) { return e->timer->isValid(); }));
}
