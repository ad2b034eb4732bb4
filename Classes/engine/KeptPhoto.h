// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/DocumentWriteQueue.h"
#include "Classes/engine/MeltStateStore.h"
#include "platform/foundation/PropertyList.h"

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The picture as it was opened, at full resolution, kept beside the melt-state files so that
// exports and a large window can use every pixel, while the melt itself keeps its 1024² texture.
// It is two files in the Documents directory: the source picture's own bytes and a recipe (a
// property list) that says how the texture was made from them and which texture they belong to.
// Every write runs on the shared write queue, in order with the melt-state files; the recipe is
// written last, so a crash leaves the old photo, the new one or none, and a photo is only used
// with the texture it was kept for.
class KeptPhoto {
public:
    static constexpr const char *kDataFile = MeltStateStore::kKeptPhotoData;
    static constexpr const char *kRecipeFile = MeltStateStore::kKeptPhotoRecipe;
    static constexpr int kVersion = 1;
    // The source file's bytes are never read past this.
    static constexpr qint64 kMaxDataSize = qint64(512) << 20;
    // Rows of the stored picture decoded at a time by read().
    static constexpr int kBandRows = 128;

    // Where a new picture came from: a picture file, or pixels without a file (a camera shot).
    struct Source {
        QString file;
        QImage pixels;
        // The move-and-scale crop, null for the whole picture, in pixels of an upright picture of
        // cropBase's size (the decoded, possibly reduced, picture the crop was chosen on).
        QRect crop;
        QSize cropBase;
        bool isNull() const { return file.isEmpty() && pixels.isNull(); }
    };

    // The two files as they are stored, for carrying a melt elsewhere.
    struct Parts {
        QByteArray data;
        PropertyList recipe;
    };

    // The kept picture: upright, cropped, full resolution, with what the source says of itself.
    struct Photo {
        QImage pixels;
        QColorSpace colorSpace;
        // The source's EXIF block (TIFF header onwards) with its orientation set to upright;
        // empty when it had none.
        QByteArray exif;
    };

    // Keeps `source` for the texture whose bytes are `textureData`; when the source is null,
    // forgets the kept photo instead. `textureFile`, when not empty, is the texture file's
    // dictionary, written in the same step: every file of the new picture is on the disk under a
    // temporary name before any of the old one is replaced, so a full disk leaves the old melt
    // as it was, and the grid is then not written over it until a picture is kept again. Returns
    // at once; the work runs in order on the queue, and `done` is told there how it went.
    // `meshFile`, when not empty, is the grid's dictionary, written in the same step too: a kill
    // never leaves the new picture under the old grid or the new grid over the old picture.
    static void keep(Source source, QByteArray textureData, PropertyList textureFile = PropertyList(),
                     DocumentWriteQueue::Done done = {}, PropertyList meshFile = PropertyList());
    static void discard();
    // Writes stored parts back (opening a carried melt, or undoing a new picture), with the
    // texture file when `textureFile` is not empty, as keep() does; empty or null parts forget
    // the kept photo.
    static void restore(std::shared_ptr<const Parts> parts, PropertyList textureFile = PropertyList(),
                        DocumentWriteQueue::Done done = {}, PropertyList meshFile = PropertyList());
    // Waits until every queued write has finished.
    static void waitForWrites();

    // The stored parts, or none when there is no complete kept photo.
    // `verify` checks the data against its digest (a copy that leaves this machine); the undo
    // history, which only keeps the parts for a while, skips it: a restore is checked on load.
    static std::optional<Parts> parts(QString *error = nullptr, bool verify = true);
    // The stored parts as they will be once the work queued so far is done, read on the queue
    // without their digest checked (a restore is checked when it is loaded), so the interface
    // never waits for the disk; they stay empty when there are none or the data is larger than
    // `limit`. Only queued work (restore) may look inside them.
    static std::shared_ptr<const Parts> partsLater(qint64 limit);
    // The kept picture's size from its recipe, without decoding it.
    static std::optional<QSize> size(QString *error = nullptr);
    // The kept picture, when it is whole and belongs to the texture in the melt-state files;
    // `error` says in plain words why not.
    static std::optional<Photo> load(QString *error = nullptr);
    // The same when it belongs to the texture of `textureData` (an engine's own), whatever the
    // melt-state files hold by the time it is read.
    static std::optional<Photo> loadFor(const QByteArray &textureData, QString *error = nullptr);
    // Takes a part of the kept picture (valid during the call only) at its place from the top left.
    using PartSink = std::function<bool(const QImage &part, QPoint at)>;
    // The same picture handed on in parts, so that a JPEG is never whole in memory (other
    // formats come as one part): `begin` is told the picture's size first; `photo` gets all but
    // the pixels. False when a callback says so (with `error` empty) or with a reason. With
    // `maxSide`, a picture with a longer side is handed on smaller, with its proportions: a JPEG
    // decoded at the largest eighth of its scale that fits, still in bands.
    static bool read(const std::function<bool(QSize size)> &begin, const PartSink &sink, Photo *photo,
                     QString *error = nullptr, int maxSide = 0);

    // Whether stored parts (from a melt file) make a photo that can be used with the texture of
    // `textureData`: a recipe of a known version, the data's digest, a picture that decodes, of a
    // size Goopix reads, matching the recipe's size and crop. `error` says why not.
    static bool check(const Parts &parts, const QByteArray &textureData, QString *error = nullptr);

    // The texture file's bytes digest, as the recipe records it.
    static QByteArray textureDigest(const QByteArray &textureData);

private:
    static std::optional<Photo> loadFor(const QByteArray *textureData, QString *error);
};
