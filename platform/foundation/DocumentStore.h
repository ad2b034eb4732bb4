// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/DocumentWriteQueue.h"
#include "platform/foundation/PropertyList.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// The document store: named files in the Documents directory, each holding one property list
// in the binary format. The engine and the photo-service client both reach it through their
// own class operations, which call these. A file that is the melt's state rather than the
// user's work (the undo history) lives in the state folder instead (Folder::State).
class DocumentStore {
public:
    enum class Folder {
        Documents, // DocumentsDirectory::path()
        State,     // DocumentsDirectory::statePath()
    };

    // Files larger than this are not read: no file of ours comes near it.
    static constexpr qint64 kMaxFileSize = qint64(64) << 20;

    // Writes `data` to `name`, replacing the file atomically; the file is the user's alone
    // (0600). Logs "Documents directory not found!" when there is no Documents directory. False
    // when nothing was written, with the reason in `error`; a failed write leaves the previous
    // file as it was.
    static bool writeDataToFile(const QString &name, const PropertyList &data, QString *error = nullptr);
    static bool writeDataToFile(Folder folder, const QString &name, const PropertyList &data, QString *error = nullptr);
    // The same write on the shared write queue: the call returns at once, the file is replaced
    // later, whole, after everything queued before it; `done` is told on the queue's thread how
    // it went (a failure nobody is told of is logged). Writes and reads of the store wait for the
    // queue first, so they see files in the order they were written. False when there is no
    // Documents directory (`done` is then told at once). `owner` is kept until the file is
    // written: data that only points at memory (QByteArray::fromRawData) stays valid through it.
    static bool writeDataToFileLater(const QString &name, PropertyList data, std::shared_ptr<const void> owner = {},
                                     DocumentWriteQueue::Done done = {});
    static bool writeDataToFileLater(Folder folder, const QString &name, PropertyList data,
                                     std::shared_ptr<const void> owner = {}, DocumentWriteQueue::Done done = {});
    // Waits until every write asked of the write queue is done.
    static void finishWrites();
    // The property list in `name` (binary or XML), or none when the file is missing, not a
    // regular file, unreadable, too large or malformed; `error` then says why. A FIFO or a
    // device in the file's place is refused without waiting on it.
    static std::optional<PropertyList> readDataFromFile(const QString &name, QString *error = nullptr);
    static std::optional<PropertyList> readDataFromFile(Folder folder, const QString &name, QString *error = nullptr);

    // Replaces the file at `path` with `bytes` through a temporary file in the same folder:
    // readable and writable by the user only, or, for a file the user shares (a melt file saved
    // where they chose), with the mode the umask gives.
    static bool replaceFile(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                            bool privateToUser = true);
};
