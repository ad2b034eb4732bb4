// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/ExifBlock.h"
#include "ExifTestFile.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks that EXIF blocks can be read from picture files, set upright, and put into JPEG and PNG
// files. Blocks come from a tagged JPEG or a hand-built TIFF, pass through
// ExifBlock::withUprightOrientation(), and are inserted by ExifTestFile into freshly encoded
// pictures. The result is read back by ExifBlock::fromFile(), the exiftool program and Qt's image
// loader, so the code under test is not its own only witness. Malformed blocks have to give an
// empty result.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// ExifTool's own reading of the tags, as an independent check.
QString exiftool(const QByteArray &file, const char *suffix)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.") + QString::fromLatin1(suffix));
    TestPictures::writeFile(path, file);
    QProcess tool;
    tool.start(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-n"), QStringLiteral("-Orientation"),
                                            QStringLiteral("-Make"), path});
    tool.waitForFinished(30000);
    // The options print bare numeric values, one to a line, and simplified() joins them with a
    // space: "1 ABC". If the program cannot run, the result is empty and the comparison fails.
    return QString::fromUtf8(tool.readAllStandardOutput()).simplified();
}

// A little-endian TIFF block with the orientation and one other tag.
QByteArray littleEndianBlock(int orientation)
{
    QByteArray tiff = QByteArray::fromHex("49492a0008000000" "0200"      // header, two entries
                                          "0f01020004000000" "41424300"  // Make "ABC"
                                          "1201030001000000" "00000000"  // Orientation
                                          "00000000");                   // no next IFD
    // The value of the second entry: 8 bytes of header, 2 of count, 12 for the first entry and 8
    // into the second make 30. Little-endian puts the low byte first, so one byte is enough.
    tiff[30] = char(orientation);
    return tiff;
}

TEST(ExifBlockTest, ReadsAndUprightsTheOrientationInBothByteOrders)
{
    const QByteArray big = ExifBlock::fromFile(TestPictures::jpegWithOrientation(TestPictures::quadrants(16, 8), 8));
    const QByteArray little = littleEndianBlock(6);
    for (const QByteArray &block : {big, little}) {
        ASSERT_FALSE(block.isEmpty());
        // The block must not be upright beforehand, or the check for 1 below would prove nothing.
        EXPECT_NE(ExifTestFile::orientation(block), 1);
        const QByteArray upright = ExifBlock::withUprightOrientation(block);
        // An unchanged size means the offsets stored inside the block still hold.
        EXPECT_EQ(upright.size(), block.size());
        EXPECT_EQ(ExifTestFile::orientation(upright), 1);
    }
}

TEST(ExifBlockTest, InsertedBlocksAreReadByExifToolAndTheFileStillDecodes)
{
    const QImage picture = TestPictures::quadrants(32, 24);
    // Starts at 3, so the "1" exiftool reports below comes from the change, while "ABC" shows that
    // the other tag survived it.
    const QByteArray block = ExifBlock::withUprightOrientation(littleEndianBlock(3));
    for (const char *format : {"jpg", "png"}) {
        SCOPED_TRACE(format);
        const QByteArray plain = encoded(picture, format);
        const QByteArray tagged = ExifTestFile::insertIntoFile(plain, block);
        ASSERT_GT(tagged.size(), plain.size());
        EXPECT_EQ(ExifBlock::fromFile(tagged), block);
        EXPECT_EQ(exiftool(tagged, format), QStringLiteral("1 ABC"));
        QImage decoded;
        EXPECT_TRUE(decoded.loadFromData(tagged, format));
        EXPECT_EQ(decoded.size(), picture.size());
    }
}

TEST(ExifBlockTest, MalformedInputIsLeftAlone)
{
    const QByteArray jpeg = encoded(TestPictures::quadrants(8, 8), "jpg");
    // Announces five entries of 12 bytes each but ends after the first two bytes of the first.
    const QByteArray truncatedIfd = QByteArray::fromHex("4d4d002a00000008" "0005" "0112");
    // The offset is the largest signed 32-bit number, so adding to it in 32 bits would overflow.
    const QByteArray badOffset = QByteArray::fromHex("4d4d002a7fffffff");
    struct Case {
        const char *name;
        QByteArray block;
    };
    const Case cases[] = {{"empty", {}}, {"not TIFF", "hello world"}, {"truncated IFD", truncatedIfd},
                          {"offset past the end", badOffset}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 0 means no orientation could be read; the valid values run from 1 to 8.
        EXPECT_EQ(ExifTestFile::orientation(c.block), 0);
        EXPECT_TRUE(ExifBlock::withUprightOrientation(c.block).isEmpty());
    }
    EXPECT_EQ(ExifTestFile::insertIntoFile(jpeg, {}), jpeg);
    EXPECT_EQ(ExifTestFile::insertIntoFile("GIF89a...", littleEndianBlock(1)), QByteArray("GIF89a..."));
    EXPECT_TRUE(ExifBlock::fromFile(jpeg.left(10)).isEmpty());
    // The start of the file and the first segment's marker, then a length of 65535 with a single
    // byte behind it.
    EXPECT_TRUE(ExifBlock::fromFile(QByteArray(jpeg.left(4)) + QByteArray(3, '\xff')).isEmpty());
}

} // namespace
