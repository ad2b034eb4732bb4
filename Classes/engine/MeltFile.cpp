// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/MeltFile.h"

#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/PropertyListReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QtDebug>

namespace {

// Turns a melt held in memory into the bytes of one property list and back, with file reading and
// writing around it. save() encodes first and touches the disk only when that succeeded; load()
// reads a bounded number of bytes and leaves all judging to decode(). decode() goes from cheap
// checks to costly ones (size, parse, format, version, entry kinds, then the photo), and the first
// failure ends it with a reason and no melt. Mesh and texture are only checked to be dictionaries
// here, so their contents still have to be validated by whoever uses them.
const QString kFormatKey = QStringLiteral("Format");
const QString kVersionKey = QStringLiteral("Version");
const QString kMeshKey = QStringLiteral("Mesh");
const QString kTextureKey = QStringLiteral("Texture");
const QString kPhotoKey = QStringLiteral("Photo");
const QString kDataKey = QStringLiteral("Data");
const QString kRecipeKey = QStringLiteral("Recipe");

// Callers may pass a null `error` when they do not want the reason.
void setError(QString *error, const QString &message)
{
    if (error) {
        *error = message;
    }
}

} // namespace

std::optional<QByteArray> MeltFile::encode(QString *error) const
{
    PropertyList file;
    file.insert(kFormatKey, PropertyList::string(QString::fromLatin1(kFormat)));
    // The current version is written whatever the melt was read from, since decode() does not keep
    // the number: a version 1 melt saved again becomes version 2.
    file.insert(kVersionKey, PropertyList::integer(kVersion));
    file.insert(kMeshKey, mesh);
    file.insert(kTextureKey, texture);
    // Without a photo the key is left out altogether, because decode() takes a missing entry as no
    // photo but an entry of another kind as damage. The recipe is not compared with the texture
    // here; a mismatched pair is written and then refused by decode().
    if (photo) {
        PropertyList kept;
        kept.insert(kDataKey, PropertyList::data(photo->data));
        kept.insert(kRecipeKey, photo->recipe);
        file.insert(kPhotoKey, std::move(kept));
    }
    return BinaryPropertyListWriter::write(file, error);
}

bool MeltFile::save(const QString &path, QString *error) const
{
    const auto bytes = encode(error);
    if (!bytes) {
        return false;
    }
    // The user's own document: it keeps the mode their umask gives, unlike the state files.
    if (!DocumentStore::replaceFile(path, *bytes, nullptr, false)) {
        setError(error, QCoreApplication::translate("MeltFile", "The file could not be written."));
        return false;
    }
    return true;
}

std::optional<MeltFile> MeltFile::decode(const QByteArray &bytes, QString *error)
{
    // The limit is 512 MiB plus 16 MiB, 553648128 bytes: a file of exactly that size goes on to
    // the parser, one byte more is refused.
    if (bytes.size() > kMaxFileSize) {
        setError(error, QCoreApplication::translate("MeltFile", "The file is too large to be a melt."));
        return std::nullopt;
    }
    PropertyListLimits limits;
    limits.maxBytes = kMaxFileSize;
    QString why;
    const auto root = PropertyListReader::read(bytes, limits, &why);
    if (!root) {
        // The reader's reason is for the log; the user is told in plain words.
        qWarning("melt file: %s", qPrintable(why));
        setError(error, QCoreApplication::translate("MeltFile", "The file is not a melt, or it is damaged."));
        return std::nullopt;
    }
    const PropertyList *format = root->value(kFormatKey);
    if (!root->isDictionary() || !format || format->toString() != QLatin1String(kFormat)) {
        setError(error, QCoreApplication::translate("MeltFile", "The file is not a Goopix melt."));
        return std::nullopt;
    }
    const PropertyList *version = root->value(kVersionKey);
    const auto number = version && version->isInteger() ? version->toInteger() : std::nullopt;
    // A missing version, one that is not an integer and one below 1 all end here; with kVersion at
    // 2, versions 1 and 2 pass and 3 gets the message about a newer Goopix.
    if (!number || *number < 1) {
        setError(error, QCoreApplication::translate("MeltFile", "The melt has no valid version."));
        return std::nullopt;
    }
    if (*number > kVersion) {
        setError(error, QCoreApplication::translate("MeltFile", "The melt was made by a newer Goopix (version %1).").arg(*number));
        return std::nullopt;
    }
    const PropertyList *meshEntry = root->value(kMeshKey);
    const PropertyList *textureEntry = root->value(kTextureKey);
    const PropertyList *photoEntry = root->value(kPhotoKey);
    if (!meshEntry || !meshEntry->isDictionary() || !textureEntry || !textureEntry->isDictionary() ||
        (photoEntry && !photoEntry->isDictionary())) {
        setError(error, QCoreApplication::translate("MeltFile", "The melt is incomplete."));
        return std::nullopt;
    }
    MeltFile melt;
    melt.mesh = *meshEntry;
    melt.texture = *textureEntry;
    if (photoEntry) {
        const PropertyList *data = photoEntry->value(kDataKey);
        const PropertyList *recipe = photoEntry->value(kRecipeKey);
        const PropertyList *digest = recipe ? recipe->value(QStringLiteral("TextureDigest")) : nullptr;
        const PropertyList *texture = textureEntry->value(QStringLiteral("TextureData"));
        // The recipe's digest is compared with this file's own texture before check(), which has
        // to decode the picture, so a photo of another picture is refused early. The order of the
        // tests matters: the pointers are tested before the last one follows them.
        if (!data || !data->isData() || !recipe || !recipe->isDictionary() || !digest || !texture ||
            digest->toData() != KeptPhoto::textureDigest(texture->toData())) {
            setError(error, QCoreApplication::translate("MeltFile", "The photo kept in the melt is damaged or belongs to another picture."));
            return std::nullopt;
        }
        KeptPhoto::Parts parts{data->toData(), *recipe};
        QString why;
        // A bad photo fails the whole melt rather than being dropped from it, and the reason from
        // check() reaches the user unchanged.
        if (!KeptPhoto::check(parts, texture->toData(), &why)) {
            setError(error, why);
            return std::nullopt;
        }
        melt.photo = std::move(parts);
    }
    return melt;
}

std::optional<MeltFile> MeltFile::load(const QString &path, QString *error)
{
    // Only a regular file: a pipe or a device named like a melt is refused without waiting.
    QString why;
    const std::optional<QByteArray> bytes = RegularFile::read(path, kMaxFileSize + 1, &why);
    if (!bytes) {
        setError(error, why);
        return std::nullopt;
    }
    // One byte beyond the limit tells a file that is too large, even one that grows.
    return decode(*bytes, error);
}
