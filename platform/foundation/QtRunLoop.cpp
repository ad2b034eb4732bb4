// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/QtRunLoop.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace {

class QtTimer final : public Timer, public std::enable_shared_from_this<QtTimer> {
public:
    QtTimer(double interval, bool repeats, RunLoop::Callback callback)
        : mInterval(interval), mRepeats(repeats), mCallback(std::move(callback))
    {
    }

    ~QtTimer() override
    {
        if (mTimer) {
            mTimer->stop();
            mTimer->disconnect();
            mTimer->deleteLater(); // this may run inside the timer's own timeout signal
        }
    }

    void start()
    {
        mTimer = new QTimer();
        mTimer->setTimerType(Qt::PreciseTimer);
        mTimer->setSingleShot(!mRepeats);
        mTimer->setInterval(static_cast<int>(std::lround(mInterval * 1000.0)));
        // The loop keeps a scheduled timer alive until it is invalidated or, for a one-shot, has fired.
        mSelf = shared_from_this();
        QObject::connect(mTimer, &QTimer::timeout, [this] { fire(); });
        mTimer->start();
    }

    void invalidate() override
    {
        if (mTimer) {
            mTimer->stop();
        }
        mCallback = nullptr;
        mValid = false;
        mSelf.reset();
    }

    bool isValid() const override { return mValid; }
    double interval() const override { return mInterval; }
    bool repeats() const override { return mRepeats; }

private:
    void fire()
    {
        if (!mValid || !mCallback) {
            return;
        }
        auto keep = shared_from_this();
        auto callback = mCallback; // the callback may invalidate this timer
        callback(*this);
        if (!mRepeats) {
            invalidate();
        }
    }

    double mInterval;
    bool mRepeats;
    bool mValid = true;
    RunLoop::Callback mCallback;
    QTimer *mTimer = nullptr;
    std::shared_ptr<QtTimer> mSelf;
};

} // namespace

QtRunLoop::QtRunLoop() = default;

std::shared_ptr<Timer> QtRunLoop::scheduleTimer(double interval, bool repeats, Callback callback)
{
    auto timer = std::make_shared<QtTimer>(interval, repeats, std::move(callback));
    timer->start();
    return timer;
}

double QtRunLoop::mediaTime() const
{
    // Seconds on the monotonic clock since boot, like the phone's media clock: a first tap soon
    // after start-up is not mistaken for the second half of a double tap.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
