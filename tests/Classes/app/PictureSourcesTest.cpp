// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerFixture.h"
#include "Classes/app/PictureSources.h"
#include "TestPictures.h"
#include "platform/graphics/ImageLoader.h"

#include "platform/ui/PhotoAlbum.h"
#include "platform/input/Accelerometer.h"
#include "platform/ui/CameraRollDialog.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/MoveAndScaleDialog.h"
#include "platform/ui/MoveAndScaleView.h"
#include "platform/ui/PreferencesDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include <functional>
#include <memory>

namespace {

using SourceType = ImagePickerController::SourceType;

// Drives the controller through the ways a picture can arrive or be refused, and checks what
// becomes of the engine, the running modes, the item images and the undo history. SetUp() launches
// and finds the items by object name; the tests then trigger an item or call the controller
// directly, act on picker() or its dialog, and read the result back through engine() and
// imageOf(). An accepted picture replaces the engine, so tests keep the earlier one in a shared or
// weak pointer to compare with. The items belong to the controller and are valid only as long as
// it lives.
class PictureSourcesTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        launch();
        photoItem = action("photoButton");
        rollItem = action("rollButton");
        libraryItem = action("libButton");
        undoItem = action("undoButton");
        waveKnob = controller->findChild<QAbstractButton *>(QStringLiteral("accelerometerButton"));
        turnKnob = controller->findChild<QAbstractButton *>(QStringLiteral("rotationProtectorButton"));
        // A fatal failure here keeps the test body from running, so the tests can use these
        // pointers without checking them.
        ASSERT_TRUE(photoItem && rollItem && libraryItem && undoItem && waveKnob && turnKnob);
    }

    QAction *action(const char *name) const { return controller->findChild<QAction *>(QString::fromLatin1(name)); }
    ImagePickerController *picker() const { return controller->picker(); }

    // A picture file of one colour, so the rendered screen shows whether it arrived.
    QString solidPicture(const QString &name, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QDir(documents.path()).filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Shifts one vertex directly, without a drag, so a test knows exactly which offset from origX
    // to expect.
    void melt(int index, float dx)
    {
        engine()->vertices()[index].x += dx;
    }

    // One shake is two samples, x swinging from 0.9 to -0.9, each 0.01 after the last: a count of
    // 3 feeds 6 samples over 0.06. The time runs on between calls, so a second burst never goes
    // back behind the first.
    void feedShakes(int count)
    {
        for (int k = 0; k < count; ++k) {
            time += 0.01;
            Accelerometer::sharedAccelerometer()->feedSample(AccelerationSample{0.9, 0.0, 0.0, time});
            time += 0.01;
            Accelerometer::sharedAccelerometer()->feedSample(AccelerationSample{-0.9, 0.0, 0.0, time});
        }
    }

    QColor renderedCentre()
    {
        // Lets pending events take effect before the frame is read.
        QCoreApplication::processEvents();
        const std::optional<QImage> frame = view()->getUIImage();
        EXPECT_TRUE(frame);
        // With no frame the failure is already recorded, and the invalid colour merely lets the
        // test go on without reading an empty optional.
        return frame ? frame->pixelColor(frame->width() / 2, frame->height() / 2) : QColor();
    }

    static bool near(QColor a, QColor b)
    {
        // A channel may be off by up to 11; 12 already fails.
        return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
    }

    QAction *photoItem = nullptr;
    QAction *rollItem = nullptr;
    QAction *libraryItem = nullptr;
    QAction *undoItem = nullptr;
    QAbstractButton *waveKnob = nullptr;
    QAbstractButton *turnKnob = nullptr;
    double time = 5000.0;
};

} // namespace

TEST_F(PictureSourcesTest, WithoutACameraThePhotoItemIsDisabledAndOpensNothing)
{
    if (ImagePickerController::isSourceTypeAvailable(SourceType::Camera)) {
        GTEST_SKIP() << "this machine has a camera";
    }
    EXPECT_FALSE(photoItem->isEnabled());
    EXPECT_TRUE(rollItem->isEnabled());
    EXPECT_TRUE(libraryItem->isEnabled());

    // A missing source does nothing at all: wave mode and the wobble keep running.
    controller->accelerometerButtonPressed();
    controller->animationButtonPressed();
    ASSERT_TRUE(engine()->accelerometerMode());
    // Both ways in are tried. Qt ignores trigger() on a disabled action, so the direct call is the
    // one that puts the controller's own check to the test.
    controller->photoButtonPressed();
    photoItem->trigger();
    EXPECT_FALSE(picker());
    EXPECT_FALSE(controller->pickerBlocksUndo());
    EXPECT_TRUE(engine()->accelerometerMode());
    EXPECT_FALSE(controller->wobbleStopped());
    EXPECT_TRUE(engine()->animationMode());
    EXPECT_EQ(imageOf(waveKnob), QStringLiteral("WaveKnob_on.png"));
}

TEST_F(PictureSourcesTest, EachItemOpensItsSourceModallyOverTheScreen)
{
    struct Case {
        QAction *item;
        SourceType type;
    };
    for (const Case c : {Case{rollItem, SourceType::SavedPhotosAlbum}, Case{libraryItem, SourceType::PhotoLibrary}}) {
        c.item->trigger();
        // Fatal, because the following lines dereference the picker.
        ASSERT_TRUE(picker());
        EXPECT_EQ(picker()->sourceType(), c.type);
        EXPECT_EQ(picker()->delegate(), controller.get());
        EXPECT_TRUE(picker()->isPresented());
        EXPECT_TRUE(controller->pickerBlocksUndo());
        QDialog *dialog = picker()->sourceDialog();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->parentWidget(), controller->window());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        // Closing the dialog must end the picker within this call: the next line looks for it
        // without any turn of the event loop.
        dialog->reject();
        EXPECT_FALSE(picker());
        EXPECT_FALSE(controller->pickerBlocksUndo());
    }
}

TEST_F(PictureSourcesTest, OpeningAPickerDuringTheWobbleShowsTheMeltAtOnceAndTheTimerStopsAtItsTick)
{
    controller->animationButtonPressed();
    advance(0.2);
    // Makes sure the wobble is caught part way; at 1.0 already, the jump expected below would
    // prove nothing.
    ASSERT_LT(engine()->animationValue(), 1.0f);
    ASSERT_TRUE(engine()->animationMode());
    // Counted while the wobble runs, so that the loss of exactly one timer can be seen later.
    const int running = loop->pendingTimers();

    controller->libraryButtonPressed();
    EXPECT_EQ(engine()->animationValue(), 1.0f);
    EXPECT_FALSE(engine()->animationMode());
    EXPECT_TRUE(controller->wobbleStopped());
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_a.png"));
    EXPECT_EQ(loop->pendingTimers(), running); // still scheduled until its next tick

    // Long enough for the tick on which the timer finds the wobble stopped and gives itself up.
    advance(0.04);
    EXPECT_EQ(loop->pendingTimers(), running - 1);
    // A timer still driving the wobble would move the value away from 1.0 in this time.
    advance(2.0);
    EXPECT_EQ(engine()->animationValue(), 1.0f);
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_a.png"));
}

TEST_F(PictureSourcesTest, OpeningAPickerInWaveModeEndsItAndKeepsTheRotationLock)
{
    // Run with the undo brush off and on, because the undo item shows undo_c.png in wave mode and
    // has to return to the image of the brush state underneath: undo_a.png when off, undo_b.png
    // when on.
    for (const bool brush : {false, true}) {
        // The passes share one controller, so the second relies on the first having left the brush
        // off.
        ASSERT_EQ(engine()->undo(), false);
        if (brush) {
            controller->pushedUndo();
        }
        // With the lock released first, wave mode puts it back on; leaving wave mode keeps it.
        controller->rotationProtectorButtonPressed();
        ASSERT_FALSE(controller->rotationLocked());
        controller->accelerometerButtonPressed();
        ASSERT_TRUE(engine()->accelerometerMode());
        ASSERT_TRUE(controller->rotationLocked());
        ASSERT_EQ(imageOf(undoItem), QStringLiteral("undo_c.png"));

        controller->rollButtonPressed();
        EXPECT_FALSE(engine()->accelerometerMode());
        EXPECT_FALSE(engine()->hasAccelerometerTimer());
        EXPECT_EQ(imageOf(waveKnob), QStringLiteral("WaveKnob_off.png"));
        EXPECT_EQ(imageOf(undoItem), brush ? QStringLiteral("undo_b.png") : QStringLiteral("undo_a.png"));
        // The lock stays on after the first pass too, which is why the second pass can start by
        // releasing it again.
        EXPECT_TRUE(controller->rotationLocked());
        EXPECT_EQ(imageOf(turnKnob), QStringLiteral("TurnKnob_on.png"));

        picker()->cancel();
        EXPECT_FALSE(engine()->accelerometerMode());
        EXPECT_TRUE(controller->rotationLocked());
        // pushedUndo() toggles, so a second push puts the brush back off.
        if (brush) {
            controller->pushedUndo();
        }
    }
}

TEST_F(PictureSourcesTest, OpeningAPickerDuringARestoreAbandonsItAndTheMeltStays)
{
    const int k = engine()->columns() * 5 + 7;
    melt(k, 25.0f);
    controller->acceptedUndo(true);
    ASSERT_TRUE(controller->restoreRunning());
    advance(0.12);
    // The restore must be under way but unfinished, or there would be nothing to abandon.
    ASSERT_LT(engine()->animationValue(), 1.0f);

    controller->libraryButtonPressed();
    EXPECT_FALSE(controller->restoreRunning());
    EXPECT_EQ(engine()->animationValue(), 1.0f);
    picker()->cancel();
    // Time enough for a leftover restore to run to its end, had it not been abandoned.
    advance(2.0);
    EXPECT_EQ(engine()->animationValue(), 1.0f);
    // Compared exactly: the vertex must still hold the very offset melt() gave it, with no part of
    // the restore applied.
    EXPECT_EQ(engine()->vertices()[k].x, engine()->vertices()[k].origX + 25.0f);

    // A later confirmed undo runs a fresh restore to its end.
    controller->acceptedUndo(true);
    EXPECT_TRUE(controller->restoreRunning());
    advance(2.0);
    EXPECT_FALSE(controller->restoreRunning());
    EXPECT_EQ(engine()->vertices()[k].x, engine()->vertices()[k].origX);
}

TEST_F(PictureSourcesTest, CancellingKeepsTheOldPicture)
{
    // The brush marks the old engine. A fresh one starts with it off, so finding it still on after
    // the cancel shows that nothing was replaced.
    controller->pushedUndo();
    const std::shared_ptr<Goopix> before = engine();
    const QColor shown = renderedCentre();
    libraryItem->trigger();
    ASSERT_TRUE(picker());
    // Escape goes to the dialog as a key press, so this covers the user's way out rather than a
    // call to cancel().
    QTest::keyClick(picker()->sourceDialog(), Qt::Key_Escape);
    EXPECT_FALSE(picker());
    EXPECT_FALSE(controller->pickerBlocksUndo());
    EXPECT_EQ(engine(), before);
    EXPECT_TRUE(engine()->undo());
    EXPECT_EQ(renderedCentre(), shown);
}

TEST_F(PictureSourcesTest, ChoosingReplacesTheEngineWhichStartsFresh)
{
    const QString path = solidPicture(QStringLiteral("magenta.png"), QSize(400, 200), QColor(255, 0, 255));
    // The brush and a speed of 0.75 are both set away from a fresh engine's values, off and 0.25,
    // so that anything carried over to the new engine would show.
    controller->pushedUndo();
    engine()->setAnimationSpeed(0.75f);
    // A weak pointer, so the test does not keep the old engine alive. If it is gone, lock() gives
    // null, and the check that engine() is not null is what gives the comparison its meaning.
    const std::weak_ptr<Goopix> before = engine();

    libraryItem->trigger();
    auto *files = qobject_cast<QFileDialog *>(picker()->sourceDialog());
    ASSERT_TRUE(files);
    files->selectFile(path);
    // QFileDialog makes accept() protected; through the base class it is public, and being virtual
    // it still runs the file dialog's version.
    static_cast<QDialog *>(files)->accept(); // the Open button

    EXPECT_FALSE(picker());
    EXPECT_FALSE(controller->pickerBlocksUndo());
    ASSERT_TRUE(engine());
    EXPECT_NE(engine(), before.lock());
    EXPECT_FALSE(engine()->undo());
    EXPECT_EQ(engine()->animationSpeed(), 0.25f);
    EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_a.png"));
    EXPECT_TRUE(near(renderedCentre(), QColor(255, 0, 255)));
    // A 2:1 picture on the 320 × 460 screen is drawn 320 × 160.
    EXPECT_EQ(engine()->imgRenderWidth(), 320);
    EXPECT_EQ(engine()->imgRenderHeight(), 160);
}

TEST_F(PictureSourcesTest, AnUnreadablePictureKeepsTheOldEngineAndSaysWhy)
{
    const QString broken = QDir(documents.path()).filePath(QStringLiteral("broken.jpg"));
    {
        // The inner block closes the file before the picker reads it, so the bytes are on the disk
        // by then.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Begins as a JPEG does but holds no picture, so the file gets as far as decoding and
        // fails there.
        file.write(QByteArray("\xff\xd8\xff\xe0 not really a jpeg", 21));
    }
    const std::shared_ptr<Goopix> before = engine();
    controller->libraryButtonPressed();
    // Hands the file over directly, without the dialog's own selection in between.
    picker()->pickFile(broken);
    EXPECT_FALSE(picker());
    EXPECT_FALSE(controller->pickerBlocksUndo());
    EXPECT_EQ(engine(), before);
    // The message box is a child of the controller, found by its object name, and must name the
    // file that failed.
    auto *box = controller->findChild<QMessageBox *>(QStringLiteral("imagePickerError"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("broken.jpg")));
    box->accept();
}

TEST_F(PictureSourcesTest, ShakingWhileAPickerIsOpenNeverOpensTheUndoDialog)
{
    controller->rollButtonPressed();
    ASSERT_TRUE(controller->pickerBlocksUndo());
    feedShakes(6);
    EXPECT_FALSE(controller->undoDialogShown());
    // The shakes are not even counted. Were they only kept from opening the dialog, the count
    // could carry over and open it once the picker closed.
    EXPECT_EQ(controller->shakes(), 0);
    advance(0.5);
    EXPECT_FALSE(controller->undoDialogShown());

    // The same shakes with the picker closed do open it.
    picker()->cancel();
    // Half as many as before are enough here, so the silence above was not for want of shaking.
    feedShakes(3);
    EXPECT_TRUE(controller->undoDialogShown());
}

TEST_F(PictureSourcesTest, MoveScaleFromThePreferencesCropsTheChosenPictureToASquare)
{
    // The preference has to be stored before the controller that uses it is launched, so the one
    // from SetUp() goes first. The item pointers found in SetUp() die with it and are not renewed,
    // which is why this test calls rollButtonPressed() instead of triggering rollItem.
    controller.reset();
    {
        PreferencesDialog preferences;
        preferences.setMoveAndScale(true);
        preferences.accept();
    }
    launch();
    ASSERT_TRUE(controller->editingAllowed());

    // The album folder must exist before the picture is saved into it.
    QDir().mkpath(documents.album());
    QImage wide(400, 200, QImage::Format_RGB32);
    wide.fill(QColor(51, 200, 51));
    ASSERT_TRUE(PhotoAlbum::saveImage(wide));

    controller->rollButtonPressed();
    ASSERT_TRUE(picker());
    EXPECT_TRUE(picker()->allowsImageEditing());
    auto *roll = qobject_cast<CameraRollDialog *>(picker()->sourceDialog());
    ASSERT_TRUE(roll);
    const std::shared_ptr<Goopix> before = engine();
    // With editing allowed, choosing does not finish the picker as it does elsewhere: it opens the
    // editor and the picker stays.
    roll->choose(0);
    ASSERT_TRUE(picker() && picker()->editor());
    EXPECT_EQ(engine(), before); // nothing arrives before the square is taken
    // Return in the editor's view takes the square as it stands and completes the pick.
    QTest::keyClick(picker()->editor()->view(), Qt::Key_Return);

    EXPECT_FALSE(picker());
    EXPECT_NE(engine(), before);
    QCoreApplication::processEvents();
    EXPECT_TRUE(near(renderedCentre(), QColor(51, 200, 51)));
    // The whole 2:1 picture would be drawn 320 × 160; a height of 320 shows that the square was
    // cut out.
    EXPECT_EQ(engine()->imgRenderWidth(), 320);
    EXPECT_EQ(engine()->imgRenderHeight(), 320);
}

TEST_F(PictureSourcesTest, WithoutMoveScaleThePickerOffersNoEditing)
{
    // The counterpart of the test above, with the preference left as the fixture starts it.
    ASSERT_FALSE(controller->editingAllowed());
    controller->libraryButtonPressed();
    ASSERT_TRUE(picker());
    EXPECT_FALSE(picker()->allowsImageEditing());
}

TEST_F(PictureSourcesTest, EveryWayAPictureArrivesRestsTheModesAndIsOneStepOfTheHistory)
{
    const QString picture = solidPicture(QStringLiteral("arriving.png"), QSize(90, 60), QColor(201, 41, 61));
    const QString melt = QDir(documents.path()).filePath(QStringLiteral("kept.goopix"));
    // Saved before any of the ways runs, so that the melt file is ready for the last of them.
    ASSERT_TRUE(controller->saveMeltFile(melt));
    PictureSources &sources = controller->sources();
    // `open` brings the picture in and returns whether that worked; `step` is what the history
    // must then offer to undo.
    struct Way {
        const char *name;
        std::function<bool()> open;
        UndoHistory::Step step;
    };
    const Way ways[] = {
        {"picked from the library", [&] { libraryItem->trigger(); picker()->pickFile(picture); return !picker(); },
         UndoHistory::kNewPicture},
        {"picked with its crop",
         [&] {
             const std::optional<Image> image = ImageLoader::load(picture);
             const QVariantMap crop{{QStringLiteral("cropRect"), QRect(0, 0, 60, 60)},
                                    {QStringLiteral("originalImage"), QVariant::fromValue(image->pixels())},
                                    {QStringLiteral("sourceFile"), picture}};
             // Calls the delegate method as a picker would, with no picker at all, passing the
             // cropped image along with the crop, the uncropped pixels and the source file.
             controller->imagePickerControllerDidFinishPickingImage(nullptr, Image(image->pixels().copy(0, 0, 60, 60)), crop);
             return true;
         },
         UndoHistory::kNewPicture},
        {"a file (Open, Recent, a drop, a paste, the command line)", [&] { return sources.openPicture(picture); },
         UndoHistory::kNewPicture},
        {"a picture handed over whole", [&] { sources.openImage(Image(TestPictures::quadrants(50, 70))); return true; },
         UndoHistory::kNewPicture},
        {"a melt file", [&] { return controller->openMeltFile(melt); }, UndoHistory::kOpenMelt},
    };
    for (const Way &way : ways) {
        // Wave mode flows, the wobble runs and a restore glides when the picture comes.
        controller->setAccelerometerModus(true);
        controller->animationButtonPressed();
        advance(0.2);
        controller->acceptedUndo(true);
        advance(0.08);
        // Fatal, because the checks after the arrival mean something only if the modes were
        // running before it.
        ASSERT_TRUE(engine()->accelerometerMode() && controller->restoreRunning()) << way.name;
        const std::weak_ptr<Goopix> before = engine();

        ASSERT_TRUE(way.open()) << way.name;
        EXPECT_NE(engine(), before.lock()) << way.name;
        EXPECT_FALSE(engine()->accelerometerMode()) << way.name;
        EXPECT_FALSE(controller->restoreRunning()) << way.name;
        EXPECT_TRUE(controller->wobbleStopped()) << way.name;
        EXPECT_FALSE(engine()->animationMode()) << way.name;
        EXPECT_EQ(controller->history().undoStep(), way.step) << way.name;
        EXPECT_EQ(imageOf(waveKnob), QStringLiteral("WaveKnob_off.png")) << way.name;
        EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_a.png")) << way.name;
        EXPECT_TRUE(controller->rotationLocked()) << way.name;
        // Nothing of the old modes runs on: the picture stays fully melted.
        advance(1.0);
        EXPECT_EQ(engine()->animationValue(), 1.0f) << way.name;
        EXPECT_EQ(imageOf(undoItem), QStringLiteral("undo_a.png")) << way.name;
    }

    // A file that cannot be read changes nothing, the modes included.
    controller->setAccelerometerModus(true);
    const std::shared_ptr<Goopix> kept = engine();
    QString why;
    // Fails before anything is touched: the same engine stays, wave mode goes on, and the reason
    // comes back through the pointer.
    EXPECT_FALSE(sources.openPicture(QDir(documents.path()).filePath(QStringLiteral("missing.png")), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(engine(), kept);
    EXPECT_TRUE(engine()->accelerometerMode());
    EXPECT_EQ(imageOf(waveKnob), QStringLiteral("WaveKnob_on.png"));
    // Leaves wave mode so that it is not still running when the fixture is taken down.
    controller->setAccelerometerModus(false);
}
