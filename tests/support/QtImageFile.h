// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExifTestFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

// The file Qt's own writer gives for the picture, with the EXIF block put in afterwards: what an
// export was made as before it was written band by band, and what it must still be to the byte.
inline QByteArray qtImageFile(QImage image, const char *format, int quality, const QColorSpace &space,
                              const QByteArray &exif)
{
    image.setColorSpace(space);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (QByteArray(format) == "jpeg") {
        writer.setQuality(quality);
    }
    EXPECT_TRUE(writer.write(image));
    return ExifTestFile::insertIntoFile(bytes, exif);
}
