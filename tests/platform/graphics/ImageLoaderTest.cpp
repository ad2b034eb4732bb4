// SPDX-License-Identifier: GPL-3.0-or-later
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

namespace {

struct ExifCase {
    int exif;
    const char *imageMagickName;
    ImageOrientation expected;
};

class ImageLoaderOrientationTest : public ::testing::TestWithParam<ExifCase> {};

} // namespace

TEST_P(ImageLoaderOrientationTest, ReportsTheTagThatTheExifOrientationNames)
{
    const ExifCase c = GetParam();
    QTemporaryDir dir;
    const QString tagged = dir.filePath("tagged.jpg");
    {
        QFile f(tagged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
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
        for (const QPoint p : {QPoint(c.decoded.width() / 4, c.decoded.height() / 4),
                               QPoint(3 * c.decoded.width() / 4, 3 * c.decoded.height() / 4)}) {
            const QColor a = decoded->pixels().pixelColor(p);
            const QColor b = full.pixelColor(p);
            EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 12);
        }
    }
    EXPECT_EQ(JpegDecoder::scaleFor(8000, 1024), 2);
    EXPECT_EQ(JpegDecoder::scaleFor(8185, 1024), 1) << "8185 / 8 rounds up to 1024";
    EXPECT_EQ(JpegDecoder::scaleFor(8184, 1024), 2);
    EXPECT_EQ(JpegDecoder::scaleFor(4000, 1024), 3);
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
    EXPECT_FALSE(JpegDecoder::decode(bytes.left(600), 3, &error));
    EXPECT_FALSE(error.isEmpty());

    // ImageMagick writes the CMYK file; Qt's reader converts it.
    const QString cmyk = dir.filePath("cmyk.jpg");
    ASSERT_EQ(QProcess::execute("convert", {whole, "-colorspace", "CMYK", cmyk}), 0);
    bool isCmyk = false;
    QFile cmykFile(cmyk);
    ASSERT_TRUE(cmykFile.open(QIODevice::ReadOnly));
    EXPECT_FALSE(JpegDecoder::decode(cmykFile.readAll(), 3, nullptr, &isCmyk));
    EXPECT_TRUE(isCmyk);
    auto opened = ImageLoader::load(cmyk, &error);
    ASSERT_TRUE(opened) << error.toStdString();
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
        QString error;
        EXPECT_FALSE(ImageLoader::load(path, &error)) << bad.name;
        EXPECT_FALSE(error.isEmpty()) << bad.name;
    }
    QString error;
    EXPECT_FALSE(ImageLoader::load(dir.filePath("missing.jpg"), &error));
    EXPECT_TRUE(error.contains("does not exist"));
}
