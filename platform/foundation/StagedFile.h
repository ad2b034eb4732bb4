// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A file's new content written whole under a temporary name beside it, its space taken on the
// disk and flushed, before anything at its own name changes; commit() then renames it into place.
// So a full disk fails before the old file is touched, and several files can be staged first and
// committed together. The rename replaces a symbolic link at the name itself: a write never goes
// through a link to a file elsewhere. An uncommitted temporary file goes with the object; while
// it lives it is locked, so that one left by a killed program can be told from one being written.
class StagedFile {
public:
    // `privateToUser`: readable and writable by the user only (0600); otherwise the umask's mode.
    explicit StagedFile(QString path, bool privateToUser = true);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // False, with a plain reason ("the disk is full" and where), when the bytes are not all on the
    // disk under the temporary name; the file at the path is then as it was.
    bool stage(const QByteArray &bytes, QString *error);
    // Renames the staged file onto the path.
    bool commit(QString *error);
    // Renames the staged file to `path` only if nothing is there yet: false with *taken set when
    // something is (the file stays staged for another name), or false with a reason.
    bool commitAsNew(const QString &path, bool *taken, QString *error);
    void discard();

    const QString &path() const { return mPath; }

    // Stages and commits in one go.
    static bool replace(const QString &path, const QByteArray &bytes, QString *error, bool privateToUser = true);
    // A plain sentence for a failed write to `path` with errno `error`: "the disk is full" for a
    // full disk or quota, otherwise the system's words.
    static QString failure(const QString &path, int error);
    // Whether the disk that holds `path` has (next to) no room left: for writers that report a
    // failure in their own words, which do not say so.
    static bool diskIsFull(const QString &path);
    // Removes the temporary files in `folder` that no living StagedFile holds: those of a program
    // killed while it wrote; in a folder the user shares, only those staged for names starting
    // with `stem`. Returns how many went.
    static int removeAbandoned(const QString &folder, const QString &stem = QString());

private:
    QString mPath;
    QByteArray mTemporary;
    int mFd = -1; // the temporary file, held open and locked until it is committed or discarded
    bool mPrivate;
};
