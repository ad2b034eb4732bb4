// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/FileUtils.h"

#include "platform/foundation/DocumentStore.h"

#include <QCryptographicHash>

// Passes property lists to and from DocumentStore and returns its results unchanged, and
// separately turns text into an MD5 digest; no state is kept between calls.
bool FileUtils::writeDataToFile(const QString &name, const PropertyList &data)
{
    return DocumentStore::writeDataToFile(name, data);
}

std::optional<PropertyList> FileUtils::readDataFromFile(const QString &name)
{
    return DocumentStore::readDataFromFile(name);
}

QString FileUtils::MD5ForString(const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5);
    // toHex writes lower-case digits, so they are raised here.
    return QString::fromLatin1(digest.toHex()).toUpper();
}
