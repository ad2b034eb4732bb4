// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

// A file written under a temporary name beside its destination and renamed onto it only when
// complete, so that a cancelled or failed write never leaves a partial file at the destination.
// An uncommitted temporary file is removed when the output goes.
class TemporaryOutput {
public:
    TemporaryOutput() = default;
    ~TemporaryOutput();
    TemporaryOutput(const TemporaryOutput &) = delete;
    TemporaryOutput &operator=(const TemporaryOutput &) = delete;

    // Creates the temporary file in the destination's folder; false with a plain message.
    bool open(const QString &destination, QString *error);
    // The open temporary file, for writers that write through Qt.
    QFile &file() { return mFile; }
    // The temporary file's path, for writers that open it themselves (after closeFile()).
    QString temporaryPath() const { return mFile.fileName(); }
    void closeFile() { mFile.close(); }

    // Flushes to the disk and renames onto the destination; false (and the temporary file
    // removed) with a plain message when that fails.
    bool commit(QString *error);
    // Removes the temporary file.
    void discard();

    const QString &destination() const { return mDestination; }
    // A plain message for a write that failed just now ("the disk is full" when it is).
    QString writeFailure() const;

private:
    QString mDestination;
    QFile mFile;
    bool mActive = false;
};
