// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/graphics/ImageOrientation.h"
#include "platform/graphics/Rect.h"

#include <QImage>
#include <QString>

// A picture: stored pixels plus the orientation tag that says how to show them upright.
// Its size is the stored pixel size; a point is one pixel.
class Image {
public:
    Image() = default;
    explicit Image(QImage pixels, ImageOrientation orientation = ImageOrientation::Up, int rawOrientation = -1);

    bool isNull() const { return mPixels.isNull(); }
    const QImage &pixels() const { return mPixels; }
    ImageOrientation imageOrientation() const { return mOrientation; }
    // The tag as a number; normally 0..7, anything else is refused when the picture is normalised.
    int orientationTag() const { return mRawOrientation; }
    Size size() const;

    // The file the picture was read from (its pixels may be a reduced decode of it); empty for
    // pictures that have no file.
    const QString &sourceFile() const { return mSourceFile; }
    void setSourceFile(const QString &file) { mSourceFile = file; }

private:
    QImage mPixels;
    ImageOrientation mOrientation = ImageOrientation::Up;
    int mRawOrientation = 0;
    QString mSourceFile;
};
