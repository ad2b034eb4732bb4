// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/QtRunLoop.h"

namespace {
// A function-local static is built on first use, so setMain works even during static
// initialisation.
std::shared_ptr<RunLoop> &mainLoop()
{
    static std::shared_ptr<RunLoop> loop;
    return loop;
}
} // namespace

RunLoop &RunLoop::main()
{
    auto &loop = mainLoop();
    // A loop given to setMain beforehand keeps QtRunLoop from being created.
    if (!loop) {
        loop = std::make_shared<QtRunLoop>();
    }
    return *loop;
}

void RunLoop::setMain(std::shared_ptr<RunLoop> loop) { mainLoop() = std::move(loop); }
