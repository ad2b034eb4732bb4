// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/KeptPhoto.h"

#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentWriteQueue.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/PropertyListReader.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/Sha256.h"
#include "platform/foundation/StagedFile.h"
#include "platform/graphics/ExifBlock.h"
#include "platform/graphics/ImageLimits.h"
#include "platform/graphics/ImageLoader.h"
#include "platform/graphics/JpegDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Stores a picture's full-resolution photo beside the melt-state files, as a data file plus a
// recipe holding its format, size, crop and two digests. Writing goes through the shared write
// queue: new bytes are staged first, then renamed in an order that never leaves a recipe vouching
// for the wrong photo. Reading first waits for that queue, then parses the recipe, checks the
// texture digest and the data digest, and only then decodes. The texture digest ties a photo to
// one picture, so a photo left from another picture is refused. Decoding turns the photo upright
// before cropping, because crops are kept in upright pixels.
constexpr int kMaxSide = 65535;


// Returns false in every case, so a caller can report and leave in one statement. A null `error`
// drops the message.
bool fail(QString *error, const QString &message)
{
    if (error) {
        *error = message;
    }
    return false;
}

// An empty directory gives an empty path rather than a bare file name, which would point into the
// current working directory.
QString pathIn(const QString &directory, const char *name)
{
    return directory.isEmpty() ? QString() : DocumentsDirectory::filePath(directory, QString::fromLatin1(name));
}

void removeFiles(const QString &directory)
{
    // The recipe first: without it the data file is never used.
    const QString recipe = pathIn(directory, KeptPhoto::kRecipeFile);
    const QString data = pathIn(directory, KeptPhoto::kDataFile);
    if (!recipe.isEmpty()) {
        QFile::remove(recipe);
    }
    if (!data.isEmpty()) {
        QFile::remove(data);
    }
}

// The size is looked at first to give a message of its own; the read is bounded by the same limit,
// since the file may grow between the two steps.
std::optional<QByteArray> readBounded(const QString &path, qint64 limit, QString *error)
{
    if (QFileInfo(path).size() > limit) {
        fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo is larger than Goopix reads."));
        return std::nullopt;
    }
    // Only a regular file, never waiting on a pipe or reading a device for ever.
    QString why;
    std::optional<QByteArray> bytes = RegularFile::read(path, limit, &why);
    if (!bytes) {
        fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo could not be read: %1.").arg(why));
    }
    return bytes;
}

// The upright size of an encoded picture, after its orientation tag.
QSize uprightSize(const QByteArray &bytes)
{
    // QBuffer needs a non-const array, hence the copy, which shares its bytes with the original
    // until one of them is written.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // QImageReader::size() gives the stored size even with auto-transform on. The Rotate90 bit is
    // also set in the 270° turn and in both mirrored quarter turns, so this one test covers every
    // case that swaps the sides: a stored 4000 × 3000 becomes 3000 × 4000.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) {
        size.transpose();
    }
    return size;
}

// Width and Height are those of the picture after cropping. For an upright photo of 4000 × 3000
// cropped to (400, 200, 800, 400) they are 800 and 400, with Crop holding the four numbers;
// without a crop they are 4000 and 3000 and the Crop key is left out. parseRecipe refuses a recipe
// where the two disagree.
PropertyList recipeFor(const QByteArray &data, const QByteArray &format, const QByteArray &textureData, QSize upright,
                       const QRect &crop)
{
    PropertyList recipe;
    recipe.insert(QStringLiteral("Version"), PropertyList::integer(KeptPhoto::kVersion));
    recipe.insert(QStringLiteral("Format"), PropertyList::string(QString::fromLatin1(format)));
    recipe.insert(QStringLiteral("DataDigest"), PropertyList::data(Sha256::hash(data)));
    recipe.insert(QStringLiteral("TextureDigest"), PropertyList::data(KeptPhoto::textureDigest(textureData)));
    const QRect area = crop.isNull() ? QRect(QPoint(0, 0), upright) : crop;
    recipe.insert(QStringLiteral("Width"), PropertyList::integer(area.width()));
    recipe.insert(QStringLiteral("Height"), PropertyList::integer(area.height()));
    if (!crop.isNull()) {
        PropertyList rect = PropertyList::array();
        for (int v : {crop.x(), crop.y(), crop.width(), crop.height()}) {
            rect.append(PropertyList::integer(v));
        }
        recipe.insert(QStringLiteral("Crop"), std::move(rect));
    }
    return recipe;
}

// A new picture's files: each is written whole under a temporary name, with its space taken,
// before any file of the old picture is replaced or removed, so a full disk leaves the old melt
// exactly as it was. The texture (when given) goes first and the recipe last: a crash between
// the renames leaves a photo whose recipe does not match, which is never used.
struct PictureFiles {
    QByteArray texture; // the texture file's bytes; empty when it is not replaced
    QByteArray data;    // the photo's; empty to forget the kept photo
    // Goes with `data`: it is written only when `data` is not empty.
    QByteArray recipe;
    QByteArray mesh; // the grid that goes with the texture; empty when it is written apart
};

// Works in two passes: everything is staged, then everything is renamed in the order staged, which
// is grid, texture, data, recipe. A file that need not change is not staged at all. Runs on the
// write queue, so no other queued write comes between the passes.
bool installFiles(const QString &directory, const PictureFiles &files, QString *error)
{
    const QString meshPath = pathIn(directory, MeltStateStore::kMeshFile);
    const QString historyPath = pathIn(directory, MeltStateStore::kHistoryFile);
    std::vector<std::unique_ptr<StagedFile>> staged;
    const QString dataPath = QFileInfo(pathIn(directory, KeptPhoto::kDataFile)).absoluteFilePath();
    // Tells whether the photo's data really is being replaced, as opposed to found unchanged by
    // `stage`. Its answer counts only once the data has been through `stage`.
    auto dataStaged = [&] {
        return std::any_of(staged.begin(), staged.end(), [&](const auto &file) { return file->path() == dataPath; });
    };
    auto stage = [&](const QString &path, const QByteArray &bytes, bool always = false) {
        // A file that already holds these bytes (the picture undone back to) stays as it is.
        const QFileInfo existing(path);
        // The sizes are compared first, so most changed files are never read. A symbolic link is
        // staged even when its target holds the same bytes.
        if (!always && existing.isFile() && !existing.isSymLink() && existing.size() == bytes.size()
            && RegularFile::read(path, bytes.size()) == bytes) {
            return true;
        }
        staged.push_back(std::make_unique<StagedFile>(path));
        return staged.back()->stage(bytes, error);
    };
    // The grid first among the renames, so that it never lands after a later write of its own.
    // No grid is written where none was yet: there is no melt before the first gesture.
    const bool ready = (files.mesh.isEmpty() || !QFileInfo::exists(meshPath) || stage(meshPath, files.mesh))
        && (files.texture.isEmpty() || stage(pathIn(directory, MeltStateStore::kTextureFile), files.texture))
        && (files.data.isEmpty()
            || (stage(pathIn(directory, KeptPhoto::kDataFile), files.data)
                // New data gets its recipe written again: the old one is removed before it.
                && stage(pathIn(directory, KeptPhoto::kRecipeFile), files.recipe, dataStaged())));
    if (!ready) {
        // Only a change of picture holds the grid and history back. When just the photo was to be
        // written, the texture on disk is still the one they belong to.
        if (!files.texture.isEmpty() && error) {
            *error = QCoreApplication::translate("KeptPhoto", "%1. The earlier melt is kept as it was.").arg(*error);
            // The new grid (and its history) would stand on the old picture: they wait for a
            // picture that is kept.
            DocumentWriteQueue::shared().refuse(meshPath, *error);
            DocumentWriteQueue::shared().refuse(historyPath, *error);
        }
        return false;
    }
    // After a crash from here until the new recipe is renamed, readRecipe finds no recipe and
    // reports that no photo is kept. When the data is unchanged the old recipe stays until its
    // replacement is renamed over it.
    if (dataStaged()) {
        // The old recipe goes before its data is replaced, so it never vouches for other bytes.
        QFile::remove(pathIn(directory, KeptPhoto::kRecipeFile));
    }
    for (const auto &file : staged) {
        if (!file->commit(error)) {
            return false;
        }
    }
    // Comes after the new texture is in place. If the removal is cut short, the old recipe still
    // carries the old texture's digest, so verifiedData refuses it.
    if (files.data.isEmpty()) {
        removeFiles(directory);
    }
    // The picture is now on disk, so the grid and history that belong to it may be written; this
    // is the counterpart of the two refusals above.
    if (!files.texture.isEmpty()) {
        DocumentWriteQueue::shared().accept(meshPath);
        DocumentWriteQueue::shared().accept(historyPath);
    }
    return true;
}

// Empty bytes have two meanings: nothing to write, when the list has no entries, or a failed
// conversion. Callers tell them apart by checking count() again.
QByteArray stateFileBytes(const PropertyList &textureFile, QString *error)
{
    if (textureFile.count() == 0) {
        return QByteArray();
    }
    const auto bytes = BinaryPropertyListWriter::write(textureFile);
    if (!bytes) {
        fail(error, QCoreApplication::translate("KeptPhoto", "The picture cannot be written as a property list."));
        return QByteArray();
    }
    return *bytes;
}

// Gives a number only when the key is present, is an integer and lies within low and high, both
// included. The three kinds of failure look the same to the caller.
std::optional<qint64> integerIn(const PropertyList &dict, const char *key, qint64 low, qint64 high)
{
    const PropertyList *value = dict.value(QString::fromLatin1(key));
    const auto number = value && value->isInteger() ? value->toInteger() : std::nullopt;
    if (!number || *number < low || *number > high) {
        return std::nullopt;
    }
    return number;
}

// The checked form of a recipe. `list` keeps the property list as it was read, so that readParts
// can hand it on and restore can write it back with its entries intact.
struct Recipe {
    PropertyList list;
    QByteArray dataDigest;
    QByteArray textureDigest;
    // The size after cropping, at full resolution.
    QSize size;
    // Null when the whole photo is used; otherwise in upright pixels of the full photo.
    QRect crop;
};

std::optional<Recipe> parseRecipe(const PropertyList *plist, QString *error);

// Read from `directory` itself, so that work queued for one folder reads that folder.
std::optional<Recipe> readRecipe(const QString &directory, QString *error)
{
    const QString path = pathIn(directory, KeptPhoto::kRecipeFile);
    // A missing folder, an unreadable file and bytes that are no property list all end in the same
    // message, that no photo is kept. Only a list that parses can be called damaged or too new.
    const auto bytes = path.isEmpty() ? std::nullopt : RegularFile::read(path, DocumentStore::kMaxFileSize);
    const auto plist = bytes ? PropertyListReader::read(*bytes, PropertyListLimits()) : std::nullopt;
    if (!plist) {
        fail(error, QCoreApplication::translate("KeptPhoto", "No full-resolution photo is kept for this melt."));
        return std::nullopt;
    }
    return parseRecipe(&*plist, error);
}

std::optional<Recipe> parseRecipe(const PropertyList *plist, QString *error)
{
    Recipe recipe;
    recipe.list = *plist;
    // Asked before the other checks: a newer version may use other keys and would otherwise be
    // reported as damaged. With the range starting at kVersion + 1, a value here means exactly
    // that the version is newer.
    if (const auto future = integerIn(*plist, "Version", KeptPhoto::kVersion + 1, std::numeric_limits<qint64>::max())) {
        fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo was kept by a newer Goopix (version %1).").arg(*future));
        return std::nullopt;
    }
    const auto version = integerIn(*plist, "Version", 1, 1000);
    const auto width = integerIn(*plist, "Width", 1, kMaxSide);
    const auto height = integerIn(*plist, "Height", 1, kMaxSide);
    const PropertyList *data = plist->value(QStringLiteral("DataDigest"));
    const PropertyList *texture = plist->value(QStringLiteral("TextureDigest"));
    if (!version || *version != KeptPhoto::kVersion || !width || !height || !data || !data->isData() || !texture
        || !texture->isData()) {
        fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo kept for this melt is damaged."));
        return std::nullopt;
    }
    recipe.dataDigest = data->toData();
    recipe.textureDigest = texture->toData();
    recipe.size = QSize(int(*width), int(*height));
    if (const PropertyList *crop = plist->value(QStringLiteral("Crop"))) {
        std::optional<qint64> v[4];
        for (int k = 0; k < 4; ++k) {
            // Each item is tested before use, so a short list ends here as damaged; a list that is
            // too long is caught by the count below.
            const PropertyList *item = crop->at(k);
            v[k] = item && item->isInteger() ? item->toInteger() : std::nullopt;
            if (!v[k] || *v[k] < 0 || *v[k] > kMaxSide) {
                fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo kept for this melt is damaged."));
                return std::nullopt;
            }
        }
        recipe.crop = QRect(int(*v[0]), int(*v[1]), int(*v[2]), int(*v[3]));
        // Since Width and Height are at least 1, this comparison also rejects a crop with no width
        // or no height.
        if (crop->count() != 4 || recipe.crop.size() != recipe.size) {
            fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo kept for this melt is damaged."));
            return std::nullopt;
        }
    }
    return recipe;
}

// A crop chosen on a reduced picture, in the full picture's pixels.
QRect fullResolutionCrop(const QRect &crop, QSize base, QSize full)
{
    if (crop.isNull() || !base.isValid() || !full.isValid()) {
        return QRect();
    }
    // For a base of 1000 × 750 and a full size of 4000 × 3000 both factors are 4, so a crop of
    // (100, 50, 200, 100) becomes (400, 200, 800, 400). The axes are scaled apart, as a reduced
    // picture's sides may have been rounded differently.
    const double sx = double(full.width()) / base.width();
    const double sy = double(full.height()) / base.height();
    const QRect scaled(qRound(crop.x() * sx), qRound(crop.y() * sy), qRound(crop.width() * sx),
                       qRound(crop.height() * sy));
    // Position and size are rounded separately, so their sum can pass the edge by a pixel; the
    // intersection trims it.
    return scaled.intersected(QRect(QPoint(0, 0), full));
}

} // namespace

// Used both when a recipe is written and when it is checked, so the two digests are comparable.
QByteArray KeptPhoto::textureDigest(const QByteArray &textureData) { return Sha256::hash(textureData); }

// `textureData` must be the same bytes that the texture file holds under TextureData: the recipe
// records their digest, and load and read later compare it with that entry. The files are prepared
// and written in the queued work, and `done` is handed to the queue with it.
void KeptPhoto::keep(Source source, QByteArray textureData, PropertyList textureFile, DocumentWriteQueue::Done done,
                     PropertyList meshFile)
{
    // The folder is settled now and captured, so the queued work writes to the folder that was
    // current when the picture was kept.
    const QString directory = DocumentsDirectory::create();
    if (directory.isEmpty()) {
        // Nothing has been queued at this point, so `done` is called directly, before keep
        // returns.
        if (done) {
            done(false, QCoreApplication::translate("KeptPhoto", "There is no Documents folder."));
        }
        return;
    }
    // On the write queue, in order with the melt-state files.
    DocumentWriteQueue::shared().run([directory, source = std::move(source), textureData = std::move(textureData),
                                      textureFile = std::move(textureFile), meshFile = std::move(meshFile)](QString *error) {
        PictureFiles files;
        files.texture = stateFileBytes(textureFile, error);
        files.mesh = stateFileBytes(meshFile, error);
        // Empty bytes for a list that has entries mean the conversion failed. Going on would treat
        // that file as not to be replaced and pair the old one with the new photo.
        if ((files.texture.isEmpty() && textureFile.count() > 0) || (files.mesh.isEmpty() && meshFile.count() > 0)) {
            return false;
        }
        // With no source, `data` stays empty, so installFiles writes the texture and grid, if
        // given, and removes the photo kept before.
        if (source.isNull()) {
            return installFiles(directory, files, error);
        }
        QByteArray data;
        QByteArray format;
        if (!source.file.isEmpty()) {
            // A source that cannot be read leaves the picture without its full resolution.
            const auto bytes = readBounded(source.file, kMaxDataSize, nullptr);
            if (bytes) {
                data = *bytes;
                format = QImageReader::imageFormat(source.file);
            }
        } else {
            // No file: a lossless copy of the pixels.
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            writer.setCompression(1);
            // A failed write may leave part of a PNG in the array; clearing it leads to the
            // invalid size handled below.
            if (!writer.write(source.pixels)) {
                data.clear();
            }
            format = "png";
        }
        // Measured from the encoded bytes about to be stored, with their orientation tag applied,
        // so the crop is worked out in the same pixels that decodeWhole will crop.
        const QSize upright = data.isEmpty() ? QSize() : uprightSize(data);
        const QRect crop = fullResolutionCrop(source.crop, source.cropBase, upright);
        // Reached when the source could not be read or encoded, or has no size that Qt can tell.
        // `files.data` is still empty, so the photo kept for the earlier picture is removed too.
        if (!upright.isValid() || (!crop.isNull() && !QRect(QPoint(0, 0), upright).contains(crop))) {
            // The picture itself is kept all the same; only a photo-only keep has failed.
            const bool installed = installFiles(directory, files, error);
            return installed && !files.texture.isEmpty();
        }
        const auto recipe = BinaryPropertyListWriter::write(recipeFor(data, format, textureData, upright, crop));
        if (!recipe) {
            return false;
        }
        files.data = data;
        files.recipe = *recipe;
        return installFiles(directory, files, error);
    }, std::move(done));
}

// With no source and no texture file, the queued work comes down to removeFiles.
void KeptPhoto::discard() { keep(Source(), QByteArray()); }

// Puts back a picture together with a photo taken earlier by parts or partsLater. Null or empty
// parts mean that picture had no photo, and the one kept now is removed. The recipe is written
// back as it was read, so its digests must already fit the texture given here.
void KeptPhoto::restore(std::shared_ptr<const Parts> parts, PropertyList textureFile, DocumentWriteQueue::Done done,
                        PropertyList meshFile)
{
    const QString directory = DocumentsDirectory::create();
    if (directory.isEmpty()) {
        if (done) {
            done(false, QCoreApplication::translate("KeptPhoto", "There is no Documents folder."));
        }
        return;
    }
    // Read only here, on the queue: parts asked for with partsLater are filled there before.
    DocumentWriteQueue::shared().run([directory, parts = std::move(parts), textureFile = std::move(textureFile),
                                      meshFile = std::move(meshFile)](QString *error) {
        PictureFiles files;
        files.texture = stateFileBytes(textureFile, error);
        files.mesh = stateFileBytes(meshFile, error);
        if ((files.texture.isEmpty() && textureFile.count() > 0) || (files.mesh.isEmpty() && meshFile.count() > 0)) {
            return false;
        }
        if (parts && !parts->data.isEmpty()) {
            const auto recipe = BinaryPropertyListWriter::write(parts->recipe);
            if (!recipe) {
                return false;
            }
            files.data = parts->data;
            files.recipe = *recipe;
        }
        return installFiles(directory, files, error);
    }, std::move(done));
}

void KeptPhoto::waitForWrites() { DocumentWriteQueue::shared().finish(); }

namespace {

std::optional<KeptPhoto::Parts> readParts(const QString &directory, QString *error, bool verify)
{
    auto recipe = readRecipe(directory, error);
    if (!recipe) {
        return std::nullopt;
    }
    const auto data = readBounded(pathIn(directory, KeptPhoto::kDataFile), KeptPhoto::kMaxDataSize, error);
    if (!data) {
        return std::nullopt;
    }
    // Without `verify` the hash is skipped to save time. Damaged data is still caught later,
    // because the digest travels in the recipe and is compared before load or read decodes.
    if (verify && Sha256::hash(*data) != recipe->dataDigest) {
        fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo kept for this melt is damaged."));
        return std::nullopt;
    }
    return KeptPhoto::Parts{*data, std::move(recipe->list)};
}

} // namespace

std::optional<KeptPhoto::Parts> KeptPhoto::parts(QString *error, bool verify)
{
    waitForWrites();
    return readParts(DocumentsDirectory::path(), error, verify);
}

// Returns at once with empty parts that the queue fills later. The caller must not look inside
// before that work has run; handing the pointer to restore is enough, since restore's work is
// queued behind it.
std::shared_ptr<const KeptPhoto::Parts> KeptPhoto::partsLater(qint64 limit)
{
    auto parts = std::make_shared<Parts>();
    const QString directory = DocumentsDirectory::path();
    if (directory.isEmpty()) {
        return parts;
    }
    DocumentWriteQueue::shared().run([directory, parts, limit](QString *) {
        // A photo over the limit is not held in memory: the parts stay empty, just as when no
        // photo is kept.
        if (QFileInfo(pathIn(directory, kDataFile)).size() <= limit) {
            if (auto read = readParts(directory, nullptr, false)) {
                *parts = std::move(*read);
            }
        }
        // Finding nothing to read is an ordinary result here, not a failed write.
        return true;
    });
    return parts;
}

std::optional<QSize> KeptPhoto::size(QString *error)
{
    waitForWrites();
    const auto recipe = readRecipe(DocumentsDirectory::path(), error);
    if (!recipe) {
        return std::nullopt;
    }
    return recipe->size;
}

namespace {

// The kept data, checked against its recipe and the texture in the melt-state files, or the
// texture given.
std::optional<QByteArray> verifiedData(const Recipe &recipe, QString *error, const QByteArray *forTexture = nullptr)
{
    std::optional<PropertyList> texture;
    // loadFor passes the texture bytes it is interested in; load and read pass none, and the
    // texture file on disk is used.
    if (!forTexture) {
        texture = DocumentStore::readDataFromFile(MeltStateStore::textureFile());
    }
    const PropertyList *textureData = texture ? texture->value(QStringLiteral("TextureData")) : nullptr;
    const QByteArray digest = forTexture ? KeptPhoto::textureDigest(*forTexture)
                              : textureData ? KeptPhoto::textureDigest(textureData->toData()) : QByteArray();
    // A missing texture file, or one without TextureData, leaves the digest empty and is refused.
    // This is settled before the photo, which may be large, is read and hashed.
    if (digest.isEmpty() || digest != recipe.textureDigest) {
        fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo kept here belongs to another picture."));
        return std::nullopt;
    }
    auto data = readBounded(pathIn(DocumentsDirectory::path(), KeptPhoto::kDataFile), KeptPhoto::kMaxDataSize, error);
    if (!data) {
        return std::nullopt;
    }
    if (Sha256::hash(*data) != recipe.dataDigest) {
        fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo kept for this melt is damaged."));
        return std::nullopt;
    }
    return data;
}

bool damaged(QString *error)
{
    return fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo kept for this melt is damaged."));
}

QImage turned(const QImage &stored, QImageIOHandler::Transformations t);

// The whole picture decoded upright and cropped as the recipe says.
std::optional<QImage> decodeWhole(QByteArray &data, const Recipe &recipe, QString *error)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(ImageLimits::allocationLimitMB());
    // Auto-transform is off by default in QImageReader, so read() gives the stored pixels and this
    // value says how they must still be turned.
    const QImageIOHandler::Transformations t = reader.transformation();
    QImage pixels;
    if (!reader.read(&pixels) || pixels.isNull()) {
        fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo could not be decoded: %1.").arg(reader.errorString()));
        return std::nullopt;
    }
    // Turned here rather than by the reader, which leaves the colour profile behind when it turns.
    const QColorSpace space = pixels.colorSpace();
    pixels = turned(pixels, t);
    pixels.setColorSpace(space);
    // The crop is in upright pixels, so it can be applied only after the turn. It is tested first
    // because QImage::copy fills whatever lies outside the picture instead of failing.
    if (!recipe.crop.isNull()) {
        if (!pixels.rect().contains(recipe.crop)) {
            damaged(error);
            return std::nullopt;
        }
        pixels = pixels.copy(recipe.crop);
    }
    if (pixels.size() != recipe.size) {
        damaged(error);
        return std::nullopt;
    }
    return pixels;
}

// Where a rectangle of the stored picture (of `stored` size) lands once turned upright.
QRect turnedRect(const QRect &r, QSize stored, QImageIOHandler::Transformations t)
{
    QRect out = r;
    // In Qt this value has the mirror, flip and Rotate90 bits all set, so it is taken by equality
    // before the single bits are tested.
    if (t == QImageIOHandler::TransformationRotate270) {
        // 270° clockwise: (x, y) goes to (y, W - 1 - x).
        return QRect(r.y(), stored.width() - r.x() - r.width(), r.height(), r.width());
    }
    if (t & QImageIOHandler::TransformationMirror) {
        out.moveLeft(stored.width() - r.x() - r.width());
    }
    if (t & QImageIOHandler::TransformationFlip) {
        out.moveTop(stored.height() - r.y() - r.height());
    }
    if (t & QImageIOHandler::TransformationRotate90) {
        // 90° clockwise: (x, y) goes to (H - 1 - y, x).
        return QRect(stored.height() - out.y() - out.height(), out.x(), out.height(), out.width());
    }
    return out;
}

// The stored pixels turned upright, in the order Qt's reader turns a whole picture.
QImage turned(const QImage &stored, QImageIOHandler::Transformations t)
{
    if (t == QImageIOHandler::TransformationNone) {
        return stored;
    }
    if (t == QImageIOHandler::TransformationRotate270) {
        return stored.transformed(QTransform().rotate(270));
    }
    // The order matters: mirroring after a quarter turn would act on the other axis of the stored
    // picture.
    QImage out = stored.mirrored(t & QImageIOHandler::TransformationMirror, t & QImageIOHandler::TransformationFlip);
    if (t & QImageIOHandler::TransformationRotate90) {
        out = out.transformed(QTransform().rotate(90));
    }
    return out;
}

} // namespace

std::optional<KeptPhoto::Photo> KeptPhoto::load(QString *error) { return loadFor(nullptr, error); }

std::optional<KeptPhoto::Photo> KeptPhoto::loadFor(const QByteArray &textureData, QString *error)
{
    return loadFor(&textureData, error);
}

// Both public forms end here; a null `textureData` stands for the texture on disk.
std::optional<KeptPhoto::Photo> KeptPhoto::loadFor(const QByteArray *textureData, QString *error)
{
    waitForWrites();
    const auto recipe = readRecipe(DocumentsDirectory::path(), error);
    if (!recipe) {
        return std::nullopt;
    }
    auto data = verifiedData(*recipe, error, textureData);
    if (!data) {
        return std::nullopt;
    }
    auto pixels = decodeWhole(*data, *recipe, error);
    if (!pixels) {
        return std::nullopt;
    }
    Photo photo;
    photo.pixels = std::move(*pixels);
    photo.colorSpace = photo.pixels.colorSpace();
    // The pixels have already been turned, so the old orientation tag would make a viewer turn
    // them a second time.
    photo.exif = ExifBlock::withUprightOrientation(ExifBlock::fromFile(*data));
    return photo;
}

// Calls `begin` once with the final size, then `sink` with parts and the place of each in that
// picture. `photo` receives the Exif data and colour space but no pixels. A false from either
// callback ends the read with false. A `maxSide` of 0 means full size.
bool KeptPhoto::read(const std::function<bool(QSize size)> &begin, const PartSink &sink, Photo *photo, QString *error,
                     int maxSide)
{
    waitForWrites();
    const auto recipe = readRecipe(DocumentsDirectory::path(), error);
    if (!recipe) {
        return false;
    }
    auto data = verifiedData(*recipe, error);
    if (!data) {
        return false;
    }
    photo->pixels = QImage();
    photo->exif = ExifBlock::withUprightOrientation(ExifBlock::fromFile(*data));
    QBuffer buffer(&*data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (reader.format() == "jpeg") {
        // A JPEG in bands of rows: only a band is ever decoded at a time.
        const QImageIOHandler::Transformations t = reader.transformation();
        const bool turned90 = t & QImageIOHandler::TransformationRotate90;
        // The header's size, at full scale, decides the scale (the same for either turn).
        const QSize full = reader.size();
        // Eighths of full size: 8 is unreduced, and 4 would give 2000 × 1500 for 4000 × 3000.
        const int eighths = maxSide > 0 && full.isValid() ? JpegDecoder::scaleWithin(full, maxSide) : 8;
        QSize stored;
        QRect area;
        bool told = false;
        bool refused = false;
        QByteArray icc;
        bool cmyk = false;
        QString why;
        const bool decoded = JpegDecoder::decodeInBands(*data, kBandRows, [&](QSize size) {
            stored = size;
            const QRect upright(QPoint(0, 0), turned90 ? size.transposed() : size);
            area = recipe->crop.isNull() ? upright : recipe->crop;
            // toAlignedRect rounds outwards, so no edge pixel of the crop is lost. At 4 eighths
            // the crop (101, 50, 201, 100) becomes (50.5, 25, 100.5, 50) and then (50, 25, 101,
            // 50). The rounding can reach past the picture, hence the intersection.
            if (eighths < 8 && !recipe->crop.isNull()) {
                // The crop at the scale decoded.
                const double k = eighths / 8.0;
                area = QRectF(area.x() * k, area.y() * k, area.width() * k, area.height() * k).toAlignedRect() & upright;
            }
            // The recipe's size is for full scale, so it is compared only when nothing was
            // reduced.
            if (!upright.contains(area) || (eighths == 8 && area.size() != recipe->size) || area.isEmpty()) {
                refused = true;
                return false;
            }
            told = true;
            return begin(area.size());
        }, [&](const QImage &rows, int top) {
            // `top` counts stored rows. In a photo turned by 90° the bands become columns and
            // arrive from right to left, so a sink must go by the position it is given and not by
            // the order of arrival.
            const QRect place = turnedRect(QRect(0, top, rows.width(), rows.height()), stored, t);
            const QRect part = place & area;
            // The band lies wholly outside the crop; true lets decoding go on to the next one.
            if (part.isEmpty()) {
                return true;
            }
            const QImage upright = turned(rows, t);
            // The copy is relative to the band, the position relative to the crop. With the band
            // placed at (150, 0, 50, 400) and a crop of (160, 20, 100, 200), the shared part is
            // (160, 20, 40, 200): it is copied from (10, 20) and delivered at (0, 0).
            return sink(upright.copy(part.translated(-place.topLeft())), part.topLeft() - area.topLeft());
        }, &why, &cmyk, &icc, eighths);
        if (decoded) {
            photo->colorSpace = icc.isEmpty() ? QColorSpace() : QColorSpace::fromIccProfile(icc);
            return true;
        }
        if (refused) {
            return damaged(error);
        }
        // Going on to the whole decode is allowed only while `begin` has not accepted a size;
        // otherwise the caller would be started twice. An empty `why` leaves an empty message.
        if (told || !cmyk) {
            // Stopped by the caller, or the data is damaged.
            return fail(error, why.isEmpty() ? QString()
                                             : QCoreApplication::translate("KeptPhoto", "The full-resolution photo could not be decoded: %1.").arg(why));
        }
        // CMYK is left to Qt's reader, whole.
    }
    auto pixels = decodeWhole(*data, *recipe, error);
    if (!pixels) {
        return false;
    }
    photo->colorSpace = pixels->colorSpace();
    // Only shrinks: with a `maxSide` of 1000 a 4000 × 3000 picture becomes 1000 × 750, and a
    // smaller one is left alone.
    if (maxSide > 0 && (pixels->width() > maxSide || pixels->height() > maxSide)) {
        *pixels = pixels->scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return begin(pixels->size()) && sink(*pixels, QPoint(0, 0));
}

// Tests parts held in memory against a texture without touching the files on disk or waiting for
// the queue. The steps go from cheap to costly: recipe, digests, header, then a small trial
// decode.
bool KeptPhoto::check(const Parts &parts, const QByteArray &textureData, QString *error)
{
    const auto recipe = parseRecipe(&parts.recipe, error);
    if (!recipe) {
        return false;
    }
    if (recipe->textureDigest != textureDigest(textureData)) {
        return fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo kept here belongs to another picture."));
    }
    if (Sha256::hash(parts.data) != recipe->dataDigest) {
        return fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo is damaged: its bytes do not match their digest."));
    }
    // The header alone: its format, its size and its turn, without decoding the pixels.
    QByteArray copy = parts.data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize stored = reader.size();
    if (format.isEmpty() || !stored.isValid() || stored.isEmpty()) {
        return fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo could not be decoded: %1.").arg(reader.errorString()));
    }
    if (stored.width() > kMaxSide || stored.height() > kMaxSide
        || (format != "jpeg" && !ImageLimits::fits(stored))) {
        // Only a JPEG is read in bands; anything else is decoded whole.
        return fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo is larger than Goopix reads (%1 × %2 pixels).")
                               .arg(stored.width()).arg(stored.height()));
    }
    // The recipe's crop and size are in upright pixels, so the sides are swapped before they are
    // compared.
    const QSize upright = reader.transformation() & QImageIOHandler::TransformationRotate90 ? stored.transposed() : stored;
    const QRect area = recipe->crop.isNull() ? QRect(QPoint(0, 0), upright) : recipe->crop;
    if (!QRect(QPoint(0, 0), upright).contains(area) || area.size() != recipe->size) {
        return fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo does not match its recipe: it is %1 × %2 pixels.")
                               .arg(upright.width()).arg(upright.height()));
    }
    // The first rows decode: a file cut short or garbled past its header is refused too.
    QImageReader rows(&buffer);
    // The header reader has moved the buffer's position, and the second reader must start at the
    // first byte.
    buffer.seek(0);
    // A stored 6400 × 4800 is asked for as 100 × 75, which keeps the trial picture small. qMax
    // covers sides under 64 pixels, where the division gives 0.
    rows.setScaledSize(QSize(qMax(1, stored.width() / 64), qMax(1, stored.height() / 64)));
    rows.setAllocationLimit(ImageLimits::allocationLimitMB());
    QImage probe;
    if (!rows.read(&probe) || probe.isNull()) {
        return fail(error, QCoreApplication::translate("KeptPhoto", "The full-resolution photo could not be decoded: %1.").arg(rows.errorString()));
    }
    return true;
}
