// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/HeapTuning.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// In a child of its own, whose heap nothing else touches: 400 large buffers of 1 to 5 MiB, three
// alive at a time (a texture, a photo, a plist), each step keeping a small block for good (an
// undo step, a cache entry). The heap's growth, in MiB.
long heapGrowthMiB(bool tuned)
{
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (tuned) {
            HeapTuning::apply();
        }
        // A large buffer freed first, as the first picture's are.
        void *volatile first = std::malloc(size_t(16) << 20);
        std::memset(first, 1, 4096);
        std::free(first);
        const size_t before = mallinfo2().arena;
        std::array<void *volatile, 3> live{};
        std::vector<void *> kept;
        std::minstd_rand random(23);
        for (int k = 0; k < 400; ++k) {
            std::free(live[k % 3]);
            live[k % 3] = std::malloc((size_t(1) << 20) + random() % (size_t(4) << 20));
            std::memset(live[k % 3], k, 4096);
            kept.push_back(std::malloc(1024 + random() % (32 * 1024)));
        }
        const long growth = long((mallinfo2().arena - before) >> 20);
        const ssize_t written = ::write(pipe[1], &growth, sizeof growth);
        ::_exit(written == sizeof growth ? 0 : 1);
    }
    ::close(pipe[1]);
    long growth = -1;
    if (::read(pipe[0], &growth, sizeof growth) != sizeof growth) {
        growth = -1;
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return growth;
}

TEST(HeapTuningTest, LargeBuffersFreedLeaveNoHolesInTheHeap)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer has an allocator of its own";
#else
    const long untuned = heapGrowthMiB(false);
    const long tuned = heapGrowthMiB(true);
    // The small blocks kept take about 7 MiB; left to glibc's rising threshold, the large
    // buffers are carved from the heap too and it keeps growing around them.
    EXPECT_GE(tuned, 0);
    EXPECT_LE(tuned, 10);
    EXPECT_GT(untuned, tuned + 16) << "glibc's own threshold: the heap grew by " << untuned << " MiB";
#endif
}

} // namespace
