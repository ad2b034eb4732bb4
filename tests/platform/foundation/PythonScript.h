// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Runs a Python 3 script (given as text) with arguments: the independent implementations the
// tests check against, such as plistlib, live there.
struct PythonScript {
    // Stays -1 unless the script ends normally, so each early return below reports failure.
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;

    bool succeeded() const { return exitCode == 0; }

    static PythonScript run(const QString &script, const QStringList &arguments = {})
    {
        PythonScript result;
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty()) {
            result.errors = "python3 not found";
            return result;
        }
        QProcess process;
        process.setProgram(python);
        // With -c the extra arguments reach the script as sys.argv[1] onwards.
        process.setArguments(QStringList{QStringLiteral("-c"), script} + arguments);
        process.start();
        if (!process.waitForStarted(30000)) {
            result.errors = "python3 did not start";
            return result;
        }
        // A script that reads standard input sees its end at once instead of waiting for the
        // timeout.
        process.closeWriteChannel();
        if (!process.waitForFinished(120000)) {
            // After the kill, waiting again lets the process end before the QProcess is destroyed.
            process.kill();
            process.waitForFinished();
            result.errors = "python3 did not finish";
            return result;
        }
        result.output = process.readAllStandardOutput();
        result.errors = process.readAllStandardError();
        // exitCode() means something only after a normal exit; a crash is reported as -1.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return result;
    }
};
