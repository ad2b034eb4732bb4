// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>
#include <QStringList>
#include <QThreadPool>

#include <vector>

// The album's pictures as a list of thumbnails. A thumbnail is decoded off the main thread the
// first time a view asks for it; until then the entry shows a plain placeholder.
class CameraRollModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kThumbnailSide = 72; // points; decoded at twice that for sharp screens

    enum Role {
        PathRole = Qt::UserRole + 1,
        ThumbnailLoadedRole,
    };

    explicit CameraRollModel(const QStringList &paths, QObject *parent = nullptr);
    ~CameraRollModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    QString path(int row) const;
    int loadedThumbnails() const { return mLoaded; }

    // The square thumbnail of a picture file, upright, cropped to its middle; null when the file
    // cannot be read. Safe on any thread.
    static QImage thumbnail(const QString &path, int pixels);

private:
    struct Entry {
        QString path;
        QPixmap thumbnail;
        bool requested = false;
        bool loaded = false;
        bool failed = false;
    };
    void request(int row) const;
    void thumbnailReady(int row, const QImage &image);

    mutable std::vector<Entry> mEntries;
    QPixmap mPlaceholder;
    QPixmap mBroken;
    int mLoaded = 0;
    mutable QThreadPool mPool;
};
