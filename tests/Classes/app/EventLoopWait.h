// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until the condition holds or the time is up; true when it held.
// Unlike QTest::qWaitFor this never sleeps between rounds: a web page with an endless animation
// keeps the loop busy with frames, and sleeping in between starves its page loads.
inline bool spinUntil(const std::function<bool()> &condition, int milliseconds = 20000)
{
    if (condition()) {
        return true;
    }
    QEventLoop loop;
    bool held = false;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) {
            held = true;
            loop.quit();
        }
    });
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return held || condition();
}
