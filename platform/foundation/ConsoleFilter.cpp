// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/ConsoleFilter.h"

#include <QLoggingCategory>
#include <QStringList>

#include <cstring>

namespace {

// Puts a filter in front of the Qt message handler that was active before. install() keeps that
// handler in previousHandler, and filteredHandler asks isLibraryNoise about a message before
// handing it on. In verbose mode nothing is installed and the web engine gets no extra flag.
QtMessageHandler previousHandler = nullptr;

void filteredHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Fatal messages skip the filter, so the reason for an abort is not swallowed even when its
    // text matches the list.
    if (type != QtFatalMsg && ConsoleFilter::isLibraryNoise(context.category, message)) {
        return;
    }
    if (previousHandler) {
        previousHandler(type, context, message);
    }
}

} // namespace

bool ConsoleFilter::isLibraryNoise(const char *category, const QString &message)
{
    // The 19 characters compared are the whole literal, which makes this a prefix test:
    // sub-categories match too. The category may be null.
    if (category && std::strncmp(category, "qt.webenginecontext", 19) == 0) {
        return true;
    }
    static const QStringList routine = {
        QStringLiteral("This plugin does not support"),       // the offscreen and minimal platforms
        QStringLiteral("propagateSizeHints()"),               // the same, from the X11 platform's base class
        QStringLiteral("No suitable graphics backend found"), // Qt Quick, before it falls back to software
        QStringLiteral("Sandboxing disabled by user."),
        QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"),
        QStringLiteral("QGLXContext: Failed to create dummy context"), // X11 without GLX; we draw through EGL
    };
    for (const QString &start : routine) {
        if (message.startsWith(start) || message.contains(start)) {
            return true;
        }
    }
    return false;
}

void ConsoleFilter::install(bool verbose)
{
    if (verbose) {
        return;
    }
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    // Call this once: a second installation would get filteredHandler back as the previous
    // handler, and it would then call itself without end.
    previousHandler = qInstallMessageHandler(&filteredHandler);
}

QByteArray ConsoleFilter::webEngineLogFlags(bool verbose)
{
    return verbose ? QByteArray() : QByteArrayLiteral("--log-level=3");
}
