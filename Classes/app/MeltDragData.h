// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QMimeData>

#include <functional>

// What a drag out of the window carries: a PNG file of the melt and its image data. The melt is
// drawn once, when the drop target first asks for either, so starting a drag costs nothing.
class MeltDragData : public QMimeData {
    Q_OBJECT
public:
    // `render` writes the PNG and returns its path, or an empty string when it could not.
    explicit MeltDragData(std::function<QString()> render);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;
    // The file written, once drawn; empty before.
    QString file() const { return mFile; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    bool ensureRendered() const;

    std::function<QString()> mRender;
    mutable bool mTried = false;
    mutable QString mFile;
    mutable QByteArray mPng;
    mutable QImage mImage;
};
