// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/ThreadSettling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A detached thread still busy when it is asked about: the wait lasts until it is gone.
TEST(ThreadSettling, WaitsUntilABusyDetachedThreadIsGone)
{
    const int before = ThreadSettling::threadCount();
    std::atomic<bool> started{false};
    std::thread([&started] {
        started = true;
        const auto until = std::chrono::steady_clock::now() + 300ms;
        volatile unsigned spins = 0;
        while (std::chrono::steady_clock::now() < until) {
            spins = spins + 1;
        }
    }).detach();
    while (!started) {
        std::this_thread::yield();
    }
    EXPECT_EQ(ThreadSettling::threadCount(), before + 1);
    EXPECT_TRUE(ThreadSettling::waitForOtherThreads(20s));
    EXPECT_EQ(ThreadSettling::threadCount(), before);
}

// Sleeping threads are settled: the wait does not wait for them to end.
TEST(ThreadSettling, ASleepingThreadIsSettledAndABusyOneIsNotWithinItsLimit)
{
    std::atomic<bool> stop{false};
    std::thread sleeper([&stop] {
        while (!stop) {
            std::this_thread::sleep_for(50ms);
        }
    });
    EXPECT_TRUE(ThreadSettling::waitForOtherThreads(20s));

    std::atomic<bool> spinning{false};
    std::thread busy([&stop, &spinning] {
        spinning = true;
        while (!stop) {
        }
    });
    while (!spinning) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(ThreadSettling::waitForOtherThreads(100ms));
    stop = true;
    busy.join();
    sleeper.join();
}

} // namespace
