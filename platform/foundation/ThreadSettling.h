// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

// Threads that are still running their exit (Qt's pool threads are detached and are only told to
// stop at exit) while LeakSanitizer stops the process to scan it can crash its tracer. In a
// sanitizer build the program waits at exit until the other threads are asleep or gone.
class ThreadSettling {
public:
    // Waits until no other thread of the process is running or in an uninterruptible wait, or
    // until `limit` has passed. Returns whether they settled.
    static bool waitForOtherThreads(std::chrono::milliseconds limit);

    // In a sanitizer build, makes the exit wait (at most a few seconds) for the other threads to
    // settle just before the leak check runs; elsewhere does nothing. Call it early in main().
    static void settleAtExitBeforeLeakCheck();

    // The number of threads the process has now.
    static int threadCount();
};
