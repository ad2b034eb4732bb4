// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// Keeps the terminal quiet: the libraries' start-up chatter (the web engine's settings dump,
// the window system plugin's notes on what it cannot do, the sandbox and graphics-backend
// notes) is dropped unless Goopix runs with --verbose; everything else goes through unchanged
// to the handler that was there before.
class ConsoleFilter {
public:
    static void install(bool verbose);
    // True for a message that is the libraries' routine noise.
    static bool isLibraryNoise(const char *category, const QString &message);
    // Command-line flags for the web engine's own processes, which write to the terminal
    // directly: errors only unless verbose.
    static QByteArray webEngineLogFlags(bool verbose);
};
