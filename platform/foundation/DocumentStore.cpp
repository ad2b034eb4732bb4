// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentStore.h"

#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/DocumentPrefetch.h"
#include "platform/foundation/DocumentWriteQueue.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/PropertyListReader.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/StagedFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtDebug>

namespace {
void setError(QString *error, const QString &message)
{
    if (error) {
        *error = message;
    }
}
} // namespace

namespace {
// The file's path in its folder, made when missing; empty (with `error`) when there is no
// folder or the name would leave it.
QString documentPath(DocumentStore::Folder folder, const QString &name, QString *error)
{
    const bool documents = folder == DocumentStore::Folder::Documents;
    const QString directory = documents ? DocumentsDirectory::create() : DocumentsDirectory::createState();
    if (directory.isEmpty()) {
        qWarning(documents ? "Documents directory not found!" : "State directory not found!");
        setError(error, documents
                            ? QCoreApplication::translate("DocumentStore", "the Documents folder “%1” cannot be made")
                                  .arg(DocumentsDirectory::path())
                            : QCoreApplication::translate("DocumentStore", "the state folder “%1” cannot be made")
                                  .arg(DocumentsDirectory::statePath()));
        return QString();
    }
    const QString path = DocumentsDirectory::filePath(directory, name);
    if (path.isEmpty()) {
        setError(error, QCoreApplication::translate("DocumentStore", "not a plain file name: %1").arg(name));
    }
    return path;
}

// A store's file is written only when its bytes change: the same melt written again (at quit,
// say) leaves the file as it is. The file is compared, not a note of what was written, so a file
// someone else changed or removed since is written again.
bool replaceIfChanged(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo existing(path);
    if (existing.isFile() && !existing.isSymLink() && existing.size() == bytes.size()) {
        const std::optional<QByteArray> onDisk = RegularFile::read(path, bytes.size());
        if (onDisk && *onDisk == bytes) {
            return true;
        }
    }
    return DocumentStore::replaceFile(path, bytes, error);
}
} // namespace

bool DocumentStore::writeDataToFile(const QString &name, const PropertyList &data, QString *error)
{
    return writeDataToFile(Folder::Documents, name, data, error);
}

bool DocumentStore::writeDataToFile(Folder folder, const QString &name, const PropertyList &data, QString *error)
{
    finishWrites();
    const QString path = documentPath(folder, name, error);
    if (path.isEmpty()) {
        return false;
    }
    const auto bytes = BinaryPropertyListWriter::write(data);
    if (!bytes) {
        setError(error,
                 QCoreApplication::translate("DocumentStore", "%1: the data cannot be written as a property list")
                     .arg(path));
        return false;
    }
    return replaceIfChanged(path, *bytes, error);
}

bool DocumentStore::writeDataToFileLater(const QString &name, PropertyList data, std::shared_ptr<const void> owner,
                                         DocumentWriteQueue::Done done)
{
    return writeDataToFileLater(Folder::Documents, name, std::move(data), std::move(owner), std::move(done));
}

bool DocumentStore::writeDataToFileLater(Folder folder, const QString &name, PropertyList data,
                                         std::shared_ptr<const void> owner, DocumentWriteQueue::Done done)
{
    // The path is fixed now, on the caller's thread, where the Documents folder is decided.
    QString error;
    const QString path = documentPath(folder, name, &error);
    if (path.isEmpty()) {
        if (done) {
            done(false, error);
        }
        return false;
    }
    DocumentWriteQueue::shared().replace(path, [path, data = std::move(data), owner = std::move(owner)](QString *why) {
        const auto bytes = BinaryPropertyListWriter::write(data);
        if (!bytes) {
            setError(why,
                     QCoreApplication::translate("DocumentStore", "%1: the data cannot be written as a property list")
                         .arg(path));
            return false;
        }
        return replaceIfChanged(path, *bytes, why);
    }, [done = std::move(done)](bool written, const QString &why) {
        if (done) {
            done(written, why);
        } else if (!written) {
            qWarning("could not write %s", qPrintable(why));
        }
    });
    return true;
}

void DocumentStore::finishWrites() { DocumentWriteQueue::shared().finish(); }

std::optional<PropertyList> DocumentStore::readDataFromFile(const QString &name, QString *error)
{
    return readDataFromFile(Folder::Documents, name, error);
}

std::optional<PropertyList> DocumentStore::readDataFromFile(Folder folder, const QString &name, QString *error)
{
    finishWrites();
    const QString directory =
        folder == Folder::Documents ? DocumentsDirectory::path() : DocumentsDirectory::statePath();
    const QString path = DocumentsDirectory::filePath(directory, name);
    if (path.isEmpty()) {
        setError(error,
                 QCoreApplication::translate("DocumentStore", "no Documents directory or not a plain file name: %1")
                     .arg(name));
        return std::nullopt;
    }
    if (std::optional<DocumentPrefetch::Result> read = DocumentPrefetch::take(path)) {
        if (!read->list) {
            setError(error, read->error);
        }
        return std::move(read->list);
    }
    const std::optional<QByteArray> bytes = RegularFile::read(path, kMaxFileSize, error);
    if (!bytes) {
        return std::nullopt;
    }
    QString parseError;
    auto result = PropertyListReader::read(*bytes, PropertyListLimits(), &parseError);
    if (!result) {
        setError(error, QStringLiteral("%1: %2").arg(path, parseError));
    }
    return result;
}

bool DocumentStore::replaceFile(const QString &path, const QByteArray &bytes, QString *error, bool privateToUser)
{
    if (const QString refused = DocumentWriteQueue::shared().refusal(path); !refused.isEmpty()) {
        setError(error, refused);
        return false;
    }
    // The melt holds the user's picture: nobody else may read it. The temporary file has the
    // mode before any byte is in it, and its space is taken before the old file is touched.
    return StagedFile::replace(path, bytes, error, privateToUser);
}
