// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/ConsoleFilter.h"

#include <gtest/gtest.h>

// Runs a table of category and message pairs through the noise filter and compares each verdict
// with the expected one, then checks the web engine's log flags for both settings. Noise and real
// faults both occur under the category "default", so the category alone cannot decide.
TEST(ConsoleFilter, OnlyTheLibrariesRoutineNotesAreNoise)
{
    struct Case {
        // May be null, as in the last row, which must still be judged and kept.
        const char *category;
        const char *message;
        bool noise;
    };
    const Case cases[] = {
        {"default", "This plugin does not support propagateSizeHints()", true},
        {"default", "This plugin does not support raise()", true},
        {"qt.qpa.xcb", "QXcbWindow: propagateSizeHints() ...", true},
        {"qt.webenginecontext", "\n\nGL Type: disabled\nSurface Type: DefaultRenderableType", true},
        {"default", "No suitable graphics backend found", true},
        {"default", "Sandboxing disabled by user.", true},
        {"qt.glx", "QGLXContext: Failed to create dummy context", true},
        {"default", "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", true},
        // Ours and anything else that tells of a fault stays.
        {"default", "failed to make complete framebuffer object 8cd6", false},
        {"default", "Documents directory not found!", false},
        {"qt.network.ssl", "No functional TLS backend was found", false},
        {nullptr, "plugin crashed", false},
    };
    for (const Case &c : cases) {
        // All rows share one check, so the message is what tells which row failed.
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ConsoleFilter::isLibraryNoise(c.category, QString::fromLatin1(c.message)), c.noise);
    }
    EXPECT_EQ(ConsoleFilter::webEngineLogFlags(false), "--log-level=3");
    // Passing true must add no flag at all, which leaves the engine's own log level in force.
    EXPECT_TRUE(ConsoleFilter::webEngineLogFlags(true).isEmpty());
}
