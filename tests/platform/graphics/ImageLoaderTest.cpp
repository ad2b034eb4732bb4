// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/ImageLimits.h"
#include "platform/graphics/ImageLoader.h"
#include "platform/graphics/JpegDecoder.h"

#include "TestPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

#include <sys/stat.h>

namespace {

// One row of the orientation table: the number written into the file, the name ImageMagick prints
// for it, and the value the loader must report.
struct ExifCase {
    int exif;
    // These names say where the stored picture's first row and first column belong: RightTop means
    // that the first row is the right side and the first column the top.
    const char *imageMagickName;
    ImageOrientation expected;
};

class ImageLoaderOrientationTest : public ::testing::TestWithParam<ExifCase> {};

} // namespace

// Runs once for each row of the table. The file is checked with ImageMagick before the loader sees
// it, so a wrongly written tag is not mistaken for a loader error.
TEST_P(ImageLoaderOrientationTest, ReportsTheTagThatTheExifOrientationNames)
{
    const ExifCase c = GetParam();
    QTemporaryDir dir;
    const QString tagged = dir.filePath("tagged.jpg");
    {
        // The inner scope closes the file at its end, so the whole picture is on disk before
        // identify and the loader open it.
        QFile f(tagged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The sides differ on purpose: a loader that turned the pixels for values 5 to 8 would
        // return 32 × 64, which the size check below would catch.
        f.write(TestPictures::jpegWithOrientation(TestPictures::quadrants(64, 32), c.exif));
    }
    // ImageMagick, reading the same file, must agree on the tag.
    QProcess identify;
    identify.start(QStringLiteral("identify"), {"-format", "%[orientation]", tagged});
    ASSERT_TRUE(identify.waitForFinished(30000));
    EXPECT_EQ(identify.readAllStandardOutput().trimmed().toStdString(), std::string(c.imageMagickName));

    QString error;
    auto image = ImageLoader::load(tagged, &error);
    ASSERT_TRUE(image) << error.toStdString();
    EXPECT_EQ(image->imageOrientation(), c.expected);
    // The enum's numeric value doubles as the tag handed on, so renumbering ImageOrientation would
    // break this.
    EXPECT_EQ(image->orientationTag(), static_cast<int>(c.expected));
    EXPECT_EQ(image->pixels().size(), QSize(64, 32)) << "the stored pixels are not turned";
    EXPECT_EQ(ImageLoader::orientationForExif(c.exif), c.expected);
}

INSTANTIATE_TEST_SUITE_P(AllEight, ImageLoaderOrientationTest,
                         ::testing::Values(ExifCase{1, "TopLeft", ImageOrientation::Up},
                                           ExifCase{2, "TopRight", ImageOrientation::UpMirrored},
                                           ExifCase{3, "BottomRight", ImageOrientation::Down},
                                           ExifCase{4, "BottomLeft", ImageOrientation::DownMirrored},
                                           ExifCase{5, "LeftTop", ImageOrientation::LeftMirrored},
                                           ExifCase{6, "RightTop", ImageOrientation::Right},
                                           ExifCase{7, "RightBottom", ImageOrientation::RightMirrored},
                                           ExifCase{8, "LeftBottom", ImageOrientation::Left}));

TEST(ImageLoaderTest, ReadsPngAndOtherFormatsUpright)
{
    QTemporaryDir dir;
    for (const char *format : {"png", "bmp", "gif", "webp"}) {
        const QString path = dir.filePath(QStringLiteral("p.%1").arg(format));
        // save() returns false when Qt has no writer for the format; such a format is passed over.
        if (!TestPictures::quadrants(40, 30).save(path, format)) {
            continue; // not every Qt build writes every format
        }
        auto image = ImageLoader::load(path);
        ASSERT_TRUE(image) << format;
        EXPECT_EQ(image->imageOrientation(), ImageOrientation::Up) << format;
        EXPECT_EQ(image->pixels().size(), QSize(40, 30)) << format;
    }
}

TEST(ImageLoaderTest, DecodesLargeJpegsAtAReducedSizeThatStillCoversTheNormalisedSide)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.jpg");
    ASSERT_TRUE(TestPictures::quadrants(4200, 3000).save(path, "jpg", 90));
    auto image = ImageLoader::load(path);
    ASSERT_TRUE(image);
    // 4200 × 2/8 = 1050 >= 1024, while 1/8 would give 525.
    EXPECT_EQ(image->pixels().size(), QSize(1050, 750));

    // The smallest eighth that covers 1024, with libjpeg's rounding up of each side.
    struct Case {
        QSize stored;
        QSize decoded;
    };
    // The longer side decides the scale. For 4000 × 3000, 2/8 gives only 1000, so 3/8 is used:
    // 1500 × 1125. For 2000 × 1500, 5/8 gives 1250 and 937.5, rounded up to 938. For 1100 × 700,
    // 7/8 gives 963, so the picture stays whole. The portrait case shows that height counts as
    // well as width.
    for (const Case c : {Case{{4000, 3000}, {1500, 1125}}, Case{{2000, 1500}, {1250, 938}},
                         Case{{3000, 4000}, {1125, 1500}}, Case{{1100, 700}, {1100, 700}}}) {
        SCOPED_TRACE(testing::Message() << c.stored.width() << "x" << c.stored.height());
        const QString file = dir.filePath("case.jpg");
        QImage picture = TestPictures::quadrants(c.stored.width(), c.stored.height());
        ASSERT_TRUE(picture.save(file, "jpg", 90));
        auto decoded = ImageLoader::load(file);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixels().size(), c.decoded);
        // The same picture as Qt's full decode, scaled: the quadrants' colours in their places.
        const QImage full = QImage(file).scaled(c.decoded);
        // The middles of the top left and bottom right quadrants, far from the edges where the two
        // ways of scaling would blend colours differently.
        for (const QPoint p : {QPoint(c.decoded.width() / 4, c.decoded.height() / 4),
                               QPoint(3 * c.decoded.width() / 4, 3 * c.decoded.height() / 4)}) {
            const QColor a = decoded->pixels().pixelColor(p);
            const QColor b = full.pixelColor(p);
            // The three channel differences are summed. A total of 12 leaves room for rounding in
            // two decoding paths but not for a quadrant of another colour.
            EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 12);
        }
    }
    // The result is the number of eighths. 8000 / 8 is 1000, short of 1024, so two eighths are
    // needed.
    EXPECT_EQ(JpegDecoder::scaleFor(8000, 1024), 2);
    EXPECT_EQ(JpegDecoder::scaleFor(8185, 1024), 1) << "8185 / 8 rounds up to 1024";
    // One pixel less than the case above tips the choice: 8184 / 8 is exactly 1023.
    EXPECT_EQ(JpegDecoder::scaleFor(8184, 1024), 2);
    EXPECT_EQ(JpegDecoder::scaleFor(4000, 1024), 3);
    // A picture already smaller than the wanted side is decoded whole, at 8/8; it is never
    // enlarged.
    EXPECT_EQ(JpegDecoder::scaleFor(1023, 1024), 8);
}

TEST(ImageLoaderTest, AReducedJpegThatIsCutShortIsRefusedAndACmykOneStillOpens)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath("whole.jpg");
    ASSERT_TRUE(TestPictures::quadrants(3000, 2000).save(whole, "jpg", 90));
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QString error;
    // The first 600 bytes are only a fragment of the file. The decoder has to return nothing and
    // also fill in the error, rather than hand back a partly filled picture.
    EXPECT_FALSE(JpegDecoder::decode(bytes.left(600), 3, &error));
    EXPECT_FALSE(error.isEmpty());

    // ImageMagick writes the CMYK file; Qt's reader converts it.
    const QString cmyk = dir.filePath("cmyk.jpg");
    // An exit code other than 0 stops the test here, since without the converted file the checks
    // below would mean nothing.
    ASSERT_EQ(QProcess::execute("convert", {whole, "-colorspace", "CMYK", cmyk}), 0);
    bool isCmyk = false;
    QFile cmykFile(cmyk);
    ASSERT_TRUE(cmykFile.open(QIODevice::ReadOnly));
    // The decoder does not take CMYK itself, but reports it through a flag of its own, which tells
    // this refusal from a damaged file. The error pointer may be null.
    EXPECT_FALSE(JpegDecoder::decode(cmykFile.readAll(), 3, nullptr, &isCmyk));
    EXPECT_TRUE(isCmyk);
    auto opened = ImageLoader::load(cmyk, &error);
    ASSERT_TRUE(opened) << error.toStdString();
    // The other reader's result is reduced like the rest: 3000 × 3/8 = 1125 and 2000 × 3/8 = 750.
    EXPECT_EQ(opened->pixels().size(), QSize(1125, 750));
}

TEST(ImageLoaderTest, RefusesWhatIsNotAPictureWithAClearMessage)
{
    QTemporaryDir dir;
    struct Bad {
        const char *name;
        QByteArray bytes;
    };
    QByteArray jpeg;
    {
        QImage image = TestPictures::quadrants(300, 200);
        QFile f(dir.filePath("whole.jpg"));
        ASSERT_TRUE(image.save(&f, "jpg"));
        // QImage::save opened the file for writing, so it has to be closed before it can be opened
        // again for reading.
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        jpeg = f.readAll();
    }
    // A PNG header that claims 60000 × 60000 pixels: far past the pixel budget.
    QByteArray hugePng = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"
                                             "0000ea600000ea600806000000");
    const Bad cases[] = {
        {"text.jpg", QByteArray("this is not a picture")},
        {"empty.png", QByteArray()},
        {"truncated.jpg", jpeg.left(20)},
        {"huge.png", hugePng},
    };
    for (const Bad &bad : cases) {
        const QString path = dir.filePath(bad.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bad.bytes);
        f.close();
        // Declared afresh for each case, so that a message from the previous one cannot satisfy
        // the check below.
        QString error;
        EXPECT_FALSE(ImageLoader::load(path, &error)) << bad.name;
        EXPECT_FALSE(error.isEmpty()) << bad.name;
    }
    QString error;
    EXPECT_FALSE(ImageLoader::load(dir.filePath("missing.jpg"), &error));
    EXPECT_TRUE(error.contains("does not exist"));
}

namespace {

// The CRC-32 that PNG puts after each chunk, worked out bit by bit: it starts with all bits set,
// takes each byte in at the low end, and is inverted at the end.
std::uint32_t crc32(const QByteArray &bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // char may be signed. Without the cast a byte such as 0x89 would widen to 0xFFFFFF89 and
        // disturb the upper 24 bits.
        crc ^= static_cast<std::uint8_t>(byte);
        for (int k = 0; k < 8; ++k) {
            // 0 minus the low bit is all ones when that bit is set and zero otherwise, so the
            // polynomial is applied only for a 1 shifted out, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// PNG stores its integers with the highest byte first: 13 becomes 00 00 00 0d. The explicit length
// keeps the zero bytes.
QByteArray bigEndian(std::uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// A PNG file that is its header and an empty data chunk: enough to ask for its size, nothing to
// decode.
QByteArray pngHeader(std::uint32_t width, std::uint32_t height)
{
    // The chunk's name is kept together with its data because the checksum covers both. The data
    // is 4 + 4 + 5 = 13 bytes, the length written in front of it below.
    const QByteArray ihdr = "IHDR" + bigEndian(width) + bigEndian(height) + QByteArray("\x01\x00\x00\x00\x00", 5);
    const QByteArray idat = "IDAT" + QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    // Each chunk is its length, its name and data, and its checksum. The length counts the data
    // alone, so IEND has length 0 yet still has a checksum, that of its name.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + ihdr + bigEndian(crc32(ihdr)) + bigEndian(8) + idat
        + bigEndian(crc32(idat)) + bigEndian(0) + "IEND" + bigEndian(crc32("IEND"));
}

} // namespace

// Sizes that cannot be melted are refused with a message that says why, from the header alone;
// the melt is then left as it is. An 11000 × 11000 picture is never decoded.
TEST(ImageLoaderTest, PicturesTooSmallTooNarrowOrTooLargeAreRefusedFromTheirHeader)
{
    QTemporaryDir dir;
    struct Case {
        int width;
        int height;
        const char *message; // empty: opened
    };
    // The sizes lie on both sides of the bounds: 3 × 3 is refused and 4 × 4 opens; 256 × 4 is 64
    // to 1 and opens, while 10 × 650 is 65 to 1 and is refused. The short sides of 4 are tried
    // both as width and as height.
    const Case cases[] = {
        {1, 1, "too small to melt (1 × 1 pixels)"},
        {2, 1, "too small to melt (2 × 1 pixels)"},
        {1, 2, "too small to melt (1 × 2 pixels)"},
        {3, 3, "too small to melt"},
        {2000, 1, "too narrow to melt (2000 × 1 pixels)"},
        {10, 650, "too narrow to melt"},
        {4, 4, ""},
        {256, 4, ""},
        {4, 256, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const QString path = dir.filePath(QStringLiteral("p%1x%2.png").arg(c.width).arg(c.height));
        QString error;
        // An empty message has the NUL as its first character. Refused sizes need only a header,
        // while those that open need a real picture with pixels to decode.
        if (*c.message) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(pngHeader(c.width, c.height));
            f.close();
            EXPECT_FALSE(ImageLoader::load(path, &error));
            // The messages contain a × sign, so they have to be read as UTF-8.
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("p%1x%2.png").arg(c.width).arg(c.height)));
            // The same bytes are refused when only their size is asked for, without a file; the
            // error pointer is left out here.
            EXPECT_FALSE(ImageLoader::headerSize(pngHeader(c.width, c.height)));
        } else {
            QImage picture(c.width, c.height, QImage::Format_RGB32);
            picture.fill(QColor(201, 61, 31));
            ASSERT_TRUE(picture.save(path));
            const auto image = ImageLoader::load(path, &error);
            ASSERT_TRUE(image) << error.toStdString();
            EXPECT_EQ(image->pixels().size(), QSize(c.width, c.height));
        }
    }
}

// A small real JPEG whose frame header claims another size: enough to ask for its size.
QByteArray jpegHeader(int width, int height)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(201, 61, 31));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    // FF C0 starts the frame header of a baseline JPEG, the kind Qt writes by default. After the
    // 2-byte marker come 2 bytes of length and 1 of precision, which puts the height at +5 and the
    // width at +7.
    const qsizetype sof = bytes.indexOf(QByteArray("\xff\xc0", 2));
    // Both sides are 16-bit numbers with the high byte first: a height of 300 is written as 01 2c.
    // Larger values than 65535 would lose their upper bits.
    bytes[sof + 5] = char(height >> 8);
    bytes[sof + 6] = char(height);
    bytes[sof + 7] = char(width >> 8);
    bytes[sof + 8] = char(width);
    return bytes;
}

// One limit for every format, on the file's own pixels, and the message names it: a JPEG that
// would decode small is refused at the same size as a PNG that decodes whole.
TEST(ImageLoaderTest, EveryFormatOpensUpToTheSameNumberOfPixels)
{
    const qint64 limit = ImageLimits::maxPixels();
    EXPECT_GE(ImageLimits::allocationLimitMB(), ImageLimits::kFloorMB);
    EXPECT_LE(ImageLimits::allocationLimitMB(), ImageLimits::kCapMB);
    // A decoded pixel takes four bytes. An allocation limit of 256 MB, for example, would allow
    // 67,108,864 pixels, a square of 8192.
    EXPECT_EQ(limit, qint64(ImageLimits::allocationLimitMB()) * 1024 * 1024 / 4);
    // The largest square within the limit, and one a row taller.
    int side = 1;
    // Multiplied as 64-bit numbers, because a square with a side above 46340 no longer fits an
    // int.
    while (qint64(side + 1) * (side + 1) <= limit) {
        ++side;
    }
    // Whole megapixels, rounded down by the integer division: 67,108,864 pixels would be named as
    // 67.
    const QString named = QStringLiteral("Goopix opens pictures of up to %1 megapixels").arg(limit / 1'000'000);
    QTemporaryDir dir;
    for (const char *format : {"png", "jpg"}) {
        SCOPED_TRACE(format);
        auto header = [&](int w, int h) { return *format == 'p' ? pngHeader(w, h) : jpegHeader(w, h); };
        // Only the size is asked for at the limit itself. Loading such a file would need a picture
        // of that size behind the header.
        EXPECT_TRUE(ImageLoader::headerSize(header(side, side)));
        QString error;
        EXPECT_FALSE(ImageLoader::headerSize(header(side, side + 1), &error));
        const QString path = dir.filePath(QStringLiteral("big.%1").arg(QLatin1String(format)));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One more row takes the picture over the limit, as side is the largest value whose square
        // still fits. With a side of 8192, that is 8192 × 8193.
        f.write(header(side, side + 1));
        f.close();
        EXPECT_FALSE(ImageLoader::load(path, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("too large to open (%1 × %2 pixels").arg(side).arg(side + 1)))
            << error.toStdString();
        EXPECT_TRUE(error.contains(named)) << error.toStdString();
    }
}

// What is not a picture file says what it is, and a pipe or a device is never opened.
TEST(ImageLoaderTest, AFolderAPipeOrADeviceSaysWhatItIs)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.png");
    // Opening a pipe for reading waits until somebody writes to it, and nobody does here. A loader
    // that opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Case {
        QString path;
        const char *message;
    };
    // /dev/zero would give bytes without end, so it too has to be recognised by its file type and
    // not by reading it.
    const Case cases[] = {
        {dir.path(), "is a folder, not a picture"},
        {pipe, "is not a picture file but a device or a pipe"},
        {QStringLiteral("/dev/zero"), "is not a picture file but a device or a pipe"},
        {dir.filePath("missing.png"), "does not exist"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(ImageLoader::load(c.path, &error)) << c.path.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
    }
}
