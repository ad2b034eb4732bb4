// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// The program's options, read before anything needs a display or the application object, so
// that --help, --version and every mistake are answered anywhere, in the user's language, with
// one prefix ("goopix:") on every message.
class CommandLine {
public:
    QString documents;
    QString settings;
    QString play;
    QString record;
    QSize window; // empty unless --window was given
    bool verbose = false;
    QStringList files;

    // Reads the arguments. When the program has nothing more to do (help, version, a mistake,
    // no display to open a window on), it has printed what it had to say and `exitCode` holds
    // the status to end with.
    static CommandLine parse(const QStringList &arguments);
    bool finished = false;
    int exitCode = 0;

    // Whether a window could be shown: a display is named, or a Qt platform is chosen.
    static bool hasDisplay();

    // A text of this class in the user's language (the translations are read without an
    // application object).
    static QString text(const char *source);
    // "goopix: " and the message on the error stream.
    static void complain(const QString &message);

private:
    static QString helpText();
};
