// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// The user's album: PNG files in a Goopix folder inside the Pictures folder. Every save gets a
// new file name; nothing is ever overwritten.
class PhotoAlbum {
public:
    static QString directory();
    // Overrides the folder (tests, scripted runs); empty restores the default.
    static void setDirectory(const QString &path);

    // The saved file's path, or none when the album cannot be written.
    static std::optional<QString> saveImage(const QImage &image, QString *error = nullptr);
    // The album's pictures, newest first.
    static QStringList pictures();
};
