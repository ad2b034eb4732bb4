// SPDX-License-Identifier: GPL-3.0-or-later
#include "ThreadSettling.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define GOOPIX_LEAK_CHECK_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GOOPIX_LEAK_CHECK_AT_EXIT 1
#endif
#endif

namespace {

// Counts the threads other than the caller that are running ('R') or in an uninterruptible wait
// ('D'): a thread on its way out is one of them until it is gone.
int busyOtherThreads(int *total)
{
    const long self = static_cast<long>(::gettid());
    int busy = 0;
    int count = 0;
    DIR *tasks = ::opendir("/proc/self/task");
    if (!tasks) {
        *total = 0;
        return 0;
    }
    while (const dirent *entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        ++count;
        const long tid = std::strtol(entry->d_name, nullptr, 10);
        if (tid == self) {
            continue;
        }
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", tid);
        FILE *stat = std::fopen(path, "r");
        if (!stat) {
            continue; // gone meanwhile
        }
        char line[512];
        const bool read = std::fgets(line, sizeof line, stat) != nullptr;
        std::fclose(stat);
        // The state follows the command's closing parenthesis, which may itself hold spaces.
        const char *close = read ? std::strrchr(line, ')') : nullptr;
        if (close && close[1] == ' ' && (close[2] == 'R' || close[2] == 'D')) {
            ++busy;
        }
    }
    ::closedir(tasks);
    *total = count;
    return busy;
}

#ifdef GOOPIX_LEAK_CHECK_AT_EXIT
void settleBeforeLeakCheck()
{
    ThreadSettling::waitForOtherThreads(std::chrono::seconds(5));
}
#endif

} // namespace

bool ThreadSettling::waitForOtherThreads(std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    // Two quiet looks in a row: one can fall between a thread's last wake-up and its exit.
    int quietLooks = 0;
    while (true) {
        int total = 0;
        quietLooks = busyOtherThreads(&total) == 0 ? quietLooks + 1 : 0;
        if (quietLooks == 2) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ThreadSettling::settleAtExitBeforeLeakCheck()
{
#ifdef GOOPIX_LEAK_CHECK_AT_EXIT
    // The sanitizer registered its leak check before main(), so this handler runs just before
    // it, after the pools made during the run were destroyed.
    static bool installed = false;
    if (!installed) {
        installed = std::atexit(settleBeforeLeakCheck) == 0;
    }
#endif
}

int ThreadSettling::threadCount()
{
    int total = 0;
    busyOtherThreads(&total);
    return total;
}
