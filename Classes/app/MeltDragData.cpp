// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/MeltDragData.h"

#include <QFile>
#include <QUrl>

// Hands a drop target the melt as a file link, as PNG bytes or as a decoded image, all from one
// rendering. The formats are promised without drawing; retrieveData goes through ensureRendered,
// which fills the path, bytes and image that later requests reuse.
MeltDragData::MeltDragData(std::function<QString()> render) : mRender(std::move(render)) {}

QStringList MeltDragData::formats() const
{
    return {QStringLiteral("text/uri-list"), QStringLiteral("image/png"), QStringLiteral("application/x-qt-image")};
}

bool MeltDragData::hasFormat(const QString &mimeType) const
{
    return formats().contains(mimeType);
}

bool MeltDragData::ensureRendered() const
{
    if (!mTried) {
        // Set before the attempt, so a failed rendering is not repeated.
        mTried = true;
        mFile = mRender ? mRender() : QString();
        QFile file(mFile);
        if (!mFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
            mPng = file.readAll();
            mImage.loadFromData(mPng, "PNG");
        }
        // The decoded image decides for all formats: without it, path and bytes go too.
        if (mImage.isNull()) {
            mFile.clear();
            mPng.clear();
        }
    }
    return !mFile.isEmpty();
}

QVariant MeltDragData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (!hasFormat(mimeType) || !ensureRendered()) {
        return {};
    }
    if (mimeType == QLatin1String("text/uri-list")) {
        return QVariantList{QUrl::fromLocalFile(mFile)};
    }
    if (mimeType == QLatin1String("image/png")) {
        return mPng;
    }
    if (type.id() == QMetaType::QImage || mimeType == QLatin1String("application/x-qt-image")) {
        return mImage;
    }
    return {};
}
