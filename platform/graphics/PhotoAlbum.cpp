// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/PhotoAlbum.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// Keeps exported pictures as PNG files in one folder and lists the pictures found there. Saving
// and listing both ask for the folder on each call, so a changed override takes effect at once. A
// save first reserves a free name with an empty file, then replaces that file with the finished
// picture, and removes the reservation if writing fails.
QString &overridePath()
{
    // Lives inside the function so that it is constructed on first use, whatever the order in
    // which other statics are initialised.
    static QString path;
    return path;
}
} // namespace

QString PhotoAlbum::directory()
{
    // The override wins over the environment variable, which wins over the user's pictures folder.
    // An empty value at either step counts as not set, so setDirectory() with an empty path brings
    // back the normal lookup.
    if (!overridePath().isEmpty()) {
        return overridePath();
    }
    const QByteArray env = qgetenv("GOOPIX_ALBUM");
    if (!env.isEmpty()) {
        return QString::fromLocal8Bit(env);
    }
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty()) {
        pictures = QDir::home().filePath(QStringLiteral("Pictures"));
    }
    return QDir(pictures).filePath(QStringLiteral("Goopix"));
}

void PhotoAlbum::setDirectory(const QString &path) { overridePath() = path; }

std::optional<QString> PhotoAlbum::saveImage(const QImage &image, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<QString> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    if (image.isNull()) {
        return fail(QCoreApplication::translate("PhotoAlbum", "There is no picture to save."));
    }
    QDir dir(directory());
    // Creates the folder itself along with missing parents, and succeeds when it already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        return fail(
            QCoreApplication::translate("PhotoAlbum", "The album folder “%1” cannot be created.").arg(dir.path()));
    }
    const QString stem = QStringLiteral("Goopix %1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")));
    for (int attempt = 0; attempt < 10000; ++attempt) {
        // The first try has no number and the second is “(2)”, so the number tells which picture
        // of that second it is.
        const QString name = attempt == 0 ? stem + QStringLiteral(".png")
                                          : QStringLiteral("%1 (%2).png").arg(stem).arg(attempt + 1);
        const QString path = dir.filePath(name);
        // Claim the name first, so two saves in the same second never share a file.
        QFile claim(path);
        // NewOnly makes testing and creating a single step. If opening fails and the file exists,
        // the name is taken and the next is tried; otherwise the folder itself refuses new files
        // and further names would not help.
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFile::exists(path)) {
                continue;
            }
            return fail(
                QCoreApplication::translate("PhotoAlbum", "The album folder “%1” is not writable.").arg(dir.path()));
        }
        claim.close();
        // Writes to a temporary file and renames it over the claimed one on commit, so a
        // half-written picture does not appear under the final name.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            // The claim is an empty file; left behind, it would show up in pictures() as a broken
            // picture.
            QFile::remove(path);
            return fail(QCoreApplication::translate("PhotoAlbum", "“%1” cannot be written.").arg(path));
        }
        QImageWriter writer(&file, "png");
        // The commit runs only after a successful write; otherwise the temporary file is dropped
        // with `file`.
        if (!writer.write(image) || !file.commit()) {
            QFile::remove(path);
            return fail(QCoreApplication::translate("PhotoAlbum", "“%1” could not be saved: %2")
                            .arg(path, writer.errorString()));
        }
        return path;
    }
    return fail(QCoreApplication::translate("PhotoAlbum", "No free file name was found in the album."));
}

QStringList PhotoAlbum::pictures()
{
    QDir dir(directory());
    // Sorted by modification time, newest first; a folder that does not exist gives an empty list.
    // The patterns ignore case, and JPEGs are listed although saveImage() writes only PNGs.
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                                                   QStringLiteral("*.jpeg")},
                                                  QDir::Files, QDir::Time);
    QStringList paths;
    for (const QFileInfo &info : files) {
        paths << info.absoluteFilePath();
    }
    return paths;
}
