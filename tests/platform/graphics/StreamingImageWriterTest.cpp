// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/ExifBlock.h"
#include "platform/graphics/StreamingImageWriter.h"
#include "QtImageFile.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Detail everywhere, and an odd size, so that every block and filter of the encoders has work.
QImage picture(int w, int h)
{
    // The fixed seed makes each call with the same size give the same pixels, so a failure can be
    // repeated.
    QRandomGenerator random(17);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // With 203 rows, rows 0 to 100 are noise and rows 101 to 202 a regular pattern. The OR
            // sets the top byte that Format_RGB32 expects to be 0xFF.
            line[x] = y < h / 2 ? (random.generate() | 0xFF000000u) : qRgb(x & 255, y & 255, (x * y) & 255);
        }
    }
    return image;
}

// The picture streamed in bands of uneven heights.
QByteArray streamed(const QImage &image, StreamingImageWriter::Format format, int quality, const QColorSpace &space,
                    const QByteArray &exif)
{
    // The buffer writes straight into this array, so the array is declared first and outlives it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    StreamingImageWriter writer;
    StreamingImageWriter::Settings settings;
    settings.format = format;
    settings.size = image.size();
    settings.quality = quality;
    settings.colorSpace = space;
    settings.exif = exif;
    settings.dotsPerMeterX = image.dotsPerMeterX();
    settings.dotsPerMeterY = image.dotsPerMeterY();
    QString error;
    EXPECT_TRUE(writer.open(&buffer, settings, &error)) << error.toStdString();
    int top = 0;
    // For 203 rows the bands are 64, 1, 37 and the remaining 101. They start at rows 0, 64, 65 and
    // 102, so the last two begin inside a JPEG block of 8 rows. The 1000 is a catch-all for
    // whatever is left.
    for (const int rows : {64, 1, 37, 1000}) {
        const int n = std::min(rows, image.height() - top);
        // A picture shorter than the sum of the bands leaves later ones with zero rows, and those
        // are skipped.
        if (n > 0) {
            EXPECT_TRUE(writer.writeRows(image.copy(0, top, image.width(), n), &error)) << error.toStdString();
            top += n;
        }
    }
    // The array is complete only after finish, so it is returned after this call.
    EXPECT_TRUE(writer.finish(&error)) << error.toStdString();
    return bytes;
}

// ImageMagick's count of differing pixels, as a decoder independent of Qt and of the writer.
QString differingPixels(const QByteArray &a, const QByteArray &b, const char *suffix)
{
    // Both files live in a temporary directory that is deleted on return, when compare has already
    // finished with them.
    QTemporaryDir dir;
    const QString pa = dir.filePath(QStringLiteral("a.") + QLatin1String(suffix));
    const QString pb = dir.filePath(QStringLiteral("b.") + QLatin1String(suffix));
    TestPictures::writeFile(pa, a);
    TestPictures::writeFile(pb, b);
    QProcess compare;
    compare.start(QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("AE"), pa, pb,
                                              QStringLiteral("null:")});
    // The compare tool prints its metric on standard error, and "null:" discards the difference
    // picture. If the tool cannot be started the result is an empty string, which does not equal
    // the expected "0", so a missing tool fails the test instead of passing it.
    compare.waitForFinished(60000);
    return QString::fromUtf8(compare.readAllStandardError()).trimmed();
}

// Gives the bare values of the two tags, the orientation as a number. The tool prints one value to
// a line and simplified() joins them with a space, hence "ABC 1".
QString exifMake(const QByteArray &file, const char *suffix)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.") + QLatin1String(suffix));
    TestPictures::writeFile(path, file);
    QProcess tool;
    tool.start(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-n"), QStringLiteral("-Make"),
                                            QStringLiteral("-Orientation"), path});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput()).simplified();
}

// One format and quality to compare. qtFormat is the name handed to Qt, while suffix names the
// temporary files, so "jpeg" and "jpg" differ.
struct Case {
    StreamingImageWriter::Format format;
    const char *qtFormat;
    const char *suffix;
    int quality;
};

// The streamed file is the file Qt's writer gives (with the EXIF block inserted) byte for byte:
// the same pixels, colour profile, resolution and EXIF data.
TEST(StreamingImageWriterTest, WritesTheFileQtsWriterGivesInBandsOfRows)
{
    // Neither side is a multiple of 8: 301 is 37 * 8 + 5 and 203 is 25 * 8 + 3, so JPEG has
    // partial blocks at the right and bottom edges.
    const QImage image = picture(301, 203);
    // A little-endian TIFF block: Make "ABC" and the orientation, set upright.
    const QByteArray exif = ExifBlock::withUprightOrientation(QByteArray::fromHex(
        "49492a0008000000" "0200" "0f01020004000000" "41424300" "1201030001000000" "06000000" "00000000"));
    // An empty block stands for "no EXIF" in the loops below, so an empty result here would
    // quietly turn the EXIF cases into repeats of the plain ones.
    ASSERT_FALSE(exif.isEmpty());
    const Case cases[] = {
        {StreamingImageWriter::Format::Png, "png", "png", 0},
        {StreamingImageWriter::Format::Jpeg, "jpeg", "jpg", 92},
        {StreamingImageWriter::Format::Jpeg, "jpeg", "jpg", 40},
    };
    for (const Case &c : cases) {
        // A default QColorSpace is invalid and stands for a picture without a profile. Three
        // cases, two colour spaces and two EXIF choices make twelve files.
        for (const QColorSpace &space : {QColorSpace(), QColorSpace(QColorSpace::DisplayP3)}) {
            for (const QByteArray &block : {QByteArray(), exif}) {
                SCOPED_TRACE(testing::Message() << c.suffix << " q" << c.quality << " profile " << space.isValid()
                                                << " exif " << !block.isEmpty());
                const QByteArray ours = streamed(image, c.format, c.quality, space, block);
                const QByteArray qts = qtImageFile(image, c.qtFormat, c.quality, space, block);
                EXPECT_EQ(ours, qts);
                EXPECT_EQ(differingPixels(ours, qts, c.suffix), QStringLiteral("0"));
                // QBuffer takes a non-const pointer, but the reader only reads from it, so the
                // bytes stay unchanged.
                QBuffer buffer(const_cast<QByteArray *>(&ours));
                QImageReader reader(&buffer);
                const QImage decoded = reader.read();
                EXPECT_EQ(decoded.size(), image.size());
                EXPECT_EQ(decoded.colorSpace(), space);
                // The expected density comes from Qt's own file, not from the picture, so any
                // rounding by the format falls on both sides alike.
                EXPECT_EQ(decoded.dotsPerMeterX(), QImage::fromData(qts).dotsPerMeterX());
                if (!block.isEmpty()) {
                    EXPECT_EQ(exifMake(ours, c.suffix), QStringLiteral("ABC 1")) << "upright, the make kept";
                }
            }
        }
    }
}

// Refuses each write with a fixed message, which the test then expects to come back word for word
// through the writer's error string.
class FailingDevice : public QIODevice {
protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override
    {
        setErrorString(QStringLiteral("no space left on device"));
        return -1;
    }
};

// Each format first meets a device that cannot store anything, then a good device with rows that
// do not fit the announced 300 by 300 picture.
TEST(StreamingImageWriterTest, FailuresAndMisfitRowsAreToldNotWritten)
{
    const QImage image = picture(300, 300);
    for (const auto format : {StreamingImageWriter::Format::Png, StreamingImageWriter::Format::Jpeg}) {
        SCOPED_TRACE(format == StreamingImageWriter::Format::Png ? "png" : "jpeg");
        FailingDevice device;
        device.open(QIODevice::WriteOnly);
        StreamingImageWriter writer;
        QString error;
        StreamingImageWriter::Settings settings;
        settings.format = format;
        settings.size = image.size();
        // The header may still sit in the library's buffer; the rows cannot.
        bool ok = writer.open(&device, settings, &error);
        if (ok) {
            // The && stops at the first step that fails, so a later call cannot replace the
            // message being checked.
            ok = writer.writeRows(image, &error) && writer.finish(&error);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, QStringLiteral("no space left on device"));

        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The writer that has just failed is opened again, so a failure must not keep it from
        // starting a new file.
        ASSERT_TRUE(writer.open(&buffer, settings, &error));
        EXPECT_FALSE(writer.writeRows(image.copy(0, 0, 299, 10), &error)) << "narrower rows";
        EXPECT_FALSE(writer.writeRows(image.convertToFormat(QImage::Format_RGB888), &error)) << "another format";
        // The two refused calls must not have used up any rows. Had they counted, these 299 rows
        // would no longer fit.
        ASSERT_TRUE(writer.writeRows(image.copy(0, 0, 300, 299), &error));
        // 299 + 2 is 301, one more than the height. The band is refused whole, even its first row
        // that would have fitted, so finish still finds 299 of 300 rows.
        EXPECT_FALSE(writer.writeRows(image.copy(0, 0, 300, 2), &error)) << "past the last row";
        EXPECT_FALSE(writer.finish(&error)) << "a row is missing";
    }
}

} // namespace
