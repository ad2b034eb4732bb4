// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/PhotoAlbum.h"

#include "platform/foundation/StagedFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QImageWriter>
#include <QStandardPaths>

namespace {
// Locates the album folder, saves pictures into it as PNG files and lists what it holds. saveImage
// encodes in memory, stages the bytes beside the album's files and then commits them under the
// first free name. The override path is the only state kept here; directory() works the folder out
// anew on each call, so a change applies from the next save or listing.
QString &overridePath()
{
    static QString path;
    return path;
}
} // namespace

QString PhotoAlbum::directory()
{
    // The order of precedence is the override, then the environment variable, then the Pictures
    // folder; an empty value counts as not set.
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
    // Callers may pass no error string; the result is then the only sign of failure.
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
    // Creates the folder along with missing parents, and succeeds when it already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        return fail(
            QCoreApplication::translate("PhotoAlbum", "The album folder “%1” cannot be created.").arg(dir.path()));
    }
    // The time uses dots because Windows does not allow colons in file names. It is only exact to
    // the second, hence the numbered names below.
    const QString stem = QStringLiteral("Goopix %1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")));
    // The picture is encoded first and written whole, its space taken, under a temporary name:
    // a full disk fails there, before any file of the album's appears.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image)) {
            return fail(QCoreApplication::translate("PhotoAlbum", "The picture could not be encoded: %1")
                            .arg(writer.errorString()));
        }
    }
    const QString first = dir.filePath(stem + QStringLiteral(".png"));
    StagedFile file(first, false);
    QString why;
    if (!file.stage(bytes, &why)) {
        return fail(why);
    }
    // Attempt 0 uses the plain name, attempt 1 appends "(2)", and so on up to "(10000)".
    for (int attempt = 0; attempt < 10000; ++attempt) {
        // Each name is taken only where nothing is, so two saves in one second never share a file.
        const QString path = attempt == 0 ? first : dir.filePath(QStringLiteral("%1 (%2).png").arg(stem).arg(attempt + 1));
        bool taken = false;
        if (file.commitAsNew(path, &taken, &why)) {
            return path;
        }
        // Only a name already in use is worth another try; any other failure ends the save with
        // its reason.
        if (!taken) {
            return fail(why);
        }
    }
    return fail(QCoreApplication::translate("PhotoAlbum", "No free file name was found in the album."));
}

QStringList PhotoAlbum::pictures()
{
    QDir dir(directory());
    // The order is by modification time, latest first, not by the time in the name. JPEG files put
    // there by other means are listed too.
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                                                   QStringLiteral("*.jpeg")},
                                                  QDir::Files, QDir::Time);
    QStringList paths;
    for (const QFileInfo &info : files) {
        paths << info.absoluteFilePath();
    }
    return paths;
}
