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

TEST_F(EAGLViewTest, CaptureCropsToWhereThePictureIsDrawnWhateverItsColours)
{
    view->layoutSubviews();
    // A photo whose lower 42 % is black, plain colours without any red and a JPEG's "red" (254):
    // each is cropped to its own area, none by its colours.
    QImage darkBelow = solid(1600, 1200, QColor(201, 101, 51));
    QPainter(&darkBelow).fillRect(0, 696, 1600, 504, Qt::black);
    struct Case {
        const char *name;
        QImage picture;
        QSize size;
        QPoint inside;
        QColor colour;
    };
    const Case cases[] = {
        {"lower part black", darkBelow, QSize(320, 240), QPoint(160, 200), QColor(0, 0, 0)},
        {"plain blue", solid(320, 460, QColor(0, 0, 255)), QSize(320, 460), QPoint(160, 230), QColor(0, 0, 255)},
        {"plain green", solid(320, 460, QColor(0, 200, 0)), QSize(320, 460), QPoint(160, 230), QColor(0, 200, 0)},
        {"red 254", solid(460, 320, QColor(254, 0, 0)), QSize(320, 222), QPoint(160, 100), QColor(254, 0, 0)},
        {"all black", solid(320, 460, Qt::black), QSize(320, 460), QPoint(160, 230), QColor(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        engineFor(c.picture);
        const auto image = view->getUIImage();
        ASSERT_TRUE(image);
        EXPECT_NEAR(image->width(), c.size.width(), 1);
        EXPECT_NEAR(image->height(), c.size.height(), 2);
        EXPECT_EQ(image->pixelColor(c.inside), c.colour);
        EXPECT_FALSE(image->hasAlphaChannel());
    }
}

TEST_F(EAGLViewTest, CaptureKeepsTheTopRowsOrderAndCropsTheBlackAroundAMeltedBlackPicture)
{
    view->layoutSubviews();
    QImage picture = solid(320, 460, Qt::black);
    // A white band at the top with a blue mark in its top-left corner shows that the first row
    // is the top.
    QPainter(&picture).fillRect(0, 0, 320, 40, Qt::white);
    QPainter(&picture).fillRect(0, 0, 40, 10, QColor(255, 0, 200));
    auto engine = engineFor(picture);
    auto image = view->getUIImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(320, 460));
    EXPECT_EQ(image->pixelColor(5, 2), QColor(255, 0, 200));
    EXPECT_EQ(image->pixelColor(200, 30), QColor(255, 255, 255));
    EXPECT_EQ(image->pixelColor(200, 300), QColor(0, 0, 0));

    // Squeezed into the left half and the top 300 points: the black beside and below it is no
    // picture, the black inside it is.
    Vertex *grid = engine->vertices();
    for (int k = 0; k < engine->columns() * engine->rows(); ++k) {
        grid[k].x = grid[k].origX * 0.5f;
        grid[k].y = 460.0f - (460.0f - grid[k].origY) * (300.0f / 460.0f);
    }
    view->drawView();
    image = view->getUIImage();
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->width(), 160, 1);
    EXPECT_NEAR(image->height(), 300, 1);
    EXPECT_EQ(image->pixelColor(2, 1), QColor(255, 0, 200));
    EXPECT_EQ(image->pixelColor(100, 200), QColor(0, 0, 0));
}

TEST_F(EAGLViewTest, AFrameWithNoPictureDrawnCapturesNothingAndSavesNothing)
{
    view->layoutSubviews();
    // No engine, and a grid turned over whole (its triangles are culled): nothing of a picture
    // is on the screen.
    EXPECT_FALSE(view->getUIImage());
    auto engine = engineFor(solid(320, 460, QColor(201, 101, 51)));
    Vertex *grid = engine->vertices();
    for (int k = 0; k < engine->columns() * engine->rows(); ++k) {
        grid[k].x = 320.0f - grid[k].origX;
    }
    view->drawView();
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
    // Four quadrants show whether the turned capture comes out upright, unmirrored and whole.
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

// The frame on screen may have been drawn only where it changed, over the frame before; the
// capture crops it as it would crop the frame drawn whole.
TEST_F(EAGLViewTest, ACaptureOfAFrameDrawnInPartIsTheCaptureOfItDrawnWhole)
{
    view->layoutSubviews();
    // A landscape picture between black bars, its lower half black: only where it is drawn
    // tells it from the bars.
    QImage picture = solid(640, 320, QColor(201, 101, 51));
    QPainter(&picture).fillRect(0, 160, 640, 160, Qt::black);
    std::shared_ptr<Goopix> engine = engineFor(picture);
    const auto atRest = view->getUIImage();
    ASSERT_TRUE(atRest);
    EXPECT_NEAR(atRest->height(), 160, 2);

    // The vertex nearest the middle of the picture's lower edge, pulled down into the bar.
    Vertex *grid = engine->vertices();
    const int count = engine->columns() * engine->rows();
    int edge = 0;
    for (int k = 0; k < count; ++k) {
        const auto far = [&](int i) { return std::abs(grid[i].origX - 160.0f) + std::abs(grid[i].origY - 150.0f); };
        edge = far(k) < far(edge) ? k : edge;
    }
    struct Case {
        const char *name;
        float dy;
    };
    for (const Case c : {Case{"pulled into the bar", -40.0f}, Case{"pulled further", -30.0f}, Case{"and back", 70.0f}}) {
        SCOPED_TRACE(c.name);
        grid[edge].y += c.dy;
        view->drawView();
        const auto inPart = view->getUIImage();
        ASSERT_TRUE(view->lastFrameScissor()) << "the frame was drawn in part";
        ASSERT_TRUE(inPart);
        view->setCompare(EAGLView::Compare::Off, 0.25); // the same frame, drawn whole
        const auto whole = view->getUIImage();
        ASSERT_FALSE(view->lastFrameScissor());
        ASSERT_TRUE(whole);
        EXPECT_EQ(inPart->size(), whole->size());
        EXPECT_TRUE(*inPart == *whole);
        view->setCompare(EAGLView::Compare::Off, 0.5);
        view->getUIImage();
    }
    // Pulled and back, the crop is the picture's own again; pulled, it reached into the bar.
    grid[edge].y -= 40.0f;
    view->drawView();
    const auto pulled = view->getUIImage();
    ASSERT_TRUE(pulled);
    EXPECT_GT(pulled->height(), atRest->height() + 20);
    EXPECT_EQ(pulled->width(), atRest->width());
}
