// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPictures.h"

#include "platform/graphics/ImageLoader.h"
#include "platform/ui/MoveAndScaleCrop.h"
#include "platform/ui/MoveAndScaleDialog.h"
#include "platform/ui/MoveAndScaleView.h"

#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace TestPictures;

namespace {

// One picture size and window side with the scale and crop they must start with. scale is window
// units per picture pixel, and crop is in picture pixels.
struct FitCase {
    QSize picture;
    double side;
    double scale;
    QRect crop;
};

class MoveAndScaleFitTest : public ::testing::TestWithParam<FitCase> {};

// The picture a point of the window shows, the inverse of toWindow().
QPointF pictureAt(const MoveAndScaleCrop &crop, QPointF window)
{
    // centre() is the picture point in the middle of the window, so the distance from that middle
    // is divided by the scale and added to it. With a 1000 pixel square in a window of 100 the
    // scale is 0.1, and the window's corner shows 500 + (0 - 50) / 0.1 = 0.
    return crop.centre() + (window - QPointF(crop.side() / 2.0, crop.side() / 2.0)) / crop.scale();
}

} // namespace

TEST_P(MoveAndScaleFitTest, StartsWithTheShorterSideFittedAndCentred)
{
    const FitCase c = GetParam();
    const MoveAndScaleCrop crop(c.picture, c.side);
    EXPECT_DOUBLE_EQ(crop.scale(), c.scale);
    EXPECT_EQ(crop.pixelCropRect(), c.crop);
}

// The scale is the window side over the shorter picture side, and the longer side is cut equally
// at both ends. For 300x600 in a window of 150 that is 150 / 300 = 0.5, with a crop of 300 pixels
// starting at (600 - 300) / 2 = 150.
INSTANTIATE_TEST_SUITE_P(Pictures, MoveAndScaleFitTest,
                         ::testing::Values(FitCase{QSize(400, 300), 300, 1.0, QRect(50, 0, 300, 300)},
                                           FitCase{QSize(300, 600), 150, 0.5, QRect(0, 150, 300, 300)},
                                           FitCase{QSize(1000, 1000), 100, 0.1, QRect(0, 0, 1000, 1000)},
                                           // A tiny picture is blown up to fill the window.
                                           FitCase{QSize(7, 5), 320, 64.0, QRect(1, 0, 5, 5)}));

TEST(MoveAndScaleCrop, PanMovesThePictureAndStopsAtItsEdges)
{
    // The scale is 1 and the crop starts at x = 50, so a pan of 10 moves it to 40. Its left edge
    // can run from 0 to 400 - 300 = 100.
    MoveAndScaleCrop crop(QSize(400, 300), 300);
    crop.pan(QPointF(10, 0)); // the picture moves right, so the window shows more of its left
    EXPECT_EQ(crop.pixelCropRect(), QRect(40, 0, 300, 300));
    crop.pan(QPointF(1000, 0));
    EXPECT_EQ(crop.pixelCropRect(), QRect(0, 0, 300, 300));
    crop.pan(QPointF(-1000, -1000));
    EXPECT_EQ(crop.pixelCropRect(), QRect(100, 0, 300, 300)); // no room to move vertically at all
}

TEST(MoveAndScaleCrop, ZoomKeepsThePointUnderTheAnchorInPlace)
{
    MoveAndScaleCrop crop(QSize(1000, 1000), 100);
    // The scale goes from 0.1 to 0.2, so the window shows 100 / 0.2 = 500 pixels, held at the
    // corner where the anchor is.
    crop.zoom(2.0, QPointF(0, 0));
    EXPECT_EQ(crop.pixelCropRect(), QRect(0, 0, 500, 500));
    EXPECT_EQ(crop.toWindow(QPointF(0, 0)), QPointF(0, 0));

    // Away from the edges nothing is clamped, so the anchored point stays exactly.
    const QPointF anchor(25, 75);
    // At scale 0.2 this moves the crop 20 / 0.2 = 100 pixels away from the top and left edges.
    crop.pan(QPointF(-20, -20));
    const QPointF before = pictureAt(crop, anchor);
    crop.zoom(1.5, anchor);
    const QPointF after = pictureAt(crop, anchor);
    EXPECT_NEAR(before.x(), after.x(), 1e-9);
    EXPECT_NEAR(before.y(), after.y(), 1e-9);
}

TEST(MoveAndScaleCrop, ZoomStaysBetweenTheFittedScaleAndFourTimesIt)
{
    MoveAndScaleCrop crop(QSize(1000, 1000), 100);
    // The fitted scale is 0.1, so the limit is 0.4 and 100 / 0.4 = 250 pixels remain. Without an
    // anchor the zoom keeps the centre, which puts the crop at (1000 - 250) / 2 = 375.
    crop.zoom(100.0);
    EXPECT_DOUBLE_EQ(crop.scale(), 0.4);
    EXPECT_EQ(crop.pixelCropRect(), QRect(375, 375, 250, 250));
    crop.zoom(1e-3);
    EXPECT_DOUBLE_EQ(crop.scale(), 0.1);
    // Factors that are not positive and finite must be ignored. Infinity shows this best: were it
    // merely limited, the scale would jump to 0.4.
    for (double bad : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        crop.zoom(bad);
        EXPECT_DOUBLE_EQ(crop.scale(), 0.1) << bad;
    }
}

TEST(MoveAndScaleCrop, ANewWindowSizeKeepsTheZoomAndTheCentre)
{
    MoveAndScaleCrop crop(QSize(1000, 1000), 100);
    crop.zoom(2.0, QPointF(0, 0));
    const QPointF centre = crop.centre();
    crop.setSide(200);
    // The fitted scale doubles with the window, from 0.1 to 0.2, and the zoom of 2 on top of it
    // makes 0.4. The window still shows 200 / 0.4 = 500 pixels.
    EXPECT_DOUBLE_EQ(crop.scale(), 0.4);
    EXPECT_EQ(crop.centre(), centre);
    EXPECT_EQ(crop.pixelCropRect(), QRect(0, 0, 500, 500));
}

TEST(MoveAndScaleCrop, TheCropIsAlwaysASquareInsideThePicture)
{
    // The fixed seed repeats the same steps on each run, so a failure can be found again by the
    // step number in its message.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-300.0, 300.0);
    std::uniform_real_distribution<double> factor(0.3, 3.0);
    for (const QSize picture : {QSize(4032, 3024), QSize(480, 640), QSize(3, 1000), QSize(1, 1)}) {
        MoveAndScaleCrop crop(picture, 300);
        for (int k = 0; k < 500; ++k) {
            if (k % 3 == 0) {
                // The anchors lie between -150 and 450, so some fall outside the window; the
                // limits must hold for those too.
                crop.zoom(factor(random), QPointF(step(random) + 150, step(random) + 150));
            } else {
                crop.pan(QPointF(step(random), step(random)));
            }
            if (k % 50 == 0) {
                // The side varies between 100 and 340, so the limits are also tested after a
                // change of window size in the middle of the moves.
                crop.setSide(100 + (k % 7) * 40);
            }
            const QRect r = crop.pixelCropRect();
            ASSERT_EQ(r.width(), r.height()) << picture.width() << "x" << picture.height() << " step " << k;
            ASSERT_TRUE(QRect(QPoint(0, 0), picture).contains(r)) << picture.width() << "x" << picture.height();
            // Even the 1x1 picture must leave a pixel to crop; rounding must not make the square
            // empty.
            ASSERT_GE(r.width(), 1);
        }
    }
}

TEST(MoveAndScaleCrop, CroppedSquareIsCappedAtTheSizeTheEngineKeeps)
{
    const QImage big = quadrants(2000, 1500);
    const MoveAndScaleCrop fitted(big.size(), 300);
    // The fitted crop is 1500 pixels wide and gets scaled down to the limit. The small picture
    // below gives 100 pixels and is not enlarged.
    const QImage square = MoveAndScaleCrop::croppedSquare(big, fitted.pixelCropRect(), MoveAndScaleDialog::kMaxSide);
    EXPECT_EQ(square.size(), QSize(1024, 1024));

    const QImage small = quadrants(200, 100);
    const MoveAndScaleCrop smallFit(small.size(), 300);
    EXPECT_EQ(MoveAndScaleCrop::croppedSquare(small, smallFit.pixelCropRect(), 1024).size(), QSize(100, 100));
    // A rectangle wholly outside the picture gives a null image.
    EXPECT_TRUE(MoveAndScaleCrop::croppedSquare(small, QRect(500, 500, 10, 10), 1024).isNull());
}

// ImageMagick's -auto-orient is the independent judge of what "upright" means for each tag.
class UprightTest : public ::testing::TestWithParam<int> {};

TEST_P(UprightTest, TurnsThePictureAsImageMagickDoes)
{
    const int exif = GetParam();
    QTemporaryDir dir;
    const QString tagged = dir.filePath(QStringLiteral("tagged.jpg"));
    const QString oriented = dir.filePath(QStringLiteral("oriented.png"));
    // The picture is not square and has different corners, so a wrong turn or mirroring shows in
    // its size or in its corner colours.
    ASSERT_TRUE(writeFile(tagged, jpegWithOrientation(quadrants(64, 32), exif)));
    QProcess convert;
    convert.start(QStringLiteral("convert"), {tagged, QStringLiteral("-auto-orient"), oriented});
    // This needs ImageMagick's convert on the search path; the wait also fails if the program
    // could not be started.
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    const QImage expected(oriented);
    ASSERT_FALSE(expected.isNull());

    QString error;
    const auto image = ImageLoader::load(tagged, &error);
    ASSERT_TRUE(image) << error.toStdString();
    const QImage upright = MoveAndScaleCrop::uprightPixels(*image);
    EXPECT_EQ(upright.size(), expected.size());
    // Two decoders may differ by a shade on a lossy JPEG, so the corners are compared and not each
    // pixel.
    EXPECT_TRUE(sameCorners(upright, expected));
}

// The end of Range is exclusive, so this runs the eight EXIF orientations 1 to 8.
INSTANTIATE_TEST_SUITE_P(ExifTags, UprightTest, ::testing::Range(1, 9));

namespace {

class MoveAndScaleDialogTest : public ::testing::Test {
protected:
    void open(const QImage &picture, ImageOrientation orientation = ImageOrientation::Up)
    {
        // Opening again destroys the previous dialog, so a view pointer or crop() reference kept
        // from before must not be used afterwards.
        dialog = std::make_unique<MoveAndScaleDialog>(Image(picture, orientation), QStringLiteral("Retake"));
        dialog->show();
        // Waits until the window is on screen, so the view has its final size and can take the
        // focus before a test reads the crop or sends keys.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        view = dialog->view();
        view->setFocus();
    }
    // A reference to the live state: it changes with each key or mouse event, which is why the
    // tests copy the scale and rectangle they start from.
    const MoveAndScaleCrop &crop() const { return view->crop(); }

    std::unique_ptr<MoveAndScaleDialog> dialog;
    MoveAndScaleView *view = nullptr;
};

} // namespace

TEST_F(MoveAndScaleDialogTest, EnterUsesTheSquareAndEscapeGoesBack)
{
    struct Case {
        Qt::Key key;
        int result;
    };
    for (const Case c : {Case{Qt::Key_Return, QDialog::Accepted}, Case{Qt::Key_Enter, QDialog::Accepted},
                         Case{Qt::Key_Escape, QDialog::Rejected}}) {
        // Each key closes the dialog, so each case needs a new one.
        open(quadrants(400, 300));
        // -1 is neither Accepted nor Rejected, so it shows when finished() was not emitted.
        int finished = -1;
        QObject::connect(dialog.get(), &QDialog::finished, [&](int result) { finished = result; });
        QTest::keyClick(view, c.key);
        EXPECT_EQ(finished, c.result) << c.key;
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(MoveAndScaleDialogTest, ButtonsUseOrGoBack)
{
    open(quadrants(400, 300));
    EXPECT_EQ(dialog->useButton()->text(), QStringLiteral("Use"));
    EXPECT_EQ(dialog->backButton()->text(), QStringLiteral("Retake"));
    QTest::mouseClick(dialog->backButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    open(quadrants(400, 300));
    QTest::mouseClick(dialog->useButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(MoveAndScaleDialogTest, ArrowKeysMoveAndPlusMinusScale)
{
    open(quadrants(1200, 600));
    const double scale = crop().scale();
    const QRectF start = crop().cropRect();

    QTest::keyClick(view, Qt::Key_Right);
    // The key moves the picture to the right, so the crop's left edge goes down. The step is in
    // window units and becomes picture pixels when divided by the scale.
    EXPECT_NEAR(crop().cropRect().left(), start.left() - MoveAndScaleView::kKeyStep / scale, 1e-9);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    // With Shift the step is one unit, so going back left leaves kKeyStep - 1 of the first move.
    EXPECT_NEAR(crop().cropRect().left(), start.left() - (MoveAndScaleView::kKeyStep - 1.0) / scale, 1e-9);

    QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(crop().scale(), scale * MoveAndScaleView::kKeyZoom);
    QTest::keyClick(view, Qt::Key_Down); // zoomed in, so there is room to move vertically now
    // At the fitted scale the crop fills the full height. Once zoomed it has room, and moving the
    // picture down puts its top above the centred position.
    EXPECT_LT(crop().cropRect().top(), 600.0 / 2 - crop().cropRect().height() / 2);
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(crop().scale(), scale);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(MoveAndScaleDialogTest, DragMovesAndTheWheelScalesAroundThePointer)
{
    open(quadrants(1200, 600));
    const double scale = crop().scale();
    const QRectF start = crop().cropRect();
    const QPointF middle = view->windowRect().center();

    QMouseEvent press(QEvent::MouseButtonPress, middle, view->mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    const QPointF moved = middle + QPointF(-30, 0);
    // For a move the first button argument is none, as no button changed, while the second says
    // that the left one is still held.
    QMouseEvent move(QEvent::MouseMove, moved, view->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, moved, view->mapToGlobal(moved), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &release);
    EXPECT_NEAR(crop().cropRect().left(), start.left() + 30.0 / scale, 1e-9);

    // Six notches double the size; the picture point under the pointer stays put.
    const QPointF pointer = view->windowRect().topLeft() + QPointF(40, 60);
    // The crop counts from the corner of its window, not of the view, so the window's corner is
    // subtracted first.
    const QPointF under = pictureAt(crop(), pointer - view->windowRect().topLeft());
    // A wheel notch is 120 units, so 720 makes six notches. Doubling over six notches means a
    // factor of about 1.122 for each.
    QWheelEvent wheel(pointer, view->mapToGlobal(pointer), QPoint(), QPoint(0, 720), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    EXPECT_NEAR(crop().scale(), 2.0 * scale, 1e-12);
    const QPointF still = pictureAt(crop(), pointer - view->windowRect().topLeft());
    EXPECT_NEAR(still.x(), under.x(), 1e-9);
    EXPECT_NEAR(still.y(), under.y(), 1e-9);
}

TEST_F(MoveAndScaleDialogTest, DeliversTheSquareTheWindowShows)
{
    open(quadrants(400, 400));
    // The counts are larger than needed on purpose: zoom and movement stop at their limits, so
    // extra key presses change nothing.
    for (int k = 0; k < 10; ++k) {
        QTest::keyClick(view, Qt::Key_Plus);
    }
    for (int k = 0; k < 100; ++k) {
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Down);
    }
    // Fully zoomed and pushed to the top-left corner: a quarter of the side, all of it red.
    EXPECT_EQ(dialog->cropRect(), QRect(0, 0, 100, 100));
    const QImage square = dialog->croppedImage();
    EXPECT_EQ(square.size(), QSize(100, 100));
    const Corners c = corners(square);
    for (QColor colour : {c.topLeft, c.topRight, c.bottomLeft, c.bottomRight}) {
        EXPECT_TRUE(near(colour, Qt::red)) << colour.name().toStdString();
    }
}

TEST_F(MoveAndScaleDialogTest, WorksOnThePictureTurnedUpright)
{
    // Stored sideways with "turn a quarter clockwise to view" (EXIF 6).
    const QImage stored = quadrants(300, 200);
    open(stored, ImageOrientation::Right);
    // A quarter turn only moves pixels and 200 is below the size limit, so the images can be
    // compared exactly. The upright picture is 200x300, which puts the crop at (300 - 200) / 2 =
    // 50 from the top.
    const QImage expected = stored.transformed(QTransform().rotate(90));
    EXPECT_EQ(dialog->uprightImage().size(), QSize(200, 300));
    EXPECT_EQ(dialog->uprightImage(), expected);
    EXPECT_EQ(dialog->cropRect(), QRect(0, 50, 200, 200));
    EXPECT_EQ(dialog->croppedImage(), expected.copy(0, 50, 200, 200));
}
