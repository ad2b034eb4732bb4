// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/CameraRollModel.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {
// Makes a square tile in one colour, with a cross over its middle third if mark is a valid colour.
QPixmap plainTile(const QColor &fill, const QColor &mark)
{
    const int side = CameraRollModel::kThumbnailSide * 2;
    QPixmap tile(side, side);
    tile.fill(fill);
    if (mark.isValid()) {
        QPainter painter(&tile);
        painter.setPen(QPen(mark, 6));
        painter.drawLine(side / 3, side / 3, 2 * side / 3, 2 * side / 3);
        painter.drawLine(2 * side / 3, side / 3, side / 3, 2 * side / 3);
    }
    // Set after the painting, so the coordinates above count real pixels. Twice the pixels at a
    // ratio of 2 show at kThumbnailSide.
    tile.setDevicePixelRatio(2.0);
    return tile;
}
} // namespace

CameraRollModel::CameraRollModel(const QStringList &paths, QObject *parent)
    : QAbstractListModel(parent), mPlaceholder(plainTile(QColor(60, 60, 60), QColor())),
      mBroken(plainTile(QColor(60, 60, 60), QColor(200, 60, 60)))
{
    mEntries.reserve(paths.size());
    for (const QString &path : paths) {
        mEntries.push_back(Entry{path, {}, false, false, false});
    }
    // A couple of decoders are enough to keep ahead of scrolling without starving the screen.
    mPool.setMaxThreadCount(std::max(1, std::min(4, QThread::idealThreadCount() - 1)));
}

CameraRollModel::~CameraRollModel()
{
    // Decodes still queued are dropped; running ones finish before the model goes, and the
    // results they post to it are discarded with it.
    mPool.clear();
    mPool.waitForDone();
}

int CameraRollModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows, the items themselves have none.
    return parent.isValid() ? 0 : static_cast<int>(mEntries.size());
}

QVariant CameraRollModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Entry &entry = mEntries[index.row()];
    switch (role) {
    case Qt::DecorationRole:
        if (entry.loaded) {
            // A picture that could not be read counts as loaded too, so it shows the broken tile
            // instead of waiting for ever.
            return entry.failed ? mBroken : entry.thumbnail;
        }
        // Decoding starts only when a view first asks for the picture, so rows never scrolled to
        // cost nothing.
        request(index.row());
        return mPlaceholder;
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return QFileInfo(entry.path).fileName();
    case PathRole:
        return entry.path;
    case ThumbnailLoadedRole:
        return entry.loaded;
    default:
        return {};
    }
}

QString CameraRollModel::path(int row) const
{
    return row >= 0 && row < rowCount() ? mEntries[row].path : QString();
}

void CameraRollModel::request(int row) const
{
    Entry &entry = mEntries[row];
    // The flag is not reset after a decode, so repeated painting queues a row once, and a failed
    // picture is not tried again.
    if (entry.requested) {
        return;
    }
    entry.requested = true;
    auto *self = const_cast<CameraRollModel *>(this);
    // Copied here so that the worker thread never touches mEntries.
    const QString path = entry.path;
    mPool.start([self, row, path] {
        const QImage image = thumbnail(path, kThumbnailSide * 2);
        // Hands the result to the model's own thread, where the entries may be changed. self stays
        // valid in the worker because the destructor waits for running decodes.
        QMetaObject::invokeMethod(self, [self, row, image] { self->thumbnailReady(row, image); },
                                  Qt::QueuedConnection);
    });
}

void CameraRollModel::thumbnailReady(int row, const QImage &image)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    Entry &entry = mEntries[row];
    entry.loaded = true;
    entry.failed = image.isNull();
    if (!entry.failed) {
        // Turned into a pixmap only here, since the worker deals in QImage, which may be used
        // outside the GUI thread.
        entry.thumbnail = QPixmap::fromImage(image);
        entry.thumbnail.setDevicePixelRatio(2.0);
    }
    ++mLoaded;
    const QModelIndex changed = index(row);
    // Makes the view ask for the decoration again, and this time data() returns the thumbnail or
    // the broken tile.
    emit dataChanged(changed, changed, {Qt::DecorationRole, ThumbnailLoadedRole});
}

QImage CameraRollModel::thumbnail(const QString &path, int pixels)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // In megabytes: a picture that would need more memory fails to read and ends up as the broken
    // tile.
    reader.setAllocationLimit(256);
    QSize size = reader.size();
    // Some formats cannot tell their size before decoding; those are read in full and only scaled
    // afterwards.
    if (size.isValid() && !size.isEmpty()) {
        // Decode just big enough for the square: the shorter side becomes `pixels` long.
        const double shrink = double(pixels) / std::min(size.width(), size.height());
        // For pixels = 150, a picture of 4000 by 3000 gives 0.05 and is decoded at 200 by 150.
        // Smaller pictures are read as they are and enlarged below. The minimum of 1 keeps a very
        // narrow side from rounding to zero.
        if (shrink < 1.0) {
            reader.setScaledSize(QSize(std::max(1, qRound(size.width() * shrink)),
                                       std::max(1, qRound(size.height() * shrink))));
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    // setScaledSize applies before the EXIF turn, so fit again after it.
    image = image.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Cuts the centre square out of the longer side: from 200 by 150 it takes 150 by 150 starting
    // at x = 25.
    const QRect middle((image.width() - pixels) / 2, (image.height() - pixels) / 2, pixels, pixels);
    return image.copy(middle).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
