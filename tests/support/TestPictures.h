// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdlib>

// Pictures for the picker and move-and-scale tests: four coloured quadrants show at a glance
// whether a picture came out upright, mirrored or cropped in the wrong place.
namespace TestPictures {

inline QImage quadrants(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
    return image;
}

// A JPEG with an EXIF block that holds only the orientation tag.
inline QByteArray jpegWithOrientation(const QImage &image, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg", 95);
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008" // big-endian TIFF, first IFD at 8
                                          "0001"             // one entry
                                          "011200030000000100");
    tiff.append(char(orientation));
    tiff.append(QByteArray::fromHex("0000" "00000000"));
    const QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment = QByteArray::fromHex("ffe1");
    const int length = app1.size() + 2;
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(app1);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lossy formats and smoothing shift colours a little.
inline bool near(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The colour in the middle of each quadrant: top-left, top-right, bottom-left, bottom-right.
struct Corners {
    QColor topLeft, topRight, bottomLeft, bottomRight;
};

inline Corners corners(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    return {image.pixelColor(w / 4, h / 4), image.pixelColor(3 * w / 4, h / 4), image.pixelColor(w / 4, 3 * h / 4),
            image.pixelColor(3 * w / 4, 3 * h / 4)};
}

inline bool sameCorners(const QImage &a, const QImage &b)
{
    const Corners x = corners(a);
    const Corners y = corners(b);
    return near(x.topLeft, y.topLeft) && near(x.topRight, y.topRight) && near(x.bottomLeft, y.bottomLeft)
           && near(x.bottomRight, y.bottomRight);
}

} // namespace TestPictures
