// SPDX-License-Identifier: GPL-3.0-or-later
#include "EAGLViewFixture.h"

TEST_F(EAGLViewTest, CaptureCropsTheBlackBarsOfALandscapePicture)
{
    view->layoutSubviews();
    engineFor(solid(1024, 768, QColor(201, 101, 51)));
    auto image = view->getUIImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 320);
    EXPECT_NEAR(image->height(), 239, 2);
    EXPECT_EQ(image->pixelColor(160, image->height() / 2), QColor(201, 101, 51));
    EXPECT_FALSE(image->hasAlphaChannel());
}

TEST_F(EAGLViewTest, CaptureKeepsTheTopRowsOrderAndReadsOnlyTheLowBitOfRed)
{
    view->layoutSubviews();
    struct Band {
        int red;
        bool content;
    };
    for (const Band band : {Band{255, true}, Band{254, false}}) {
        SCOPED_TRACE(band.red);
        QImage picture = solid(320, 460, Qt::black);
        QPainter(&picture).fillRect(0, 0, 320, 40, QColor(band.red, band.red, band.red));
        // A blue mark in the band's top-left corner shows that the first row is the top.
        QPainter(&picture).fillRect(0, 0, 40, 10, QColor(band.red, 0, 200));
        engineFor(picture);
        auto image = view->getUIImage();
        if (!band.content) {
            EXPECT_FALSE(image) << "even red everywhere: no content";
            continue;
        }
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 320);
        EXPECT_NEAR(image->height(), 40, 2);
        EXPECT_EQ(image->pixelColor(5, 2), QColor(255, 0, 200));
        EXPECT_EQ(image->pixelColor(200, 30), QColor(255, 255, 255));
    }
}

TEST_F(EAGLViewTest, AnAllBlackFrameCapturesNothingAndSavesNothing)
{
    view->layoutSubviews();
    engineFor(solid(320, 460, Qt::black));
    EXPECT_FALSE(view->getUIImage());
    EXPECT_FALSE(view->pushedSave());
    EXPECT_TRUE(QDir(documents.album()).entryList(QDir::Files).isEmpty());
}

TEST_F(EAGLViewTest, SavesToTheAlbumWithoutOverwriting)
{
    view->layoutSubviews();
    engineFor(solid(320, 460, QColor(201, 101, 51)));
    auto first = view->pushedSave();
    auto second = view->pushedSave();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->endsWith(".png"));
    EXPECT_EQ(QDir(documents.album()).entryList(QDir::Files).size(), 2);
    QImage saved(*first);
    EXPECT_EQ(saved.size(), QSize(320, 460));
    EXPECT_EQ(saved.pixelColor(100, 100), QColor(201, 101, 51));
}

TEST_F(EAGLViewTest, CaptureOfTheTurnedViewIsLandscape)
{
    // Four quadrants (each red value odd, so that every one counts as picture) show whether the
    // turned capture comes out upright, unmirrored and whole.
    const QColor topLeft(201, 41, 41), topRight(41, 201, 41), bottomLeft(41, 41, 201), bottomRight(201, 201, 41);
    QImage picture(460, 320, QImage::Format_RGB32);
    QPainter paint(&picture);
    paint.fillRect(0, 0, 230, 160, topLeft);
    paint.fillRect(230, 0, 230, 160, topRight);
    paint.fillRect(0, 160, 230, 160, bottomLeft);
    paint.fillRect(230, 160, 230, 160, bottomRight);
    paint.end();
    view->layoutSubviews();
    engineFor(picture);
    view->resize(460, 320);
    view->orientationChanged();
    auto image = view->getUIImage();
    ASSERT_TRUE(image);
    ASSERT_NEAR(image->width(), 460, 2);
    ASSERT_NEAR(image->height(), 320, 2);
    // Every sampled pixel away from the seams shows its own quadrant's colour.
    int wrong = 0;
    for (int y = 4; y < image->height() - 4; y += 9) {
        for (int x = 4; x < image->width() - 4; x += 9) {
            const double fx = double(x) / image->width(), fy = double(y) / image->height();
            if (std::abs(fx - 0.5) < 0.02 || std::abs(fy - 0.5) < 0.03) {
                continue;
            }
            const QColor expected = fy < 0.5 ? (fx < 0.5 ? topLeft : topRight) : (fx < 0.5 ? bottomLeft : bottomRight);
            const QColor seen = image->pixelColor(x, y);
            if (std::abs(seen.red() - expected.red()) > 3 || std::abs(seen.green() - expected.green()) > 3 ||
                std::abs(seen.blue() - expected.blue()) > 3) {
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}
