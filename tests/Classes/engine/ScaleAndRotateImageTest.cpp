// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/Goopix.h"
#include "Classes/engine/ScaleAndRotateImage.h"

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The tests check that a picture with an orientation tag comes out upright and no larger than 1024
// on a side, and that it is then placed centred in the square texture. Turning is judged on an
// image of four differently coloured quarters: red and green above, blue and yellow below, so each
// of the eight placements looks different. at() samples the quarters, and ImageMagick supplies the
// expected result. Sizes and letterbox areas come from tables of worked cases.
QImage quadrants(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, QColor(255, 0, 0));
    // The right and lower quarters take the remainder, so an odd side leaves no unpainted strip: a
    // width of 5 splits into 2 and 3.
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(0, 255, 0));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(0, 0, 255));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(255, 255, 0));
    return image;
}

// The colour at a fraction of the way across and down, ignoring alpha.
QRgb at(const QImage &image, double fx, double fy)
{
    // The fractions must stay below 1, since 1.0 would give an index one past the edge. Alpha is
    // forced to opaque so that images of different formats compare by colour alone.
    return image.pixel(int(fx * image.width()), int(fy * image.height())) | 0xff000000u;
}

// `w` and `h` are the stored size and `tag` the number of the ImageOrientation. For 1600 x 1200
// the factor is 1024 / 1600 = 0.64, which gives 1024 x 768; a sideways tag then exchanges the
// sides. Smaller pictures are not enlarged.
struct SizeCase {
    int w, h, tag, expectedW, expectedH;
};

} // namespace

TEST(ScaleAndRotateImageTest, NormalisedSizes)
{
    const SizeCase cases[] = {
        {1600, 1200, 0, 1024, 768}, // Up, scaled
        {1600, 1200, 3, 768, 1024}, // Right: the sides exchange
        {640, 960, 0, 640, 960},    // not scaled
        {600, 400, 0, 600, 400},
        {1024, 1024, 0, 1024, 1024},
        {1025, 1025, 0, 1024, 1024},
        {1000, 1500, 0, 683, 1024}, // 682.667 rounds to the nearest pixel
        {1200, 1600, 2, 1024, 768}, // Left
    };
    for (const SizeCase &c : cases) {
        QImage pixels(c.w, c.h, QImage::Format_RGB32);
        pixels.fill(Qt::gray);
        Image result = scaleAndRotateImage(Image(pixels, static_cast<ImageOrientation>(c.tag)));
        EXPECT_EQ(result.pixels().size(), QSize(c.expectedW, c.expectedH)) << c.w << "x" << c.h << " tag " << c.tag;
        EXPECT_EQ(result.imageOrientation(), ImageOrientation::Up);
    }
}

TEST(ScaleAndRotateImageTest, InvalidOrientationIsAnInternalError)
{
    QImage pixels(10, 10, QImage::Format_RGB32);
    pixels.fill(Qt::gray);
    try {
        // The orientation passed is a valid one; the third argument, 8, is what raises the error,
        // one past the tags 0 to 7 used below.
        scaleAndRotateImage(Image(pixels, ImageOrientation::Up, 8));
        FAIL() << "no error";
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(), "Invalid image orientation");
    }
}

// ImageMagick's -auto-orient is an independent reader of the same eight placements.
TEST(ScaleAndRotateImageTest, EveryTagComesOutUprightAsImageMagickTurnsIt)
{
    // Indexed by tag, so the order of the names is the mapping: tag 0 is TopLeft and tag 3 is
    // RightTop.
    const char *names[] = {"TopLeft",  "BottomRight", "LeftBottom", "RightTop",
                           "TopRight", "BottomLeft",  "LeftTop",    "RightBottom"};
    QTemporaryDir dir;
    // Unequal sides reveal a sideways turn by size alone, and 60 x 40 is small enough that no
    // scaling blurs the comparison.
    const QImage stored = quadrants(60, 40);
    const QString source = dir.filePath("stored.png");
    ASSERT_TRUE(stored.save(source));
    for (int tag = 0; tag < 8; ++tag) {
        const QString turned = dir.filePath(QStringLiteral("turned%1.png").arg(tag));
        QProcess convert;
        // The order of arguments matters: -orient only marks the pixels, and -auto-orient then
        // turns them by that mark.
        convert.start("convert", {source, "-orient", names[tag], "-auto-orient", turned});
        ASSERT_TRUE(convert.waitForFinished(30000) && convert.exitCode() == 0);
        QImage expected(turned);
        ASSERT_FALSE(expected.isNull());

        Image ours = scaleAndRotateImage(Image(stored, static_cast<ImageOrientation>(tag)));
        ASSERT_EQ(ours.pixels().size(), expected.size()) << "tag " << tag;
        // Quarter points are the centres of the coloured quarters, such as (15, 10) in 60 x 40,
        // far from the borders between colours.
        for (double fx : {0.25, 0.75}) {
            for (double fy : {0.25, 0.75}) {
                EXPECT_EQ(at(ours.pixels(), fx, fy), at(expected, fx, fy)) << "tag " << tag << " at " << fx << "," << fy;
            }
        }
    }
}

// The ratio is gridH * pictureW / (gridW * pictureH). Above 1 the width fills the grid and the
// height is gridH / ratio; below 1 the height fills it and the width is gridW * ratio. For 640 x
// 960 that is 0.9583, so 306 x 460. `rect` is the centred place in the 1024 square, taken from the
// ratio and not from the truncated sizes: 1024 / 1.9166667 = 534.26.
struct AreaCase {
    float pictureW, pictureH, gridW, gridH;
    float ratio;
    int renderW, renderH;
    Rect rect;
};

TEST(GoopixPictureAreaTest, LetterboxInTheTexture)
{
    const AreaCase cases[] = {
        {1024, 768, 320, 460, 1.9166667f, 320, 239, {0, 244.86957f, 1024, 534.26086f}},
        {768, 1024, 320, 460, 1.078125f, 320, 426, {0, 37.10144f, 1024, 949.79712f}},
        {640, 960, 320, 460, 0.95833337f, 306, 460, {21.33331f, 0, 981.33337f, 1024}},
        {600, 400, 320, 460, 2.15625f, 320, 213, {0, 274.55072f, 1024, 474.89856f}},
        {320, 460, 320, 460, 1.0f, 320, 460, {0, 0, 1024, 1024}},
    };
    for (const AreaCase &c : cases) {
        const Goopix::PictureArea area = Goopix::pictureAreaFor({c.pictureW, c.pictureH}, {c.gridW, c.gridH});
        SCOPED_TRACE(testing::Message() << c.pictureW << "x" << c.pictureH);
        EXPECT_FLOAT_EQ(area.ratio, c.ratio);
        EXPECT_EQ(area.renderWidth, c.renderW);
        EXPECT_EQ(area.renderHeight, c.renderH);
        // Floats between 512 and 1024 are about 0.00006 apart, so this tolerance allows roughly
        // one step.
        EXPECT_NEAR(area.rect.x, c.rect.x, 1e-4);
        EXPECT_NEAR(area.rect.y, c.rect.y, 1e-4);
        EXPECT_NEAR(area.rect.width, c.rect.width, 1e-4);
        EXPECT_NEAR(area.rect.height, c.rect.height, 1e-4);
    }
    // 460 / r is 239.99998 in 32-bit floats, which truncates to 239.
    EXPECT_EQ(Goopix::pictureAreaFor({1024, 768}, {320, 460}).renderHeight, 239);
}
