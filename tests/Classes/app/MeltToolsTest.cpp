// SPDX-License-Identifier: GPL-3.0-or-later
// The brush, the protect brush, mirroring and the comparison in the window.
#include "WindowFixture.h"

#include "Classes/app/AnimationExporter.h"
#include "Classes/app/KeyboardReach.h"
#include "Classes/app/MeltToolsController.h"
#include "Classes/engine/tools/MeltingToolReach.h"
#include "Classes/engine/tools/ToolSettings.h"
#include "platform/input/MouseTouchEmulator.h"
#include "platform/ui/StatusBar.h"

#include "MediaProbe.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Drives a launched window with synthetic mouse, wheel, key and touch events, then reads back what
// they changed: the mesh, the shared tool settings, the undo history, the drawn frame, captures
// and exported files. The tool settings are one shared object, so they go back to defaults before
// the window is launched and again when a test ends. The mouse helpers send to the render view and
// then run the event loop, so queued work is done before a test looks. Many checks compare with a
// snapshot taken earlier in the same test, which makes the order of the steps matter.
class MeltToolsTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ToolSettings::shared() = ToolSettings{};
        launch();
        picture()->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The bracket test leaves a brush of size 2 and strength 2 behind; without this reset they
        // would carry over into whatever runs next in the same process.
        ToolSettings::shared() = ToolSettings{};
        WindowFixture::TearDown();
    }
    EAGLView *view() const { return controller()->renderView(); }
    // Looked up afresh on each call, so it still finds the right object after a test has replaced
    // the delegate; null if there is no child of that name.
    MeltToolsController *tools() const { return delegate->findChild<MeltToolsController *>(QStringLiteral("meltTools")); }
    // As in Qt, button is the one that changed and buttons the state after the event: a press
    // names the left button in both, a move has no button but the held ones, a release has the
    // button but no held ones.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, at, view()->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(view(), &event);
        QCoreApplication::processEvents();
    }
    void dragLeft(QPointF from, QPointF by, int steps = 10)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int s = 1; s <= steps; ++s) {
            // The last move (s equal to steps) already lands on the end point, so the release adds
            // no distance. With by = (50, 0) and 10 steps the pointer goes 5 points at a time.
            mouse(QEvent::MouseMove, from + by * (double(s) / steps), Qt::NoButton, Qt::LeftButton);
        }
        mouse(QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton);
    }
    // The vertex resting nearest a mesh point.
    const Vertex &nearest(QPointF mesh) const
    {
        const Goopix &engine = *controller()->melter();
        const Vertex *best = engine.vertices();
        for (int k = 0; k < engine.columns() * engine.rows(); ++k) {
            const Vertex &v = engine.vertices()[k];
            // Measured from the resting positions, not the melted ones, so a mesh point gives the
            // same vertex before and after a drag. On a tie the earlier vertex stays.
            if (std::hypot(v.origX - mesh.x(), v.origY - mesh.y()) < std::hypot(best->origX - mesh.x(), best->origY - mesh.y())) {
                best = &v;
            }
        }
        // A reference into the engine's own vertices: after a drag it reads the moved position, so
        // callers copy x and y first if they need the old ones.
        return *best;
    }
    QString status() const { return delegate->statusBar()->message(); }
};

} // namespace

TEST_F(MeltToolsTest, BracketsSizeAndShiftBracketsStrengthenTheBrushInSteps)
{
    press(Qt::Key_BracketLeft);
    EXPECT_EQ(ToolSettings::shared().brush.size, 0.7f);
    EXPECT_EQ(status(), QStringLiteral("Brush: size 70 %, strength 100 %"));
    EXPECT_FLOAT_EQ(view()->reachScale(), 0.7f) << "the ring shows the reach";
    // Ten more presses from 0.7 must come to rest exactly on the lower limit, and the twelve that
    // follow must climb from there exactly to the upper one.
    for (int k = 0; k < 10; ++k) {
        press(Qt::Key_BracketLeft);
    }
    EXPECT_EQ(ToolSettings::shared().brush.size, 0.25f) << "no smaller than a quarter";
    for (int k = 0; k < 12; ++k) {
        press(Qt::Key_BracketRight);
    }
    EXPECT_EQ(ToolSettings::shared().brush.size, 4.0f) << "no larger than four times";
    // Two steps take the strength from 1 to 2; the size must stay at 4, as the status line
    // confirms.
    press(Qt::Key_BracketRight, Qt::ShiftModifier);
    press(Qt::Key_BracketRight, Qt::ShiftModifier);
    EXPECT_EQ(ToolSettings::shared().brush.strength, 2.0f);
    EXPECT_EQ(status(), QStringLiteral("Brush: size 400 %, strength 200 %"));

    // Ctrl with the wheel sizes it too, and melts nothing.
    const double before = meltDistance();
    // Qt counts 120 units to a wheel notch, so -240 is two notches down; together they bring the
    // size from 4 to 2.
    QWheelEvent wheel(QPointF(160, 230), view()->mapToGlobal(QPointF(160, 230)), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view(), &wheel);
    QCoreApplication::processEvents();
    EXPECT_EQ(ToolSettings::shared().brush.size, 2.0f);
    EXPECT_EQ(meltDistance(), before);
}

// A left drag keeps the spot under the pointer under it (the help's "along under your finger");
// a finger's drag keeps the design's 35 %, and a half-size brush leaves the rest at rest.
TEST_F(MeltToolsTest, TheMouseDragFollowsThePointer)
{
    // A short drag, and the 200-px one across most of the picture.
    const std::pair<double, double> drags[] = {{150.0, -60.0}, {260.0, -200.0}};
    // The resting grid is kept so that both mouse drags and the finger's drag start from the same
    // mesh; otherwise each would be measured on top of the last one's melt.
    const std::vector<Vertex> rest = controller()->melter()->gridSnapshot();
    for (const auto &[fromX, by] : drags) {
        SCOPED_TRACE(by);
        ASSERT_TRUE(controller()->melter()->restoreGrid(rest));
        const QPointF from(fromX, 230); // the view is not turned: mesh y is 460 − view y
        const Vertex &spot = nearest(QPointF(from.x(), 460.0 - from.y()));
        const float x0 = spot.x, y0 = spot.y;
        // The press is on the vertex itself rather than on from, so the spot under the pointer is
        // one whose position can be read directly. Twenty steps make 3 points each for the
        // 60-point drag and 10 for the 200-point one.
        dragLeft(QPointF(x0, 460.0 - y0), QPointF(by, 0), 20);
        EXPECT_NEAR(spot.x - x0, by, 3.0);
        EXPECT_NEAR(spot.y - y0, 0.0f, 1.0f);
    }
    {
        // A finger on a touch screen keeps the design's drag: each step moves the spot under it
        // 35 % of the step (the help's "a third as far"), so a long drag leaves it behind.
        ASSERT_TRUE(controller()->melter()->restoreGrid(rest));
        const Vertex &spot = nearest(QPointF(260.0, 230.0));
        const float x0 = spot.x, y0 = spot.y;
        float x = x0;
        const float y = 460.0f - y0;
        view()->sendTouchesBegan({Touch{1, x, y, x, y}});
        for (int s = 1; s <= 20; ++s) {
            // The finger goes 10 points left per step, 200 in all, and x keeps the last position
            // sent because a move carries the previous point beside the new one.
            const float to = x0 - 10.0f * static_cast<float>(s);
            view()->sendTouchesMoved({Touch{1, to, y, x, y}});
            x = to;
            if (s == 1) {
                // Checked after the first step only, while the finger is still right over the
                // vertex: 35 % of 10 points is 3.5.
                EXPECT_NEAR(spot.x - x0, -3.5f, 0.05f);
            }
        }
        view()->sendTouchesEnded({Touch{1, x, y, x, y}});
        QCoreApplication::processEvents();
        EXPECT_LT(spot.x - x0, -10.0f);
        // The full 35 % of 200 points would be 70. The spot must fall short of that, since the
        // finger moves away from it and later steps pull it less.
        EXPECT_GT(spot.x - x0, -0.35f * 200.0f);
        EXPECT_EQ(spot.y, y0);
    }

    // The Ctrl-drag turns what lies under the press point by a quarter turn per 100 points. The
    // gains are the tools' shares turned round, to the bit: recorded scripts carry them.
    const MeltingToolReach tools;
    EXPECT_DOUBLE_EQ(tools.dragGain(3) * 0.7f, 1.0f);
    // The gain cancels the tool's share: 1 / 0.35 is about 2.857, and 2.857 × 0.35 is 1, so the
    // spot goes as far as the pointer. The comparison is exact, so a rounded constant would fail.
    EXPECT_EQ(tools.dragGain(1), 1.0f / 0.35f);
    EXPECT_EQ(tools.dragGain(3), 1.0f / 0.7f);
    EXPECT_EQ(tools.dragGain(2), 1.0f) << "the two-finger tool measures its fingers' spread";
}

TEST_F(MeltToolsTest, ProtectKeyAndShiftChooseThePaintingAndEachStrokeIsOneStep)
{
    press(Qt::Key_P);
    EXPECT_EQ(ToolSettings::shared().protect, ToolSettings::Protect::Paint);
    EXPECT_TRUE(tools()->protectItem()->isChecked());
    // Counted after the key press, so the difference below is the stroke alone: five moves between
    // press and release must still make one undo step.
    const int steps = controller()->history().undoCount();
    dragLeft(QPointF(150, 230), QPointF(20, 0), 5);
    EXPECT_EQ(meltDistance(), 0.0) << "the protect brush melts nothing";
    EXPECT_FALSE(controller()->melter()->freedom().empty());
    EXPECT_EQ(controller()->history().undoCount(), steps + 1);
    EXPECT_EQ(controller()->undoText(), QStringLiteral("&Undo Protect"));

    // Press and release are sent separately so the state in between can be read. The modifiers are
    // those before the event: none on the press, Shift on the release.
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(view(), &shiftDown);
    EXPECT_EQ(ToolSettings::shared().protect, ToolSettings::Protect::Free);
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(view(), &shiftUp);
    EXPECT_EQ(ToolSettings::shared().protect, ToolSettings::Protect::Paint);

    ASSERT_TRUE(controller()->undoLastStep());
    EXPECT_TRUE(controller()->melter()->freedom().empty()) << "undo takes the stroke back";
    press(Qt::Key_P);
    EXPECT_EQ(ToolSettings::shared().protect, ToolSettings::Protect::Off);
    EXPECT_FALSE(tools()->protectItem()->isChecked());
}

// The mask shows as a warm tint where it was painted, on the screen only, while its brush is
// chosen; over a melted (smooth-drawn) picture as over one at rest.
TEST_F(MeltToolsTest, TheProtectedAreaIsTintedOnTheScreenWhileItsBrushIsChosen)
{
    // At rest comes first because the melted pass leaves the mesh melted for good.
    for (const bool melted : {false, true}) {
        SCOPED_TRACE(melted ? "melted" : "at rest");
        if (melted) {
            // This drag has to come before the protect key: with that brush chosen it would paint
            // the mask and melt nothing.
            dragLeft(QPointF(100, 330), QPointF(60, 40), 10);
            ASSERT_GT(meltDistance(), 10.0);
        }
        press(Qt::Key_P);
        dragLeft(QPointF(130, 150), QPointF(60, 0), 10);
        ASSERT_FALSE(controller()->melter()->freedom().empty());
        view()->displayIfNeeded();
        // A copy of its own, so what the view draws later for the untinted frame cannot change it.
        const QImage tinted = view()->frameImage().copy();
        const std::optional<QImage> captured = view()->getUIImage();
        ASSERT_TRUE(captured);
        EXPECT_TRUE(view()->protectTint()) << "still shown after the capture";
        press(Qt::Key_P);
        EXPECT_FALSE(view()->protectTint());
        view()->displayIfNeeded();
        const QImage plain = view()->frameImage().copy();
        EXPECT_EQ(*view()->getUIImage(), *captured) << "never in a capture";

        // Warmer (red against blue) all along the stroke, the same far from it.
        double warmer = 0.0;
        int count = 0;
        // The stroke runs from x 130 to 190 at y 150; the samples stay 10 points inside its ends
        // and within 5 points of its line, 11 by 6, or 66 in all.
        for (int x = 140; x <= 180; x += 4) {
            for (int y = 145; y <= 155; y += 2) {
                const QColor a = tinted.pixelColor(x, y), b = plain.pixelColor(x, y);
                // Red minus blue, tinted against plain: a grey of 100, 100, 100 that becomes 130,
                // 100, 100 adds 30. Taking the difference cancels the picture's own colours.
                warmer += (a.red() - a.blue()) - (b.red() - b.blue());
                ++count;
            }
        }
        EXPECT_GE(warmer / count, 30.0) << "tinted where painted";
        for (const QPoint away : {QPoint(40, 420), QPoint(300, 20), QPoint(160, 60)}) {
            EXPECT_EQ(tinted.pixel(away), plain.pixel(away)) << "untouched at " << away.x() << ", " << away.y();
        }
        // Takes the painted mask away again, so the second pass starts without one and its check
        // for a mask cannot pass on the first pass's stroke.
        ASSERT_TRUE(controller()->undoLastStep());
        view()->displayIfNeeded();
    }
}

TEST_F(MeltToolsTest, MirrorMenuMirrorsAndShowsTheCentreLines)
{
    QAction *leftRight = menuItem("mirrorItem1");
    ASSERT_TRUE(leftRight);
    leftRight->trigger();
    EXPECT_EQ(ToolSettings::shared().mirror, MirrorMode::LeftRight);
    EXPECT_TRUE(view()->guides().verticalLine());
    EXPECT_FALSE(view()->guides().horizontalLine());
    // The drag stays in the left half, so the right half can only move through the mirroring.
    dragLeft(QPointF(80, 150), QPointF(15, 10), 5);
    const Goopix &engine = *controller()->melter();
    // Vertices are stored column by column, at column × rows + row, so this is the first vertex of
    // the last column and its resting x is the picture's width.
    const float width = engine.vertices()[(engine.columns() - 1) * engine.rows()].origX;
    double worst = 0.0;
    for (int i = 0; i < engine.columns(); ++i) {
        for (int j = 0; j < engine.rows(); ++j) {
            const Vertex &a = engine.vertices()[i * engine.rows() + j];
            const Vertex &b = engine.vertices()[(engine.columns() - 1 - i) * engine.rows() + j];
            // For a mirrored pair the two x add up to the width and the two y are equal; worst
            // keeps the largest departure from either.
            worst = std::max({worst, std::fabs(double(a.x) + b.x - width), std::fabs(double(a.y) - b.y)});
        }
    }
    // A mesh that has not moved is symmetrical as well, so the symmetry check means something only
    // if the drag really melted.
    EXPECT_GT(meltDistance(), 10.0);
    EXPECT_LT(worst, 2e-3);
    menuItem("mirrorItem2")->trigger();
    EXPECT_TRUE(view()->guides().horizontalLine());
    menuItem("mirrorItem0")->trigger();
    EXPECT_FALSE(view()->guides().verticalLine());
}

// The comparison and the held original are for the eyes: a capture reads the melt as it is.
TEST_F(MeltToolsTest, CompareAndOriginalNeverChangeACapture)
{
    dragLeft(QPointF(120, 230), QPointF(50, 0), 10);
    const std::optional<QImage> melted = view()->getUIImage();
    ASSERT_TRUE(melted);

    tools()->compareItem()->setChecked(true);
    EXPECT_EQ(view()->compare(), EAGLView::Compare::Divided);
    view()->displayIfNeeded();
    const QImage shownDivided = view()->frameImage().copy();
    EXPECT_EQ(*view()->getUIImage(), *melted);

    // The divider follows the left button and melts nothing.
    const double before = meltDistance();
    mouse(QEvent::MouseButtonPress, QPointF(160, 100), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, QPointF(60, 100), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPointF(60, 100), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(meltDistance(), before);
    // The divider is a share of the view's width: released at x 60 of 320 it stands at 0.1875.
    EXPECT_NEAR(view()->compareDivider(), 60.0 / 320.0, 1e-9);

    QKeyEvent hold(QEvent::KeyPress, Qt::Key_Backslash, Qt::NoModifier, QStringLiteral("\\"));
    QApplication::sendEvent(view(), &hold);
    EXPECT_EQ(view()->compare(), EAGLView::Compare::Original);
    view()->displayIfNeeded();
    const QImage shownOriginal = view()->frameImage().copy();
    // Shows that holding the key really changed the screen; without that, an unchanged capture
    // would prove little.
    EXPECT_NE(shownOriginal, shownDivided);
    EXPECT_EQ(*view()->getUIImage(), *melted);
    EXPECT_EQ(view()->compare(), EAGLView::Compare::Original) << "still shown after the capture";
    QKeyEvent letGo(QEvent::KeyRelease, Qt::Key_Backslash, Qt::NoModifier, QStringLiteral("\\"));
    QApplication::sendEvent(view(), &letGo);
    // Letting go returns to the divided view that was on before, not to no comparison at all.
    EXPECT_EQ(view()->compare(), EAGLView::Compare::Divided);

    tools()->compareItem()->setChecked(false);
    EXPECT_EQ(view()->compare(), EAGLView::Compare::Off);
    view()->displayIfNeeded();
    EXPECT_EQ(*view()->getUIImage(), *melted);
}

// The phone's bottom bar is full: the original is its key and the View menu's there.
TEST_F(MeltToolsTest, ThePhonesBottomBarKeepsItsButtons)
{
    EXPECT_EQ(tools()->originalButton(), nullptr);
    EXPECT_EQ(ui().downBar->findChild<QToolButton *>(QStringLiteral("originalButton")), nullptr);
}

// The desktop window's bottom bar has the held button, shown whole at the window's smallest and
// reached by Tab as every control is.
TEST_F(MeltToolsTest, TheDesktopWindowsButtonShowsTheOriginalWhileHeld)
{
    // The window from SetUp goes before the desktop one is launched, so anything fetched from it
    // earlier must not be used after this; the helpers look things up again.
    delegate.reset();
    launch(GoopixAppDelegate::WindowSizing::Desktop);
    QToolButton *button = tools()->originalButton();
    ASSERT_NE(button, nullptr);
    // The tightest case for the bar: a tool bar hides the items that no longer fit, which is why
    // visibility is checked as well as the rectangle.
    window()->resize(window()->minimumSizeHint());
    QCoreApplication::processEvents();
    ASSERT_TRUE(button->isVisible()) << "not pushed into the bar's overflow at " << window()->width() << " px";
    EXPECT_TRUE(ui().downBar->rect().contains(QRect(button->mapTo(ui().downBar, QPoint(0, 0)), button->size())));

    auto *reach = delegate->findChild<KeyboardReach *>();
    ASSERT_NE(reach, nullptr);
    EXPECT_TRUE(reach->tabOrder().contains(button));
    picture()->setFocus(Qt::OtherFocusReason);
    // Bounded by the length of the tab order, so a button that Tab cannot reach ends in a failed
    // check below rather than an endless loop.
    for (int k = 0; k < reach->tabOrder().size() && QApplication::focusWidget() != button; ++k) {
        press(Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), button);

    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(view()->compare(), EAGLView::Compare::Original);
    QTest::mouseRelease(button, Qt::LeftButton);
    // Here the comparison was not switched on before, so releasing the button goes back to Off.
    EXPECT_EQ(view()->compare(), EAGLView::Compare::Off);
}

// What the eyes are shown (the comparison's divider, the held original, the protect tint) never
// reaches what is made of the melt: the full-resolution export, the wobble's frames and the
// capture are the melt's, byte for byte, whichever is shown.
TEST_F(MeltToolsTest, TheComparisonAndTheTintNeverReachAnExportOrACapture)
{
    QTemporaryDir folder;
    // Declared after the folder and so destroyed before it: the files' directory outlives the
    // exporter.
    AnimationExporter exporter(controller());
    // The full-resolution export, as ImageMagick decodes it.
    auto exported = [&](const QString &name) {
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(controller()->exportPictureTo(path, 100).ok) << name.toStdString();
        // Decoded to raw pixels, so exports are compared by their picture and not by how the PNG
        // was packed.
        return media_probe::run(QStringLiteral("convert"), {path, QStringLiteral("rgb:-")}).output;
    };
    // The wobble's first frame, which is the melt at its full shape.
    auto firstFrame = [&](const QString &name, QSize size) -> QByteArray {
        AnimationExportRequest r;
        r.destination = folder.filePath(name + QStringLiteral(".webp"));
        r.settings.format = *animation_format::fromFileName(r.destination);
        // Lossless, because the frame is later compared byte for byte with the capture.
        r.settings.lossless = true;
        QString error;
        EXPECT_TRUE(exporter.start(r, &error)) << error.toStdString();
        QElapsedTimer clock;
        clock.start();
        // The export needs the event loop to go on; the limit of 120000 ms keeps a stuck one from
        // hanging the test, and the outcome check then reports it.
        while (exporter.isRunning() && clock.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_EQ(exporter.lastOutcome(), AnimationExport::Outcome::Written) << name.toStdString();
        const std::vector<QByteArray> frames = media_probe::decodeFrames(r.destination, size);
        // An undecodable file gives an empty array instead of reading the front of an empty list,
        // and the comparison with the capture then fails.
        return frames.empty() ? QByteArray() : frames.front();
    };

    const QByteArray original = exported(QStringLiteral("original"));
    dragLeft(QPointF(120, 230), QPointF(50, 20), 10);
    // The mask is painted and its brush put away again: the mask stays, so the tint state below
    // has something to show, while the baseline frame is taken without it.
    press(Qt::Key_P);
    dragLeft(QPointF(130, 150), QPointF(60, 0), 10);
    press(Qt::Key_P);
    view()->displayIfNeeded();
    const QImage shown = view()->frameImage().copy();
    const std::optional<QImage> captured = view()->getUIImage();
    ASSERT_TRUE(captured);
    const QByteArray melt = exported(QStringLiteral("melt"));
    // Two failed decodes would both be empty and compare equal, so the reference must hold data
    // before anything is measured against it.
    ASSERT_FALSE(melt.isEmpty());
    ASSERT_NE(melt, original) << "the melt is seen in the export";
    const QByteArray frame = firstFrame(QStringLiteral("melt"), captured->size());
    // Ties the wobble's first frame to the capture while nothing extra is shown; the loop then
    // holds both to these same references.
    ASSERT_EQ(frame, media_probe::rgbOf(*captured));

    QKeyEvent hold(QEvent::KeyPress, Qt::Key_Backslash, Qt::NoModifier, QStringLiteral("\\"));
    QKeyEvent letGo(QEvent::KeyRelease, Qt::Key_Backslash, Qt::NoModifier, QStringLiteral("\\"));
    struct Shown {
        const char *name;
        std::function<void()> show;
        std::function<void()> hide;
    };
    // Each hide must undo its show completely, since the states run one after another on the same
    // window. The menu item is a toggle, so triggering it twice restores it, and the combined
    // state is undone in reverse order.
    const Shown states[] = {
        {"compare", [&] { menuItem("compareItem")->trigger(); }, [&] { menuItem("compareItem")->trigger(); }},
        {"held", [&] { QApplication::sendEvent(view(), &hold); }, [&] { QApplication::sendEvent(view(), &letGo); }},
        {"compare and held", [&] { menuItem("compareItem")->trigger(); QApplication::sendEvent(view(), &hold); },
         [&] { QApplication::sendEvent(view(), &letGo); menuItem("compareItem")->trigger(); }},
        {"tint", [&] { tools()->setProtect(true); }, [&] { tools()->setProtect(false); }},
    };
    for (const Shown &state : states) {
        SCOPED_TRACE(state.name);
        state.show();
        view()->displayIfNeeded();
        // If the state did not alter the screen, the equal exports below would say nothing about
        // it, so the test stops here.
        ASSERT_NE(view()->frameImage(), shown) << "the screen shows it";
        EXPECT_EQ(exported(QString::fromLatin1(state.name)), melt);
        EXPECT_EQ(firstFrame(QString::fromLatin1(state.name), captured->size()), frame);
        EXPECT_EQ(*view()->getUIImage(), *captured);
        EXPECT_NE(view()->frameImage(), shown) << "and still does";
        state.hide();
        view()->displayIfNeeded();
        // Back to the baseline frame, so the next state starts from the same screen.
        EXPECT_EQ(view()->frameImage(), shown);
    }
}
