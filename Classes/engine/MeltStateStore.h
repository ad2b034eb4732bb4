// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The melt-state files in the Documents directory, named here and nowhere else: the grid, the
// texture it is drawn with, the photo kept at full resolution (its data and its recipe) and the
// undo history of the picture on screen, which is state and lives in the state folder
// (DocumentStore::Folder::State).
// Everything that reads or writes one of them asks this class for its name.
class MeltStateStore {
public:
    static constexpr const char *kMeshFile = "mesh_data.dat";
    static constexpr const char *kTextureFile = "temp_meltingData.dat";
    static constexpr const char *kKeptPhotoData = "kept_photo.dat";
    static constexpr const char *kKeptPhotoRecipe = "kept_photo.plist";
    static constexpr const char *kHistoryFile = "undo_history.dat";

    static QString meshFile() { return QString::fromLatin1(kMeshFile); }
    static QString textureFile() { return QString::fromLatin1(kTextureFile); }
    static QString keptPhotoData() { return QString::fromLatin1(kKeptPhotoData); }
    static QString keptPhotoRecipe() { return QString::fromLatin1(kKeptPhotoRecipe); }
    static QString historyFile() { return QString::fromLatin1(kHistoryFile); }
};
