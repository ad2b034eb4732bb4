// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/ExifBlock.h"
#include "platform/graphics/ExifFilter.h"
#include "ExifTestFile.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A little-endian TIFF block as a camera writes one: the camera and orientation in the main
// directory, the original date and a maker's note in the EXIF directory, a GPS position, and a
// thumbnail in the second directory.
struct Field {
    quint16 tag;
    quint16 type;
    // Counts elements of the given type, not bytes: three rationals have a count of 3 and fill 24
    // bytes.
    quint32 count;
    QByteArray value;
};

// Masks its argument to the low byte and the next one, so le32 can be built from two calls, low
// half first: 0x0112 becomes 12 01.
void le16(QByteArray &out, quint32 v) { out += char(v & 0xff); out += char((v >> 8) & 0xff); }
void le32(QByteArray &out, quint32 v) { le16(out, v & 0xffff); le16(out, v >> 16); }

// The closing NUL belongs to a TIFF string and to its count: "Maker X" has 7 characters and is
// declared with 8.
QByteArray ascii(const char *text) { return QByteArray(text) + '\0'; }
QByteArray rationals(std::initializer_list<std::pair<quint32, quint32>> values)
{
    QByteArray out;
    for (const auto &[n, d] : values) {
        le32(out, n);
        le32(out, d);
    }
    return out;
}

// Writes the directory at the end of `out`, its long values after it; pointer fields (value
// empty, type LONG) get the place of their value field in `holes`.
void directory(QByteArray &out, const std::vector<Field> &fields, quint32 next, std::vector<qsizetype> *holes)
{
    const qsizetype start = out.size();
    le16(out, quint32(fields.size()));
    QByteArray data;
    // TIFF offsets count from the start of the block, and `out` begins with the block, so its size
    // serves as an offset. A directory is a 2-byte count, 12 bytes an entry and a 4-byte link;
    // with 5 entries at offset 8 its long values start at 8 + 2 + 60 + 4 = 74.
    const qsizetype dataAt = start + 2 + qsizetype(fields.size()) * 12 + 4;
    for (const Field &f : fields) {
        le16(out, f.tag);
        le16(out, f.type);
        le32(out, f.count);
        if (f.value.isEmpty()) {
            // Noted before the placeholder is written, so the hole is the position of the value
            // field itself, which fill() later overwrites.
            holes->push_back(out.size());
            le32(out, 0);
        } else if (f.value.size() <= 4) {
            // A value of up to four bytes sits in the entry itself, at the front of the field and
            // padded with zeros: the orientation 1 is stored as 01 00 00 00.
            out += f.value + QByteArray(4 - f.value.size(), '\0');
        } else {
            // The offset must be taken before the value is appended, while data.size() is still
            // where that value will begin.
            le32(out, quint32(dataAt + data.size()));
            data += f.value;
        }
    }
    le32(out, next);
    // The long values go after the link, where dataAt has already promised them.
    out += data;
}

// Replaces four bytes by four, so nothing after them moves and the offsets already written stay
// right.
void fill(QByteArray &out, qsizetype at, quint32 v)
{
    QByteArray bytes;
    le32(bytes, v);
    out.replace(at, 4, bytes);
}

QByteArray cameraBlock(const QByteArray &thumbnail)
{
    // The length is given because the header contains a NUL, at which a plain C string would end.
    // The 8 after it points to the main directory, directly behind the header.
    QByteArray out("II*\0", 4);
    le32(out, 8);
    std::vector<qsizetype> holes;
    QByteArray one;
    le16(one, 1);
    // Holes are recorded in field order: holes[0] belongs to 0x8769, the EXIF directory, and
    // holes[1] to 0x8825, the GPS directory. Each is filled with the block's size just before that
    // directory is appended.
    directory(out, {{0x010F, 2, 8, ascii("Maker X")}, {0x0110, 2, 9, ascii("Model 9Z")}, {0x0112, 3, 1, one},
                    {0x8769, 4, 1, {}}, {0x8825, 4, 1, {}}}, 0, &holes);
    fill(out, holes[0], quint32(out.size()));
    std::vector<qsizetype> none;
    directory(out, {{0x9003, 2, 20, ascii("2020:01:02 03:04:05")}, {0x927C, 7, 24, QByteArray("MAKER-NOTE-PREVIEW-BYTES")}},
              0, &none);
    fill(out, holes[1], quint32(out.size()));
    directory(out, {{0x0001, 2, 2, ascii("N")}, {0x0002, 5, 3, rationals({{52, 1}, {31, 1}, {1234, 100}})}}, 0, &none);
    // The thumbnail's directory, linked from the main one.
    const quint32 second = quint32(out.size());
    // The two directories before this one have no empty values, so `none` is still empty here. It
    // now gets the thumbnail's offset (none[0]) and its length (none[1]).
    directory(out, {{0x0103, 3, 1, QByteArray("\x06\x00", 2)}, {0x0201, 4, 1, {}}, {0x0202, 4, 1, {}}}, 0, &none);
    // Has to come before the thumbnail is appended, while the end of the block is where the
    // thumbnail will start.
    fill(out, none[0], quint32(out.size()));
    fill(out, none[1], quint32(thumbnail.size()));
    out += thumbnail;
    // The main directory's next-directory field: after its 5 entries.
    fill(out, 8 + 2 + 5 * 12, second);
    return out;
}

QByteArray smallJpeg(const QColor &colour)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "jpg", 90);
    return bytes;
}

// What exiftool (an independent reader) finds in a JPEG file.
QJsonObject exiftool(const QByteArray &file)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.jpg"));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    // Closing flushes the bytes to disk before the other process reads them.
    out.close();
    QProcess tool;
    // -j prints JSON, -a keeps duplicate tags, and -G1 puts the exact directory before each name,
    // so that IFD0, IFD1, ExifIFD and GPS tags can be told apart.
    tool.start(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-a"), QStringLiteral("-G1"), path});
    EXPECT_TRUE(tool.waitForFinished(30000));
    const QJsonArray all = QJsonDocument::fromJson(tool.readAllStandardOutput()).array();
    // The JSON is an array with one object per file. Without usable output the result is an empty
    // object, so a caller's checks fail on missing keys.
    return all.isEmpty() ? QJsonObject() : all.first().toObject();
}

TEST(ExifFilterTest, AnExportKeepsTheCameraAndDateAndLosesTheThumbnailAndThePosition)
{
    // The marker text follows the JPEG's own end, so a plain byte search can find a leftover of
    // the thumbnail even where no tag points to it any more.
    const QByteArray thumbnail = smallJpeg(Qt::red) + QByteArray("UNMELTED-THUMBNAIL");
    const QByteArray block = cameraBlock(thumbnail);
    // The unfiltered block is read first as a control: only because the thumbnail and the position
    // show up here does their absence below say something about the filter.
    const QJsonObject original = exiftool(ExifTestFile::insertIntoFile(smallJpeg(Qt::blue), block));
    ASSERT_EQ(original.value("IFD0:Make").toString(), QStringLiteral("Maker X")) << "exiftool reads the test's block";
    ASSERT_TRUE(original.contains("IFD1:ThumbnailImage"));
    ASSERT_TRUE(original.contains("GPS:GPSLatitude"));

    for (const bool keepLocation : {false, true}) {
        SCOPED_TRACE(keepLocation ? "position kept" : "position dropped");
        const QByteArray filtered = ExifFilter::forExport(block, keepLocation);
        ASSERT_FALSE(filtered.isEmpty());
        EXPECT_FALSE(filtered.contains("UNMELTED-THUMBNAIL")) << "no byte of the thumbnail is left";
        EXPECT_FALSE(filtered.contains("MAKER-NOTE-PREVIEW")) << "nor of the maker's note";
        const QJsonObject read = exiftool(ExifTestFile::insertIntoFile(smallJpeg(Qt::blue), filtered));
        EXPECT_EQ(read.value("IFD0:Make").toString(), QStringLiteral("Maker X"));
        EXPECT_EQ(read.value("IFD0:Model").toString(), QStringLiteral("Model 9Z"));
        EXPECT_EQ(read.value("ExifIFD:DateTimeOriginal").toString(), QStringLiteral("2020:01:02 03:04:05"));
        EXPECT_FALSE(read.contains("IFD1:ThumbnailImage"));
        EXPECT_FALSE(read.contains("IFD1:ThumbnailOffset"));
        // Comparing with keepLocation checks both ways at once: the tag must be there when the
        // position is kept and gone when it is dropped.
        EXPECT_EQ(read.contains("GPS:GPSLatitude"), keepLocation);
        EXPECT_EQ(read.contains("GPS:GPSLatitudeRef"), keepLocation);
        if (keepLocation) {
            // Compared with the reading of the original, so the test does not depend on how
            // exiftool formats an angle.
            EXPECT_EQ(read.value("GPS:GPSLatitude").toString(), original.value("GPS:GPSLatitude").toString());
        }
    }
}

TEST(ExifFilterTest, MalformedBlocksGiveNothing)
{
    const QByteArray block = cameraBlock(QByteArray("T"));
    // In turn: nothing at all, a header without a directory offset, an unknown byte-order mark, a
    // directory cut two bytes into its first entry (8 + 2 + 2 = 12), and a big-endian header whose
    // directory offset lies far outside the block.
    for (const QByteArray &bad : {QByteArray(), QByteArray("II*\0", 4), QByteArray("XX*\0\x08\0\0\0", 8),
                                  block.left(12), QByteArray("MM\0*\xff\xff\xff\xff", 8)}) {
        EXPECT_TRUE(ExifFilter::forExport(bad, true).isEmpty()) << bad.toHex().toStdString();
    }
    // Cut anywhere, the filter stays inside the block (the sanitizer build checks) and gives
    // either nothing or a block exiftool reads.
    for (qsizetype cut = 0; cut < block.size(); cut += 7) {
        (void)ExifFilter::forExport(block.left(cut), false);
    }
}

} // namespace
