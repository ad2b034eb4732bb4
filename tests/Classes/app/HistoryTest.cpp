// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerFixture.h"

#include "Classes/app/ScreenActions.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/input/Accelerometer.h"
#include "platform/ui/AlertView.h"
#include "ui_GoopixViewController.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QImage>

#include <cstring>
#include <functional>

#include <sys/stat.h>

namespace {

// Drives the real screen with made-up touches, button clicks and accelerometer samples, and checks
// undo, redo, autosave and the history kept over a restart. Tests copy the grid before and after a
// step, move the history back and forth, and compare the copies with the live grid or with the one
// read back from the mesh file. The comparison is by bytes, sizes first, so a rounding difference
// in a single float counts as a change. Before reading the file a test lets time pass and flushes
// the autosave, or saves as at quitting.
bool sameBits(const std::vector<Vertex> &a, const std::vector<Vertex> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0;
}

// The helpers are public because the StepCase lambdas call them from outside the class. An ASSERT
// that fails inside one of these void helpers leaves only the helper, and the test itself runs on.
class HistoryTest : public ControllerFixture {
public:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        launch();
    }

    // A Touch holds the finger's id, its position and its previous position. Each event's previous
    // position has to match where the last one ended: drag(150, 260, 35, -25) goes by (167.5,
    // 247.5) to (185, 235).
    void drag(float x, float y, float dx, float dy)
    {
        view()->sendTouchesBegan({Touch{1, x, y, x, y}});
        view()->sendTouchesMoved({Touch{1, x + dx / 2, y + dy / 2, x, y}});
        view()->sendTouchesMoved({Touch{1, x + dx, y + dy, x + dx / 2, y + dy / 2}});
        view()->sendTouchesEnded({Touch{1, x + dx, y + dy, x + dx, y + dy}});
    }
    // Two fingers move from 40 to 80 apart while their midpoint stays at (160, 230).
    void spread()
    {
        view()->sendTouchesBegan({Touch{1, 140, 230, 140, 230}, Touch{2, 180, 230, 180, 230}});
        view()->sendTouchesMoved({Touch{1, 120, 230, 140, 230}, Touch{2, 200, 230, 180, 230}});
        view()->sendTouchesEnded({Touch{1, 120, 230, 120, 230}, Touch{2, 200, 230, 200, 230}});
    }
    // Three fingers go round the same way, and their centre hardly moves, from about (160, 233) to
    // (162, 235), so the motion is nearly pure turning.
    void swirl()
    {
        view()->sendTouchesBegan({Touch{1, 160, 200, 160, 200}, Touch{2, 130, 250, 130, 250}, Touch{3, 190, 250, 190, 250}});
        view()->sendTouchesMoved({Touch{1, 175, 205, 160, 200}, Touch{2, 125, 235, 130, 250}, Touch{3, 185, 265, 190, 250}});
        view()->sendTouchesEnded({Touch{1, 175, 205, 175, 205}, Touch{2, 125, 235, 125, 235}, Touch{3, 185, 265, 185, 265}});
    }
    // A drag that starts with one finger and turns into a swirl when two more land.
    void mixed()
    {
        view()->sendTouchesBegan({Touch{1, 160, 200, 160, 200}});
        view()->sendTouchesMoved({Touch{1, 170, 205, 160, 200}});
        // Only the two new fingers are reported here and in the move below. Finger 1 rests at
        // (170, 205), the position the final event gives for it.
        view()->sendTouchesBegan({Touch{2, 130, 250, 130, 250}, Touch{3, 190, 250, 190, 250}});
        view()->sendTouchesMoved({Touch{2, 125, 235, 130, 250}, Touch{3, 185, 265, 190, 250}});
        view()->sendTouchesEnded({Touch{1, 170, 205, 170, 205}, Touch{2, 125, 235, 125, 235}, Touch{3, 185, 265, 185, 265}});
    }
    // The same action switches the brush on and off, so the helper must be entered with it off and
    // leaves it off. Both callers melt the grid first, which gives the brush something to take
    // back.
    void brush()
    {
        ScreenActions::of(controller.get()).action("undo")->trigger();
        ASSERT_TRUE(engine()->undo());
        drag(120, 220, 40, 30);
        ScreenActions::of(controller.get()).action("undo")->trigger();
    }
    void flow()
    {
        // The button toggles the mode, and the second click ends the stretch so that it becomes
        // one step. Forty samples 0.05 apart make two seconds of flow, with timestamps that rise
        // in step with the time advanced.
        controller->ui().accelerometerButton->click();
        ASSERT_TRUE(engine()->accelerometerMode());
        for (int k = 0; k < 40; ++k) {
            Accelerometer::sharedAccelerometer()->feedSample(AccelerationSample{0.7, -0.4, -0.5, 100.0 + 0.05 * k});
            advance(0.05);
        }
        controller->ui().accelerometerButton->click();
        ASSERT_FALSE(engine()->accelerometerMode());
    }
    void restore()
    {
        controller->presentUndoDialog();
        AlertView *alert = AlertView::topmostVisible();
        ASSERT_TRUE(alert);
        alert->dismissWithClickedButtonIndex(1);
        // Waits at most 30 × 0.04 = 1.2 seconds for the restore to end. The check after the loop
        // catches one that is still running.
        for (int k = 0; k < 30 && controller->restoreRunning(); ++k) {
            advance(0.04);
        }
        ASSERT_FALSE(controller->restoreRunning());
    }
    void newPicture()
    {
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(QColor(30, 140, 200));
        controller->setNewImage(Image(picture));
        QCoreApplication::processEvents();
    }

    std::vector<Vertex> grid() const { return engine()->gridSnapshot(); }
};

// One row of the step table: a name for the failure trace, the exact menu text expected
// afterwards, ampersand included, and the action that performs the step.
struct StepCase {
    const char *name;
    const char *undoText;
    std::function<void(HistoryTest &)> act;
};

// The grid in the mesh file on disk.
std::vector<Vertex> gridOnDisk()
{
    std::vector<Vertex> grid;
    const auto mesh = DocumentStore::readDataFromFile(QStringLiteral("mesh_data.dat"));
    const PropertyList *numbers = mesh ? mesh->value(QStringLiteral("MeshData")) : nullptr;
    // A missing file or a missing entry gives an empty grid, which differs in size from any real
    // one and so fails the comparison.
    if (!numbers) {
        return grid;
    }
    const auto items = numbers->items();
    // The file holds four numbers for each vertex, with the second and third in the opposite order
    // to the struct: 1, 2, 3, 4 on disk becomes Vertex{1, 3, 2, 4}. An incomplete group at the end
    // is left out, so ten numbers give two vertices.
    for (size_t k = 0; k + 3 < items.size(); k += 4) {
        grid.push_back(Vertex{*items[k].toFloat(), *items[k + 2].toFloat(), *items[k + 1].toFloat(), *items[k + 3].toFloat()});
    }
    return grid;
}

} // namespace

// Each kind of step through the real screen, after a first drag: undo puts back the exact bits
// before it, redo the exact bits after it, the menu names it, and the melt on disk follows.
TEST_F(HistoryTest, EachKindOfStepIsUndoneAndRedoneToTheExactBits)
{
    const StepCase cases[] = {
        {"drag", "&Undo Drag", [](HistoryTest &t) { t.drag(150, 260, 35, -25); }},
        {"bulge", "&Undo Bulge or Pinch", [](HistoryTest &t) { t.spread(); }},
        {"swirl", "&Undo Swirl", [](HistoryTest &t) { t.swirl(); }},
        {"drag turning into a swirl", "&Undo Gesture", [](HistoryTest &t) { t.mixed(); }},
        {"undo brush", "&Undo Brush Stroke", [](HistoryTest &t) { t.brush(); }},
        {"flow", "&Undo Flow", [](HistoryTest &t) { t.flow(); }},
        {"restore", "&Undo Restore", [](HistoryTest &t) { t.restore(); }},
        {"new picture", "&Undo New Picture", [](HistoryTest &t) { t.newPicture(); }},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        drag(100, 300, -30, 30);
        // The address is kept because a new picture may swap the engine itself. Undo has to bring
        // back this very object, not merely one with an equal grid.
        const Goopix *engineBefore = engine().get();
        const std::vector<Vertex> before = grid();
        c.act(*this);
        const Goopix *engineAfter = engine().get();
        const std::vector<Vertex> after = grid();
        // Without this check a step that did nothing would pass every undo and redo comparison
        // below.
        ASSERT_TRUE(engineBefore != engineAfter || !sameBits(before, after)) << "the step changed nothing";
        EXPECT_EQ(controller->undoText(), QString::fromUtf8(c.undoText));
        advance(1.0);
        controller->flushAutosave();
        EXPECT_TRUE(sameBits(gridOnDisk(), after)) << "autosaved within a second";

        // The second round starts from a redone step, so it shows that redo also puts the undo
        // entry back. Each case ends redone, and the next one builds on that melt.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(controller->undoLastStep());
            EXPECT_EQ(engine().get(), engineBefore);
            EXPECT_TRUE(sameBits(grid(), before));
            EXPECT_EQ(controller->redoText(), QString::fromUtf8(c.undoText).replace(QStringLiteral("&Undo"), QStringLiteral("&Redo")));
            ASSERT_TRUE(controller->redoNextStep());
            EXPECT_EQ(engine().get(), engineAfter);
            EXPECT_TRUE(sameBits(grid(), after));
        }
        advance(1.0);
        controller->flushAutosave();
        EXPECT_TRUE(sameBits(gridOnDisk(), after));
    }
}

// The undo brush and the shake's restore are steps among the others: undoing past them brings
// back each earlier melt in turn, and a new step drops what could have been redone.
TEST_F(HistoryTest, BrushAndShakeInterleaveWithTheOtherSteps)
{
    // Index 0 is the untouched grid and index n the grid after step n, so five steps give six
    // states.
    std::vector<std::vector<Vertex>> states{grid()};
    drag(150, 230, 40, 0);
    states.push_back(grid());
    brush();
    states.push_back(grid());
    swirl();
    states.push_back(grid());
    restore();
    states.push_back(grid());
    drag(200, 300, -20, -20);
    states.push_back(grid());
    EXPECT_EQ(controller->history().undoCount(), 5);

    // The live grid already equals the last state, so the walk starts one before it, at index 4,
    // and makes five undos down to 0. The index is signed so that it can fall below zero and end
    // the loop.
    for (int k = int(states.size()) - 2; k >= 0; --k) {
        ASSERT_TRUE(controller->undoLastStep());
        EXPECT_TRUE(sameBits(grid(), states[size_t(k)])) << "state " << k;
    }
    EXPECT_FALSE(controller->undoLastStep());
    EXPECT_EQ(controller->undoText(), QStringLiteral("&Undo"));
    EXPECT_FALSE(controller->canUndo());

    // Two redos from the start bring back the drag and the brush stroke, which is state 2. The
    // spread that follows must then discard the swirl, the restore and the second drag.
    ASSERT_TRUE(controller->redoNextStep());
    ASSERT_TRUE(controller->redoNextStep());
    EXPECT_TRUE(sameBits(grid(), states[2]));
    spread();
    EXPECT_FALSE(controller->canRedo());
    EXPECT_EQ(controller->undoText(), QStringLiteral("&Undo Bulge or Pinch"));
}

TEST_F(HistoryTest, ATapAndAWobbleDragAreNoSteps)
{
    view()->sendTouchesBegan({Touch{1, 160, 230, 160, 230}});
    view()->sendTouchesEnded({Touch{1, 160, 230, 160, 230}});
    ScreenActions::of(controller.get()).action("animation")->trigger();
    ASSERT_TRUE(engine()->animationMode());
    drag(160, 230, 0, -60); // sets the wobble speed, leaves the grid
    ScreenActions::of(controller.get()).action("animation")->trigger();
    EXPECT_EQ(controller->history().undoCount(), 0);
    EXPECT_FALSE(controller->canUndo());
}

// A long flow is written at most once a second, and the last write holds the grid it ended with.
TEST_F(HistoryTest, ALongFlowIsSavedAboutOnceASecond)
{
    // Writes out whatever is pending from the launch, so that it is not counted among the flow's
    // saves.
    controller->flushAutosave();
    const quint64 before = controller->autosavesWritten();
    controller->ui().accelerometerButton->click();
    for (int k = 0; k < 100; ++k) { // five seconds
        Accelerometer::sharedAccelerometer()->feedSample(AccelerationSample{0.7, -0.4, -0.5, 200.0 + 0.05 * k});
        advance(0.05);
    }
    controller->flushAutosave();
    const quint64 during = controller->autosavesWritten() - before;
    // One write a second over five seconds makes about five, and the range allows one more or less
    // for where the first write and the flush fall.
    EXPECT_GE(during, 4u);
    EXPECT_LE(during, 6u);
    EXPECT_TRUE(controller->canUndo()) << "the flow so far can be undone";
    controller->ui().accelerometerButton->click();
    advance(1.0);
    controller->flushAutosave();
    EXPECT_TRUE(sameBits(gridOnDisk(), grid()));
    EXPECT_EQ(controller->undoText(), QStringLiteral("&Undo Flow"));
}

// Undo while it flows stops the flow and takes back the whole stretch.
TEST_F(HistoryTest, UndoDuringAFlowEndsItAndTakesItBack)
{
    // An earlier step shows that undo takes back the flow alone and stops at this drag.
    drag(150, 230, 40, 0);
    const std::vector<Vertex> before = grid();
    controller->ui().accelerometerButton->click();
    for (int k = 0; k < 20; ++k) {
        Accelerometer::sharedAccelerometer()->feedSample(AccelerationSample{0.7, -0.4, -0.5, 300.0 + 0.05 * k});
        advance(0.05);
    }
    ASSERT_FALSE(sameBits(grid(), before));
    ASSERT_TRUE(controller->undoLastStep());
    EXPECT_FALSE(engine()->accelerometerMode());
    EXPECT_TRUE(sameBits(grid(), before));
    EXPECT_EQ(controller->redoText(), QStringLiteral("&Redo Flow"));
}

// Quitting after a gesture's autosave writes nothing more: the melt on disk is already this one.
// A file replaced gets a new inode; one left alone keeps its own.
TEST_F(HistoryTest, QuittingLeavesTheAutosavedMeltAsItIs)
{
    const auto inodeOf = [](const QString &path) -> ino_t {
        // Zero stands for a failed stat, which is why the first inode is checked against zero
        // before it is compared with later ones.
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };
    const QString mesh = documents.documents() + QStringLiteral("/mesh_data.dat");
    drag(150, 260, 35, -25);
    advance(1.0);
    controller->flushAutosave();
    ASSERT_TRUE(sameBits(gridOnDisk(), grid()));
    const ino_t autosaved = inodeOf(mesh);
    ASSERT_NE(autosaved, 0u);
    ASSERT_TRUE(controller->saveTerminationData());
    EXPECT_EQ(inodeOf(mesh), autosaved) << "the unchanged melt was written again at quit";

    // A gesture whose autosave has not come yet is written at quit.
    drag(100, 300, -30, 30);
    const std::vector<Vertex> melted = grid();
    ASSERT_TRUE(controller->saveTerminationData());
    EXPECT_NE(inodeOf(mesh), autosaved);
    EXPECT_TRUE(sameBits(gridOnDisk(), melted));
}

// The history goes on after a restart: the menu names the same steps at once, and redo and undo
// give back the exact grids of before the quit.
TEST_F(HistoryTest, TheHistoryAndItsMenuTextsSurviveARestart)
{
    const std::vector<Vertex> start = grid();
    drag(150, 260, 35, -25);
    const std::vector<Vertex> dragged = grid();
    swirl();
    const std::vector<Vertex> swirled = grid();
    // Undoing one of the two steps leaves one entry on each side, so the restart has to keep both
    // the undo and the redo list.
    ASSERT_TRUE(controller->undoLastStep());
    ASSERT_EQ(controller->undoText(), QStringLiteral("&Undo Drag"));
    ASSERT_EQ(controller->redoText(), QStringLiteral("&Redo Swirl"));
    ASSERT_TRUE(controller->saveTerminationData());
    // The old controller is destroyed before the next launch, so the new one has only the saved
    // files to start from.
    controller.reset();

    launch();
    EXPECT_EQ(controller->undoText(), QStringLiteral("&Undo Drag"));
    EXPECT_EQ(controller->redoText(), QStringLiteral("&Redo Swirl"));
    EXPECT_TRUE(sameBits(grid(), dragged));
    ASSERT_TRUE(controller->redoNextStep());
    EXPECT_TRUE(sameBits(grid(), swirled));
    ASSERT_TRUE(controller->undoLastStep());
    ASSERT_TRUE(controller->undoLastStep());
    EXPECT_TRUE(sameBits(grid(), start));
    EXPECT_FALSE(controller->canUndo());

    // A gesture whose grid reached the disk but whose history did not (a kill between the two
    // writes) is the newest step.
    ASSERT_TRUE(controller->redoNextStep());
    advance(1.0);
    controller->flushAutosave();
    QFile historyFile(documents.documents() + QStringLiteral("/undo_history.dat"));
    ASSERT_TRUE(historyFile.open(QIODevice::ReadOnly));
    const QByteArray before = historyFile.readAll();
    historyFile.close();
    drag(100, 300, -30, 30);
    const std::vector<Vertex> later = grid();
    advance(1.0);
    controller->flushAutosave();
    // The controller goes first, so that it cannot write its newer history over the old bytes put
    // back here. The mesh file then holds the later drag, while the history ends at the one
    // before.
    controller.reset();
    ASSERT_TRUE(historyFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(historyFile.write(before), before.size());
    historyFile.close();
    launch();
    EXPECT_TRUE(sameBits(grid(), later));
    // The old history has no record of what kind of step made the newer grid, so the general name
    // appears instead of Drag. As a new step it also drops the swirl that could have been redone.
    EXPECT_EQ(controller->undoText(), QStringLiteral("&Undo Gesture"));
    EXPECT_FALSE(controller->canRedo());
    ASSERT_TRUE(controller->undoLastStep());
    EXPECT_TRUE(sameBits(grid(), dragged));
}
