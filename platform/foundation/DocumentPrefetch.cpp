// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentPrefetch.h"

#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/PropertyListReader.h"
#include "platform/foundation/RegularFile.h"

#include <QFile>
#include <QHash>

#include <future>
#include <mutex>

#include <sys/stat.h>

namespace {

// What stat says of a file; a missing file is an identity of its own.
struct Identity {
    // With these defaults two missing files compare equal, so a file that was absent and still is
    // counts as unchanged.
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const Identity &other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

Identity identify(const QString &path)
{
    struct stat info {};
    Identity identity;
    // stat follows links, so the identity is that of the target. A failure of another kind, such
    // as a folder that may not be searched, also reads as missing.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        identity = {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    }
    return identity;
}

struct Prefetched {
    Identity identity;
    bool steady = false; // the file did not change while it was read
    DocumentPrefetch::Result result;
};

std::mutex mutex;
// Kept for the whole run; a read still under way at exit is waited for by its future.
QHash<QString, std::shared_future<Prefetched>> &pending()
{
    // Callers hold the mutex above while they use this table.
    static auto *reads = new QHash<QString, std::shared_future<Prefetched>>;
    return *reads;
}

} // namespace

void DocumentPrefetch::start(const QStringList &names)
{
    const QString directory = DocumentsDirectory::path();
    if (directory.isEmpty()) {
        return;
    }
    std::lock_guard lock(mutex);
    for (const QString &name : names) {
        const QString path = DocumentsDirectory::filePath(directory, name);
        // A name that gives no path is skipped, and so is a path whose read is already under way
        // or waiting to be taken.
        if (path.isEmpty() || pending().contains(path)) {
            continue;
        }
        // The future must be stored: one from std::async waits in its destructor, so dropping it
        // here would make start() block for the read. Sharing it lets take() copy it out of the
        // table.
        pending().insert(path, std::async(std::launch::async, [path] {
            Prefetched read;
            // The identity is taken before the read and compared after it. If the file grows from
            // 100 to 120 bytes in between, the two differ and steady stays false.
            read.identity = identify(path);
            // A failed read is a result too: list stays empty and error holds the reason.
            if (const std::optional<QByteArray> bytes = RegularFile::read(path, DocumentStore::kMaxFileSize, &read.result.error)) {
                QString parseError;
                read.result.list = PropertyListReader::read(*bytes, PropertyListLimits(), &parseError);
                if (!read.result.list) {
                    read.result.error = QStringLiteral("%1: %2").arg(path, parseError);
                }
            }
            read.steady = identify(path) == read.identity;
            return read;
        }).share());
    }
}

std::optional<DocumentPrefetch::Result> DocumentPrefetch::take(const QString &path)
{
    std::shared_future<Prefetched> read;
    {
        std::lock_guard lock(mutex);
        const auto found = pending().constFind(path);
        if (found == pending().constEnd()) {
            return std::nullopt;
        }
        // Copied before the entry is erased, which makes a second take() find nothing. The wait
        // comes after the lock is released, so other callers are not held up by a slow read.
        read = *found;
        pending().erase(found);
    }
    const Prefetched &done = read.get();
    // steady covers changes during the read, the new stat those between then and now.
    if (!done.steady || !(identify(path) == done.identity)) {
        return std::nullopt;
    }
    return done.result;
}
