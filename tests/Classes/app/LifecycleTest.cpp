// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerFixture.h"
#include "EventLoopWait.h"

#include "Classes/engine/Goopix.h"
#include "Classes/app/ScreenActions.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/CrossFade.h"
#include "platform/ui/FadeAnimator.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/web/WebView.h"
#include "ui_GoopixViewController.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <QSlider>
#include <QToolBar>

#include <chrono>
#include <thread>

namespace {

// Each test starts the real controller with launch(), acts on it and checks what is on screen, in
// the engine and in the document store. Two launches in one test stand for two runs of the
// program: saveTerminationData() writes the melt, controller.reset() ends the first run, and the
// next launch() reads the files left behind. The melt is followed through a single grid vertex,
// whose x is compared with its resting origX. Store files are written in the background, so
// DocumentStore::finishWrites() has to come before a test looks for them on disk.
class LifecycleTest : public ControllerFixture {
protected:
    // Drags one inner vertex of the engine's grid, as a finger would have.
    void meltOneVertex(float dx)
    {
        // Index 58 is an inner vertex whichever way a 40 by 57 grid is laid out: 58 = 40 + 18 and
        // 58 = 57 + 1, so it lies off the border in both. The reference points into the engine's
        // own grid, so the write moves the melt directly, without any touch handling.
        Vertex &v = engine()->vertices()[58];
        v.x += dx;
        view()->drawView();
    }
    float vertex58() const { return engine()->vertices()[58].x; }
    float rest58() const { return engine()->vertices()[58].origX; }
};

} // namespace

TEST_F(LifecycleTest, FirstLaunchMeltsTheStartPicture)
{
    launch();
    ASSERT_TRUE(engine());
    EXPECT_EQ(engine()->columns(), 40);
    EXPECT_EQ(engine()->rows(), 57);
    EXPECT_FALSE(engine()->hasNewImage()) << "the first frame made the texture";
    EXPECT_EQ(imageOf(ScreenActions::of(controller.get()).action("undo")), QStringLiteral("undo_a.png"));
    DocumentStore::finishWrites(); // the texture file is written in the background
    EXPECT_TRUE(QFile::exists(documents.documents() + "/temp_meltingData.dat"));
    QCoreApplication::processEvents(); // cameras are looked for once the first frame is shown
    // Comparing with the picker's own answer lets the test pass on machines with and without a
    // camera.
    EXPECT_EQ(ScreenActions::of(controller.get()).action("photo")->isEnabled(),
              ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera));
    EXPECT_TRUE(ScreenActions::of(controller.get()).action("library")->isEnabled());
    EXPECT_TRUE(controller->rotationLocked());
    EXPECT_TRUE(controller->wobbleStopped());
    EXPECT_FALSE(controller->restoreRunning());
    EXPECT_FALSE(controller->areBarsHidden());
    EXPECT_TRUE(controller->ui().animationSlider->isHidden());
    EXPECT_EQ(controller->ui().flickrWebView->url(), QUrl(QStringLiteral("qrc:/pages/LoadingScreen.html")));
}

TEST_F(LifecycleTest, TheNextLaunchRestoresTheMelt)
{
    launch();
    meltOneVertex(7.5f);
    const float melted = vertex58();
    // The save has to come before the reset, since the second launch has only the files to go by.
    controller->saveTerminationData();
    controller.reset();

    launch();
    ASSERT_TRUE(engine());
    // Exact equality is meant: the float has to come back from the file without any rounding.
    EXPECT_EQ(vertex58(), melted);
    EXPECT_FALSE(view()->rotated());
}

TEST_F(LifecycleTest, TheStartPictureWinsWhenThePreferenceAsksForIt)
{
    launch();
    meltOneVertex(7.5f);
    controller->saveTerminationData();
    controller.reset();

    // The preference is set between the two runs, so the second launch finds both a saved melt and
    // the wish for the start picture.
    setDefault(QStringLiteral("tut_image"), true);
    launch();
    EXPECT_EQ(vertex58(), rest58());
    controller->saveTerminationData(); // the next termination overwrites the saved melt
    auto saved = Goopix::readDataFromFile(QStringLiteral("mesh_data.dat"));
    ASSERT_TRUE(saved);
    const PropertyList *numbers = saved->value(QStringLiteral("MeshData"));
    ASSERT_TRUE(numbers);
    // The saved grid holds four numbers for each vertex, so vertex 58 starts at 4 × 58 = 232.
    // Equal numbers at 232 and 233 mean it was saved at rest, not 7.5 away as in the first run.
    EXPECT_EQ(numbers->at(232)->toFloat(), numbers->at(233)->toFloat());
}

TEST_F(LifecycleTest, ADamagedSavedMeltShowsTheStartPicture)
{
    // Nothing has been launched yet, so the folder may not exist and opening the file for writing
    // would fail.
    QDir().mkpath(documents.documents());
    QFile damaged(documents.documents() + "/mesh_data.dat");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The first eight bytes are the proper header of a binary property list, so the damage lies in
    // what follows and a check of the header alone would not find it.
    damaged.write("bplist00 this is not a melt");
    damaged.close();
    launch();
    ASSERT_TRUE(engine());
    EXPECT_EQ(engine()->columns(), 40);
    EXPECT_EQ(vertex58(), rest58());
}

TEST_F(LifecycleTest, ShakeSensitivityKeepsOnlyValuesAboveFiveHundredths)
{
    launch();
    const struct {
        double stored;
        float expected;
    } cases[] = {{0.0, 0.4f}, {0.05, 0.4f}, {0.06, 0.06f}, {-1.0, 0.4f}, {0.0500001, 0.0500001f}, {1.2, 1.2f}};
    // The limit itself is excluded: 0.05 gives the default 0.4, while 0.0500001 is kept. Rounding
    // matters here, because 0.05 as a float is slightly more than 0.05 as a double; narrowing the
    // value before comparing it with the double would let it through.
    for (const auto &c : cases) {
        controller->setShakeSensitivity(c.stored);
        EXPECT_EQ(controller->sensitivity(), c.expected) << c.stored;
    }
}

TEST_F(LifecycleTest, AutorotationNeedsTheLockOffAndWaveModeOff)
{
    launch();
    for (int o : {1, 2, 3, 4}) {
        EXPECT_FALSE(controller->shouldAutorotateToInterfaceOrientation(o)) << "locked at start: " << o;
    }
    // The lock is on after a launch, so one click takes it off.
    controller->ui().rotationProtectorButton->click();
    ASSERT_FALSE(controller->rotationLocked());
    EXPECT_TRUE(controller->shouldAutorotateToInterfaceOrientation(1));
    EXPECT_TRUE(controller->shouldAutorotateToInterfaceOrientation(3));
    EXPECT_TRUE(controller->shouldAutorotateToInterfaceOrientation(4));
    EXPECT_FALSE(controller->shouldAutorotateToInterfaceOrientation(2)) << "never upside down";

    engine()->setAccelerometerMode(true);
    // Orientation 2 is left out because it is already refused without wave mode and would prove
    // nothing here.
    for (int o : {1, 3, 4}) {
        EXPECT_FALSE(controller->shouldAutorotateToInterfaceOrientation(o)) << "wave mode: " << o;
    }
    engine()->setAccelerometerMode(false);
}

TEST_F(LifecycleTest, TheSecondHalfOfARotationTurnsTheProjectionAndDraws)
{
    launch();
    // The count is taken before the resize and the turn, so a frame drawn for either one raises
    // it.
    const int frames = view()->framesPresented();
    controller->setFixedSize(460, 320);
    controller->willAnimateSecondHalfOfRotationFromInterfaceOrientation(1, 0.3);
    EXPECT_TRUE(view()->rotated());
    QCoreApplication::processEvents();
    EXPECT_GT(view()->framesPresented(), frames);
}

TEST_F(LifecycleTest, HidingTheBarsMovesTheSliderAndFades)
{
    launch();
    controller->hideBars(true);
    Ui::GoopixViewController &ui = controller->ui();
    EXPECT_TRUE(controller->areBarsHidden());
    // isHidden() reports the widget's own hidden state, so the check does not depend on whether
    // the parent window is showing.
    EXPECT_TRUE(ui.upBar->isHidden());
    EXPECT_TRUE(ui.downBar->isHidden());
    EXPECT_TRUE(ui.accelerometerButton->isHidden());
    EXPECT_TRUE(ui.rotationProtectorButton->isHidden());
    EXPECT_EQ(ui.animationSlider->y(), 10);
    EXPECT_TRUE(CrossFade::isRunning(controller.get(), QStringLiteral("NavigationBarTransition")));
    controller->hideBars(false);
    EXPECT_FALSE(ui.upBar->isHidden());
    EXPECT_EQ(ui.animationSlider->y(), 50);

    controller->showAnimationSlider(false);
    EXPECT_TRUE(ui.animationSlider->isHidden());
    EXPECT_TRUE(CrossFade::isRunning(controller.get(), QStringLiteral("AnimationSliderTransition")));
}

TEST_F(LifecycleTest, NoPictureKeepsTheEngineAndAMemoryWarningKeepsTheScreen)
{
    launch();
    // Only the address is kept, to show later that the very same engine object is still in use and
    // not an equal one built anew.
    const Goopix *before = engine().get();
    controller->setNewImage(std::nullopt);
    EXPECT_EQ(engine().get(), before);

    // A photo-service client made by choosing the service (its settings point at a closed port,
    // so its requests fail at once); the warning drops it, and the screen and the melt stay.
    const QByteArray closed = "http://127.0.0.1:9";
    const std::pair<const char *, QByteArray> settings[] = {
        {"GOOPIX_SERVICE_SETTINGS", QDir(documents.path()).filePath("no-such-service.conf").toUtf8()},
        {"GOOPIX_SERVICE_API_KEY", "0123456789abcdef0123456789abcdef"}, {"GOOPIX_SERVICE_SHARED_SECRET", "fedcba9876543210"},
        {"GOOPIX_SERVICE_API_ADDRESS", closed}, {"GOOPIX_SERVICE_WEB_ADDRESS", closed}};
    for (const auto &[name, value] : settings) {
        // The settings are in place before the service is chosen, so the client made by that
        // choice can find them.
        qputenv(name, value);
    }
    controller->actionSheetClickedButtonAtIndex(nullptr, 1);
    ASSERT_NE(controller->flickrTransmitter(), nullptr);
    // The failing requests are allowed to end first. The client is then checked once more, so that
    // its absence after the memory warning can only be the warning's doing.
    ASSERT_TRUE(spinUntil([&] { return !controller->isAuthorising() && !controller->isUploadInProgress(); }));
    ASSERT_NE(controller->flickrTransmitter(), nullptr);
    controller->didReceiveMemoryWarning();
    EXPECT_EQ(engine().get(), before);
    EXPECT_EQ(controller->flickrTransmitter(), nullptr);
    EXPECT_TRUE(controller->isVisible());
    EXPECT_TRUE(view()->isVisible());
    EXPECT_FALSE(controller->areBarsHidden());
    for (const auto &[name, value] : settings) {
        // The environment belongs to the whole process, so settings left in it would reach the
        // tests that run later.
        qunsetenv(name);
    }
}

TEST_F(LifecycleTest, ANewPictureReplacesTheEngineAndListensToItsSpeed)
{
    launch();
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(QColor(201, 101, 51));
    controller->setNewImage(Image(picture));
    ASSERT_TRUE(engine());
    QCoreApplication::processEvents();
    // The picture keeps its 3 to 2 shape: at a width of 320 the height is 320 × 400 / 600 = 213.3,
    // cut to 213.
    EXPECT_EQ(engine()->imgRenderHeight(), 213);
    // The speed is set on the new engine, so the bars can only appear if the controller listens to
    // this one and not just to the engine it replaced.
    engine()->setAnimationSpeed(0.9f); // the speed bars come up for every set
    EXPECT_GT(FadeAnimator::alpha(controller->ui().speedView), 0.0);
}

// A new picture's files wait until its first frame is on screen, then land; whoever reads the
// store meanwhile (or quits) gets the new files at once.
TEST_F(LifecycleTest, ANewPicturesFilesWaitForItsFirstFrame)
{
    launch();
    // The launch's own writes must be finished, or one landing later would look like the new
    // picture's file.
    DocumentStore::finishWrites();
    const QString texture = documents.documents() + "/temp_meltingData.dat";
    auto bytes = [&texture] {
        QFile file(texture);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());
    // The spy is in place before the picture is set, so its first frame cannot be missed.
    QSignalSpy presented(view(), &EAGLView::framePresented);
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(QColor(201, 101, 51));
    controller->setNewImage(Image(picture));
    EXPECT_FALSE(engine()->hasNewImage()) << "the texture is made at once";
    // A plain sleep keeps the event loop still, so no frame can be shown meanwhile. QTest::qWait
    // would turn the loop and let the very frame through that the write is waiting for.
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // ample for a free queue
    EXPECT_EQ(bytes(), before) << "written before the first frame";
    // This wait does turn the event loop, so the frame is shown and the write can follow it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytes() != before; }, 5000));
    EXPECT_GE(presented.count(), 1);

    picture.fill(QColor(11, 201, 101));
    controller->setNewImage(Image(picture));
    // No event is processed between setting the picture and this read, so the read itself has to
    // yield the new texture without waiting for a frame.
    const auto read = DocumentStore::readDataFromFile(QStringLiteral("temp_meltingData.dat"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value(QStringLiteral("TextureData"))->toData(),
              engine()->textureDirectory().value(QStringLiteral("TextureData"))->toData());
}
