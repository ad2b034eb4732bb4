// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ResourceIconEngine.h"
#include "platform/ui/ResourceImages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include "SourceTree.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the images and HTML pages in the source tree together with the code that loads images by
// name. The file tests hold the SVG, the plain PNG and the @2x PNG of an image against each other,
// with svgAt drawing the reference and meanDifference measuring the distance. The loader tests
// then request pixmaps and icons at several sizes and ratios and compare them with those same
// files, or with small PNGs saved to a temporary directory when no SVG may be present. The page
// tests search the HTML as plain text. The tests share only helpers and constant tables, so their
// order does not matter.
QString imagesDirectory()
{
    return sourceDirectory() + QStringLiteral("/resources/images");
}

// The images that the screens show by name, with their size in points on the 320 x 480 phone
// screen. Each is drawn as an SVG and rendered to a 1x and a 2x PNG.
const struct {
    const char *name;
    // These must equal the default size of the SVG and the pixel size of the plain PNG; the @2x
    // PNG has twice both.
    int width, height;
} kInterfaceImages[] = {
    {"undo_a.png", 30, 30},
    {"undo_b.png", 30, 30},
    {"undo_c.png", 30, 30},
    {"camera_roll_1b.png", 30, 30},
    {"camera_roll_2b.png", 30, 30},
    {"WaveKnob_on.png", 44, 44},
    {"WaveKnob_off.png", 44, 44},
    {"TurnKnob_on.png", 44, 44},
    {"TurnKnob_off.png", 44, 44},
    {"speed_bar_1.png", 12, 56},
    {"speed_bar_2.png", 12, 56},
    {"speed_bar_3.png", 12, 56},
    {"speed_bar_4.png", 12, 56},
    {"speed_bar_5.png", 12, 56},
    {"speed_bar_6.png", 12, 56},
    {"speed_bar_7.png", 12, 56},
    {"speed_bar_8.png", 12, 56},
    {"photo_button.png", 30, 30},
    {"roll_button.png", 30, 30},
    {"library_button.png", 30, 30},
    {"animation_button.png", 30, 30},
    {"save_button.png", 30, 30},
    {"help_button.png", 30, 30},
    {"toolbar_background.png", 320, 44},
    {"navbar_background.png", 320, 44},
    {"speed_panel.png", 140, 72},
    {"app_icon.png", 64, 64},
};

// QImage's == treats images of different formats as unequal, so both sides are converted before an
// exact comparison. The format has 32 bits a pixel, which also lets meanDifference read scan lines
// as QRgb.
QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Mean absolute difference of the premultiplied channels, 0 (same) to 255.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = argb(a), y = argb(b);
    // Unequal sizes give the largest possible difference, so an upper limit fails, and the loops
    // below never read past the smaller image. Two empty images pass this check and end in 0 / 0,
    // a NaN that fails both the "less than" and the "greater than" expectations.
    if (x.size() != y.size()) {
        return 255;
    }
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            sum += std::abs(qRed(p[column]) - qRed(q[column])) + std::abs(qGreen(p[column]) - qGreen(q[column]))
                + std::abs(qBlue(p[column]) - qBlue(q[column])) + std::abs(qAlpha(p[column]) - qAlpha(q[column]));
        }
    }
    // The mean covers four channels of every pixel, so small local differences weigh little: one
    // channel off by 255 in a single pixel of a 10 x 10 image gives 255 / 400, about 0.64.
    return sum / (4.0 * x.width() * x.height());
}

QImage svgAt(const QString &file, const QSize &pixels)
{
    QSvgRenderer renderer(file);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and whatever the SVG leaves uncovered would keep them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Without a target rectangle the drawing fills the whole image, so the size passed in decides
    // the scale.
    renderer.render(&painter);
    return image;
}

// Rows [top, bottom] that hold any clearly visible pixel.
std::pair<int, int> opaqueRows(const QImage &image)
{
    const QImage x = argb(image);
    // Both stay -1 if no row qualifies.
    int top = -1, bottom = -1;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            // The limit of 128 leaves out faint antialiased edges, which could otherwise move the
            // measured top or bottom by a row.
            if (qAlpha(x.pixel(column, row)) > 128) {
                if (top < 0) {
                    top = row;
                }
                // This is overwritten by each later row that qualifies, so it ends at the lowest
                // one. One pixel settles a row, hence the break.
                bottom = row;
                break;
            }
        }
    }
    return {top, bottom};
}

} // namespace

TEST(ResourceImageFiles, EveryInterfaceImageHasItsSourceAndBothRenders)
{
    const QDir dir(imagesDirectory());
    for (const auto &image : kInterfaceImages) {
        const QString base = QFileInfo(QString::fromLatin1(image.name)).completeBaseName();
        const QSize points(image.width, image.height);
        SCOPED_TRACE(image.name);
        // The assertion ends the test at the first missing SVG, and the trace names the image.
        ASSERT_TRUE(dir.exists(base + QStringLiteral(".svg")));
        EXPECT_EQ(QSvgRenderer(dir.filePath(base + QStringLiteral(".svg"))).defaultSize(), points);
        // The reader takes the size from the file without loading the picture into a QImage. A
        // missing or unreadable file gives an invalid size, which equals no entry of the table.
        EXPECT_EQ(QImageReader(dir.filePath(base + QStringLiteral(".png"))).size(), points);
        EXPECT_EQ(QImageReader(dir.filePath(base + QStringLiteral("@2x.png"))).size(), points * 2);
    }
}

// Catches a PNG left stale after its SVG changed, and SVG features that Qt's renderer lacks
// (its SVG Tiny renderer draws the same sources at scales that have no PNG).
TEST(ResourceImageFiles, PngRendersMatchWhatQtDrawsFromTheSvg)
{
    const QDir dir(imagesDirectory());
    for (const auto &image : kInterfaceImages) {
        const QString base = QFileInfo(QString::fromLatin1(image.name)).completeBaseName();
        SCOPED_TRACE(image.name);
        const QImage png2x(dir.filePath(base + QStringLiteral("@2x.png")));
        // Drawing at the PNG's own pixel size lets the two be compared pixel by pixel without
        // scaling either.
        const QImage drawn = svgAt(dir.filePath(base + QStringLiteral(".svg")), png2x.size());
        EXPECT_LT(meanDifference(png2x, drawn), 3.0);
    }
    // The measure does tell images of one family apart.
    const QImage brushOff(dir.filePath("undo_a@2x.png"));
    // The sibling's SVG is drawn at this PNG's size, so the result comes from the pixels and not
    // from the 255 for unequal sizes. It must exceed 6, twice the 3.0 allowed above, which shows
    // that a swapped image would fail there.
    EXPECT_GT(meanDifference(brushOff, svgAt(dir.filePath("undo_b.svg"), brushOff.size())), 6.0);
    const QImage frame1(dir.filePath("camera_roll_1b@2x.png"));
    EXPECT_GT(meanDifference(frame1, svgAt(dir.filePath("camera_roll_2b.svg"), frame1.size())), 6.0);
    const QImage knobOn(dir.filePath("WaveKnob_on@2x.png"));
    EXPECT_GT(meanDifference(knobOn, svgAt(dir.filePath("WaveKnob_off.svg"), knobOn.size())), 6.0);
}

TEST(ResourceImageFiles, SpeedBarsStandOnOneLineAndRiseInLightingOrder)
{
    // A start beyond any real row lets the first bar pass. Rows count downwards, so a taller bar
    // has a smaller top.
    int previousTop = 1 << 30;
    int bottom = -1;
    for (int bar = 1; bar <= 8; ++bar) {
        const QImage image(imagesDirectory() + QStringLiteral("/speed_bar_%1@2x.png").arg(bar));
        ASSERT_FALSE(image.isNull()) << bar;
        const auto [top, lowest] = opaqueRows(image);
        EXPECT_LT(top, previousTop) << "bar " << bar << " is not taller than the one before";
        // The first bar has nothing to be compared with; from the second on, each must end on the
        // row where the one before it ended.
        if (bottom >= 0) {
            EXPECT_EQ(lowest, bottom) << bar;
        }
        previousTop = top;
        bottom = lowest;
    }
}

TEST(ResourceImageFiles, StartImageIsAColourfulPictureOfTheScreensProportions)
{
    const QImage image(imagesDirectory() + QStringLiteral("/start_image.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(qMax(image.width(), image.height()), 1024);
    // Multiplying crosswise compares the proportions 320 : 460 exactly, without the rounding of a
    // division. An image of 640 x 920 passes, as both products are 294400.
    EXPECT_EQ(image.width() * 460, image.height() * 320);
    EXPECT_FALSE(image.hasAlphaChannel());

    int dark = 0, oddRed = 0;
    QSet<int> hues;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Every second row and column is sampled, about a quarter of the pixels.
    for (int y = 0; y < rgb.height(); y += 2) {
        for (int x = 0; x < rgb.width(); x += 2) {
            const QColor colour = QColor::fromRgb(rgb.pixel(x, y));
            dark += colour.value() < 24;
            // Smooth shading gives odd and even reds in similar numbers, while a picture of few
            // flat colours can easily lack one kind.
            oddRed += colour.red() & 1;
            // Greys have a hue of -1 and near-greys an unstable one, so only saturated and fairly
            // bright samples count. Dividing by 30 gives twelve bands, 0 to 11.
            if (colour.hsvSaturation() > 80 && colour.value() > 80) {
                hues.insert(colour.hsvHue() / 30);
            }
        }
    }
    // For 640 x 920 this is 147200 samples, so fewer than 7360 may be dark and more than 36800
    // must have an odd red.
    const int samples = (rgb.width() / 2) * (rgb.height() / 2);
    EXPECT_LT(dark, samples / 20);
    EXPECT_GT(oddRed, samples / 4);
    EXPECT_GE(hues.size(), 8) << "hue bands";
}

TEST(ResourceImages, BaseNameAndPath)
{
    // All five spellings must lead to one image: folder, suffix in either case and @2x are
    // dropped.
    for (const char *name : {"undo_a.png", "undo_a", "undo_a@2x.png", "undo_a.svg", "images/undo_a.PNG"}) {
        EXPECT_EQ(ResourceImages::baseName(QString::fromLatin1(name)), QStringLiteral("undo_a")) << name;
    }
    EXPECT_EQ(ResourceImages::path("start_image.png", imagesDirectory()), imagesDirectory() + "/start_image.png");
    EXPECT_TRUE(ResourceImages::path("no_such_image.png", imagesDirectory()).isEmpty());
    EXPECT_EQ(ResourceImages::pointSize("WaveKnob_on.png", imagesDirectory()), QSize(44, 44));
    EXPECT_FALSE(ResourceImages::pointSize("no_such_image", imagesDirectory()).isValid());
}

TEST(ResourceImages, PixmapHasItsPointSizeAtEveryRatio)
{
    const struct {
        const char *name;
        qreal ratio;
        QSize pixels;
    } cases[] = {
        {"undo_a.png", 1.0, {30, 30}},
        {"undo_a", 2.0, {60, 60}},
        {"undo_a@2x.png", 1.5, {45, 45}},
        {"undo_b.png", 1.25, {38, 38}},
        {"WaveKnob_on.png", 3.0, {132, 132}},
        {"speed_bar_8.png", 2.0, {24, 112}},
        {"toolbar_background.png", 2.5, {800, 110}},
        {"undo_c.png", 0.0, {30, 30}},   // no ratio known: 1
    };
    for (const auto &c : cases) {
        const QPixmap pixmap = ResourceImages::pixmap(QString::fromLatin1(c.name), c.ratio, imagesDirectory());
        const qreal ratio = c.ratio > 0 ? c.ratio : 1.0;
        ASSERT_FALSE(pixmap.isNull()) << c.name;
        // QPixmap::size counts device pixels, so it is the point size times the ratio, rounded: 30
        // at 1.25 is 37.5 and becomes 38.
        EXPECT_EQ(pixmap.size(), c.pixels) << c.name << " at " << c.ratio;
        EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), ratio) << c.name;
    }
    EXPECT_TRUE(ResourceImages::pixmap("no_such_image.png", 2.0, imagesDirectory()).isNull());
}

TEST(ResourceImages, WholeRatiosUseTheRenderedPngsAndOthersTheSvg)
{
    const QString dir = imagesDirectory();
    const QImage png1x(dir + "/TurnKnob_on.png");
    const QImage png2x(dir + "/TurnKnob_on@2x.png");
    // Exact equality is asked here, not a small difference, to show that the pixels come from the
    // PNG; Qt's own drawing of the SVG is only held to be close to it.
    EXPECT_EQ(argb(ResourceImages::pixmap("TurnKnob_on.png", 1.0, dir).toImage()), argb(png1x));
    EXPECT_EQ(argb(ResourceImages::pixmap("TurnKnob_on.png", 2.0, dir).toImage()), argb(png2x));

    // At 1.5 the SVG is drawn at 66 pixels rather than the 2x PNG being scaled down.
    const QImage drawn = ResourceImages::pixmap("TurnKnob_on.png", 1.5, dir).toImage();
    EXPECT_EQ(argb(drawn), argb(svgAt(dir + "/TurnKnob_on.svg", QSize(66, 66))));
    // Both routes must still look alike, so that an image does not change its appearance between
    // whole and fractional ratios.
    EXPECT_LT(meanDifference(drawn, png2x.scaled(66, 66, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)), 4.0);
}

TEST(ResourceImages, ImagesWithoutSvgUseTheNearestPng)
{
    // The directory holds no SVG, which leaves the PNGs as the only source. Red marks the plain
    // ones and blue the @2x ones, so a colour tells which file was used.
    QTemporaryDir dir;
    QImage small(10, 10, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::red);
    QImage big(20, 20, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::blue);
    ASSERT_TRUE(small.save(dir.filePath("both.png")));
    ASSERT_TRUE(big.save(dir.filePath("both@2x.png")));
    ASSERT_TRUE(small.save(dir.filePath("single.png")));
    ASSERT_TRUE(big.save(dir.filePath("double@2x.png")));

    const struct {
        const char *name;
        qreal ratio;
        QSize pixels;
        qreal pixmapRatio;
    } cases[] = {
        {"both", 1.0, {10, 10}, 1.0},
        {"both", 1.5, {20, 20}, 2.0},
        {"both", 3.0, {20, 20}, 2.0},
        {"both", 0.5, {10, 10}, 1.0},
        {"single", 2.0, {10, 10}, 1.0},
        {"double", 1.0, {20, 20}, 2.0},
    };
    // The pixmap keeps the PNG's pixels and carries the PNG's ratio, not the one asked for. "both"
    // at 1.5 gives 20 pixels at ratio 2, which is still 10 points, so the layout keeps its size.
    for (const auto &c : cases) {
        const QPixmap pixmap = ResourceImages::pixmap(QString::fromLatin1(c.name), c.ratio, dir.path());
        EXPECT_EQ(pixmap.size(), c.pixels) << c.name << " at " << c.ratio;
        EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), c.pixmapRatio) << c.name << " at " << c.ratio;
    }
    // Only an @2x file exists here, so its 20 pixels are halved to points.
    EXPECT_EQ(ResourceImages::pointSize("double", dir.path()), QSize(10, 10));

    // Stretched to a size of its own, a PNG is scaled to the device pixels.
    const QPixmap stretched = ResourceImages::pixmap("both", QSize(30, 5), 2.0, dir.path());
    // 30 x 5 points at ratio 2 are 60 x 10 pixels. The blue in the middle shows that the @2x file
    // was the one stretched.
    EXPECT_EQ(stretched.size(), QSize(60, 10));
    EXPECT_EQ(stretched.toImage().pixelColor(30, 5), QColor(Qt::blue));
}

TEST(ResourceImages, StretchedBackgroundCoversTheWholeBar)
{
    // The bar in landscape: 460 points wide.
    const QPixmap bar = ResourceImages::pixmap("toolbar_background.png", QSize(460, 44), 2.0, imagesDirectory());
    ASSERT_EQ(bar.size(), QSize(920, 88));
    EXPECT_DOUBLE_EQ(bar.devicePixelRatio(), 2.0);
    const QImage image = bar.toImage();
    // The columns are the first, the middle and the last of 920. A background left at its own 320
    // points would cover only 640 pixels and leave column 919 empty.
    for (int x : {0, 460, 919}) {
        EXPECT_GT(image.pixelColor(x, 44).alpha(), 200) << x;
        EXPECT_GT(image.pixelColor(x, 87).alpha(), 200) << x;
    }
    // A default QSize is invalid and must give a null pixmap even though the image exists.
    EXPECT_TRUE(ResourceImages::pixmap("toolbar_background.png", QSize(), 2.0, imagesDirectory()).isNull());
}

TEST(ResourceImages, IconOffersCrispImagesForEachRatio)
{
    const QIcon icon = ResourceImages::icon("photo_button.png", imagesDirectory());
    ASSERT_FALSE(icon.isNull());
    const QImage png2x(imagesDirectory() + "/photo_button@2x.png");
    // The size is in points and the ratio is passed apart, so 30 points at 2 must give the 60
    // pixels of the @2x file unchanged.
    const QPixmap atTwo = icon.pixmap(QSize(30, 30), 2.0);
    EXPECT_EQ(atTwo.size(), QSize(60, 60));
    EXPECT_EQ(argb(atTwo.toImage()), argb(png2x));
    EXPECT_EQ(icon.pixmap(QSize(30, 30), 3.0).size(), QSize(90, 90));
    EXPECT_TRUE(ResourceImages::icon("no_such_image", imagesDirectory()).isNull());
}

TEST(ResourceImages, AnIconMakesTheImageOfARatioOnlyWhenShownAtIt)
{
    // QIcon takes ownership of the engine, so it must not be deleted here. The pointer stays
    // usable for looking inside as long as the icon lives.
    auto *engine = new ResourceIconEngine(QStringLiteral("photo_button.png"), imagesDirectory(), true);
    const QIcon icon(engine);
    EXPECT_TRUE(engine->madeRatios().isEmpty());
    struct Step {
        qreal ratio;
        QList<int> made;
    };
    // The steps share one icon, so the lists build up. 1.5 is rounded up to 2, which has already
    // been made, and the list stays at 1 and 2.
    for (const Step &step : {Step{1.0, {1}}, Step{2.0, {1, 2}}, Step{1.5, {1, 2}}, Step{3.0, {1, 2, 3}}}) {
        const QPixmap shown = icon.pixmap(QSize(30, 30), step.ratio);
        EXPECT_EQ(engine->madeRatios(), step.made) << step.ratio;
        // What is shown is the image made for that ratio, as the icon would have held it.
        const int ratio = static_cast<int>(std::ceil(step.ratio));
        // For 1.5 the ceiling is 2, not the ratio shown, so only whole ratios are compared pixel
        // by pixel.
        if (ratio == step.ratio) {
            EXPECT_EQ(argb(shown.toImage()),
                      argb(ResourceImages::pixmap("photo_button.png", ratio, imagesDirectory()).toImage()))
                << step.ratio;
        }
    }
    // A disabled control shows the image greyed, not the same pixels.
    EXPECT_NE(argb(icon.pixmap(QSize(30, 30), 1.0, QIcon::Disabled).toImage()),
              argb(icon.pixmap(QSize(30, 30), 1.0).toImage()));
}

namespace {

QString pagesDirectory()
{
    return sourceDirectory() + QStringLiteral("/resources/pages");
}

QString readText(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives a null string, so callers notice it as empty text.
    // Decoding as UTF-8 keeps the arrows and the minus sign searchable.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const char *const kPages[] = {"LoadingScreen.html", "HelpScreen.html", "HelpScreen_de.html"};

} // namespace

// A renamed image or style sheet would leave a hole in the page without any error.
TEST(ResourcePages, EveryLinkOfThePagesResolves)
{
    // The capture is the text between double quotes; an empty value does not match.
    static const QRegularExpression link(QStringLiteral(R"re((?:src|href)="([^"]+)")re"));
    for (const char *page : kPages) {
        SCOPED_TRACE(page);
        const QString text = readText(pagesDirectory() + u'/' + QLatin1String(page));
        // A page without text has no links, and the loop below would pass without checking
        // anything.
        ASSERT_FALSE(text.isEmpty());
        auto matches = link.globalMatch(text);
        while (matches.hasNext()) {
            const QString target = matches.next().captured(1);
            // A link within the page needs an element with that id in the same text: "#keys" looks
            // for id="keys".
            if (target.startsWith(u'#')) {
                EXPECT_TRUE(text.contains(QStringLiteral("id=\"%1\"").arg(target.mid(1)))) << target.toStdString();
            } else {
                // A colon would mean a scheme such as https:, while the pages may only refer to
                // files by paths relative to their own directory.
                EXPECT_FALSE(target.contains(u':')) << "not a page resource: " << target.toStdString();
                EXPECT_TRUE(QFileInfo::exists(pagesDirectory() + u'/' + target)) << target.toStdString();
            }
        }
    }
}

TEST(ResourcePages, HelpNamesEveryShortcut)
{
    // The labels are compared as characters, so a page must contain the arrow itself and not an
    // HTML entity for it. The minus is the typographic sign, not the hyphen of the keyboard. Both
    // languages must use the same labels.
    const char *const keys[] = {"W", "L", "A", "U", "K", "B", "O", "R", "C", "S", "Q", ",", "+", "−",
                                "F1", "Esc", "←", "→", "↑", "↓"};
    for (const char *page : {"HelpScreen.html", "HelpScreen_de.html"}) {
        const QString text = readText(pagesDirectory() + u'/' + QLatin1String(page));
        for (const char *key : keys) {
            // The search includes the kbd tags, so a letter such as "A" in running text does not
            // count as its shortcut.
            EXPECT_TRUE(text.contains(QStringLiteral("<kbd>%1</kbd>").arg(QString::fromUtf8(key)))) << page << ": " << key;
        }
    }
}
