// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/KeptPhoto.h"
#include "platform/foundation/PropertyList.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A melt file (.goopix): one property list (binary, bplist00) that others can read:
//
//   Format   string      "Goopix melt"
//   Version  integer     2 (1 before the protect mask; still read); a reader refuses a
//                        version it does not know
//   Mesh     dictionary  the grid, as the mesh file holds it (MeshData, nDimension, mDimension,
//                        and from version 2 an optional Freedom: one real 0..1 per vertex)
//   Texture  dictionary  the 1024 x 1024 picture, as the texture file holds it
//   Photo    dictionary  optional: the kept full-resolution photo, as its two files hold it:
//            Data (data, the picture file's own bytes) and Recipe (dictionary); its texture
//            digest must be that of this file's texture
//
// Reading is bounded like the melt-state files: a size limit, the property-list reader's
// limits, every entry's kind checked; the engine checks the mesh and texture in full when it
// is built from them.
class MeltFile {
public:
    static constexpr const char *kFormat = "Goopix melt";
    static constexpr qint64 kVersion = 2;
    static constexpr const char *kSuffix = "goopix";
    static constexpr const char *kMimeType = "application/x-goopix-melt";
    // Room for the largest kept photo and the 4 MiB texture.
    static constexpr qint64 kMaxFileSize = KeptPhoto::kMaxDataSize + (qint64(16) << 20);

    PropertyList mesh;
    PropertyList texture;
    std::optional<KeptPhoto::Parts> photo;

    std::optional<QByteArray> encode(QString *error = nullptr) const;
    // Writes the file atomically: a failed write leaves what was there.
    bool save(const QString &path, QString *error = nullptr) const;

    static std::optional<MeltFile> decode(const QByteArray &bytes, QString *error = nullptr);
    static std::optional<MeltFile> load(const QString &path, QString *error = nullptr);
};
