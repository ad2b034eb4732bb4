// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentStore.h"

#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/DocumentWriteQueue.h"
#include "platform/foundation/PropertyListReader.h"

#include <QFile>
#include <QSaveFile>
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
QString documentPath(const QString &name)
{
    const QString directory = DocumentsDirectory::create();
    if (directory.isEmpty()) {
        qWarning("Documents directory not found!");
        return QString();
    }
    return DocumentsDirectory::filePath(directory, name);
}
} // namespace

bool DocumentStore::writeDataToFile(const QString &name, const PropertyList &data)
{
    finishWrites();
    const QString path = documentPath(name);
    if (path.isEmpty()) {
        return false;
    }
    const auto bytes = BinaryPropertyListWriter::write(data);
    if (!bytes) {
        return false;
    }
    return replaceFile(path, *bytes);
}

bool DocumentStore::writeDataToFileLater(const QString &name, PropertyList data, std::shared_ptr<const void> owner)
{
    // The path is fixed now, on the caller's thread, where the Documents folder is decided.
    const QString path = documentPath(name);
    if (path.isEmpty()) {
        return false;
    }
    DocumentWriteQueue::shared().enqueue(path, [data = std::move(data), owner = std::move(owner)] {
        return BinaryPropertyListWriter::write(data).value_or(QByteArray());
    });
    return true;
}

void DocumentStore::finishWrites() { DocumentWriteQueue::shared().finish(); }

std::optional<PropertyList> DocumentStore::readDataFromFile(const QString &name, QString *error)
{
    finishWrites();
    const QString path = DocumentsDirectory::filePath(DocumentsDirectory::path(), name);
    if (path.isEmpty()) {
        setError(error, QStringLiteral("no Documents directory or not a plain file name: %1").arg(name));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    if (file.size() > kMaxFileSize) {
        setError(error, QStringLiteral("%1: larger than %2 bytes").arg(path).arg(kMaxFileSize));
        return std::nullopt;
    }
    // Read at most one byte beyond the limit, in case the file grows while it is read.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize) {
        setError(error, QStringLiteral("%1: larger than %2 bytes").arg(path).arg(kMaxFileSize));
        return std::nullopt;
    }
    QString parseError;
    auto result = PropertyListReader::read(bytes, PropertyListLimits(), &parseError);
    if (!result) {
        setError(error, QStringLiteral("%1: %2").arg(path, parseError));
    }
    return result;
}

bool DocumentStore::replaceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
