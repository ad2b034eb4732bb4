// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's modes on their own, over a real document and engine on virtual time: what the
// undo item and the knobs show in every state the controls can reach, and the timers.
#include "Classes/app/ScreenModes.h"

#include "../document/FakeDocumentView.h"
#include "Classes/document/MeltDocument.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/tools/MeltingMoveTool.h"
#include "TestPictures.h"
#include "VirtualTimeFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Puts ScreenModes over a document with a small picture and a fake view, with no window, and moves
// time by hand. The tests press the controls as method calls, let ticks of virtual time run the
// wobble and restore timers, and compare what pictures() reports with the engine and the
// document's history. The view, the document and the modes depend on each other in that order, so
// they are built in it and released backwards. Engine values are compared exactly, which works
// because the time between steps is fixed.
class ScreenModesTest : public VirtualTimeFixture {
protected:
    void releaseScreen() override
    {
        // The modes were built on a reference to the document, so they must go before it.
        modes.reset();
        document.reset();
    }

    void SetUp() override
    {
        VirtualTimeFixture::SetUp();
        document = std::make_unique<MeltDocument>(&view);
        document->newPicture(Image(TestPictures::quadrants(60, 90)));
        modes = std::make_unique<ScreenModes>(*document);
    }

    // One tick is 0.04 s of virtual time, advanced singly so that a timer due in each gets its
    // turn. A count of 20 is 0.8 s.
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            advance(0.04);
        }
    }
    Goopix &engine() { return *document->engine(); }
    // One finger drags the picture: a step of the history.
    void drag()
    {
        // The second pair of coordinates is the earlier position. For the finger going down both
        // pairs agree; the moved one ends in 100, 200, where it went down, so the drag covers 30
        // each way.
        const Touch down{1, 100.0f, 200.0f, 100.0f, 200.0f};
        const Touch moved{1, 130.0f, 230.0f, 100.0f, 200.0f};
        TouchEvent event;
        event.allTouches = {down};
        engine().touchesBegan({down}, &event);
        // The document is told of the gesture after the engine has the first touch, and of its end
        // after the engine has the last; the drag between the two calls becomes the undo step.
        document->gestureBegun();
        event.allTouches = {moved};
        engine().touchesMoved({moved}, &event);
        engine().touchesEnded({moved}, &event);
        document->gestureEnded();
    }

    FakeDocumentView view;
    std::unique_ptr<MeltDocument> document;
    std::unique_ptr<ScreenModes> modes;
};

// What a row can do to the screen. Tick is one timer step and Glide is 20, which outlasts a whole
// restore of 18; the others are single calls to the modes.
enum class Event { Brush, Wave, Turn, Wobble, Tick, Restore, Glide, Slider, Rest };

struct Row {
    const char *name;
    std::vector<Event> events;
    ScreenModes::Pictures shown;
};

// The arguments come as wave, lock, wobble, but the three flags at the end of the struct are
// filled as wobble, wave, lock. Swapping them would compile without a word, as all are bools.
ScreenModes::Pictures pictures(const char *undo, bool wave, bool lock, bool wobble)
{
    return {QString::fromLatin1(undo), wave ? QStringLiteral("WaveKnob_on.png") : QStringLiteral("WaveKnob_off.png"),
            lock ? QStringLiteral("TurnKnob_on.png") : QStringLiteral("TurnKnob_off.png"), wobble, wave, lock};
}

} // namespace

TEST_F(ScreenModesTest, TheUndoItemAndTheKnobsShowTheStateTheControlsLeft)
{
    using E = Event;
    // The undo picture may differ from the brush the engine holds. In Brush, Restore the picture
    // goes to undo_a.png at once though the brush is still on; a further Brush turns it off and
    // the picture stays, and one more turns it on and gives undo_b.png. In Restore, Tick, Brush,
    // Glide the brush comes on under way and the reset at the end of the glide switches it off.
    const Row rows[] = {
        {"at start", {}, pictures("undo_a.png", false, true, false)},
        {"brush on", {E::Brush}, pictures("undo_b.png", false, true, false)},
        {"brush on and off", {E::Brush, E::Brush}, pictures("undo_a.png", false, true, false)},
        {"wave", {E::Wave}, pictures("undo_c.png", true, true, false)},
        {"wave with the brush on", {E::Brush, E::Wave}, pictures("undo_c.png", true, true, false)},
        {"wave off again keeps the brush", {E::Brush, E::Wave, E::Wave}, pictures("undo_b.png", false, true, false)},
        {"lock off", {E::Turn}, pictures("undo_a.png", false, false, false)},
        {"wave locks the rotation", {E::Turn, E::Wave}, pictures("undo_c.png", true, true, false)},
        {"wave off leaves the lock on", {E::Turn, E::Wave, E::Wave}, pictures("undo_a.png", false, true, false)},
        {"the turn knob is inert in wave mode", {E::Wave, E::Turn}, pictures("undo_c.png", true, true, false)},
        {"the undo item is inert in wave mode", {E::Wave, E::Brush}, pictures("undo_c.png", true, true, false)},
        {"wobble before its first mark", {E::Wobble}, pictures("undo_a.png", false, true, true)},
        {"wobble past a mark", {E::Wobble, E::Tick}, pictures("camera_roll_1b.png", false, true, true)},
        {"wobble at the other frame", {E::Wobble, E::Tick, E::Tick, E::Tick, E::Tick},
         pictures("camera_roll_2b.png", false, true, true)},
        {"wobble stopped", {E::Wobble, E::Tick, E::Wobble}, pictures("undo_a.png", false, true, false)},
        {"wobble stopped with the brush on", {E::Brush, E::Wobble, E::Tick, E::Wobble},
         pictures("undo_b.png", false, true, false)},
        {"the undo item stops the wobble, not the brush", {E::Wobble, E::Tick, E::Brush},
         pictures("undo_a.png", false, true, false)},
        {"wobble in wave mode flickers", {E::Wave, E::Wobble, E::Tick}, pictures("camera_roll_1b.png", true, true, true)},
        {"wobble in wave mode stopped", {E::Wave, E::Wobble, E::Tick, E::Wobble}, pictures("undo_c.png", true, true, false)},
        {"wave switched on in a wobble", {E::Wobble, E::Tick, E::Wave}, pictures("undo_c.png", true, true, true)},
        {"a slider moved by hand holds the frame", {E::Wobble, E::Tick, E::Slider},
         pictures("camera_roll_1b.png", false, true, true)},
        {"the brush switched while the slider holds", {E::Wobble, E::Tick, E::Slider, E::Brush},
         pictures("undo_b.png", false, true, true)},
        {"restore", {E::Restore}, pictures("undo_a.png", false, true, false)},
        {"a restore shows the brush as the reset leaves it", {E::Brush, E::Restore}, pictures("undo_a.png", false, true, false)},
        {"the brush switched off during a restore", {E::Brush, E::Restore, E::Brush}, pictures("undo_a.png", false, true, false)},
        {"the brush switched on again during a restore", {E::Brush, E::Restore, E::Brush, E::Brush},
         pictures("undo_b.png", false, true, false)},
        {"the brush switches during a restore", {E::Restore, E::Tick, E::Brush}, pictures("undo_b.png", false, true, false)},
        {"the reset turns the brush off", {E::Restore, E::Tick, E::Brush, E::Glide}, pictures("undo_a.png", false, true, false)},
        {"the wave knob is inert during a restore", {E::Restore, E::Wave}, pictures("undo_a.png", false, true, false)},
        {"a restore from a wobble", {E::Wobble, E::Tick, E::Restore}, pictures("undo_a.png", false, true, true)},
        {"at rest after a wobble", {E::Wobble, E::Tick, E::Rest}, pictures("undo_a.png", false, true, false)},
        {"at rest after wave mode", {E::Brush, E::Wave, E::Rest}, pictures("undo_b.png", false, true, false)},
    };
    for (const Row &row : rows) {
        // Each row needs a new document and new modes. The framework has already called SetUp once
        // and will call TearDown once at the end, so tearing down first keeps the calls in pairs.
        TearDown();
        SetUp();
        for (const Event event : row.events) {
            switch (event) {
            case E::Brush: modes->undoItemPressed(); break;
            case E::Wave: modes->waveKnobPressed(); break;
            case E::Turn: modes->turnKnobPressed(); break;
            case E::Wobble: modes->animationButtonPressed(); break;
            case E::Tick: ticks(1); break;
            case E::Restore: modes->startRestore(); break;
            case E::Glide: ticks(20); break;
            case E::Slider: modes->positionMovedByHand(0.5f); break;
            case E::Rest: modes->bringToRest(); break;
            }
        }
        const ScreenModes::Pictures shown = modes->pictures();
        EXPECT_EQ(shown.undoItem, row.shown.undoItem) << row.name;
        EXPECT_EQ(shown.waveKnob, row.shown.waveKnob) << row.name;
        EXPECT_EQ(shown.turnKnob, row.shown.turnKnob) << row.name;
        EXPECT_EQ(shown.wobbleOn, row.shown.wobbleOn) << row.name;
        EXPECT_EQ(shown.waveOn, row.shown.waveOn) << row.name;
        EXPECT_EQ(shown.lockOn, row.shown.lockOn) << row.name;
        // The knobs show the engine's wave mode and the lock the modes keep.
        EXPECT_EQ(shown.waveOn, engine().accelerometerMode()) << row.name;
        EXPECT_EQ(shown.lockOn, modes->rotationLocked()) << row.name;
    }
}

TEST_F(ScreenModesTest, EverySwitchTellsTheScreenToShowThePicturesAgain)
{
    QSignalSpy changed(modes.get(), &ScreenModes::changed);
    QSignalSpy turned(modes.get(), &ScreenModes::turnStateChanged);
    // The order matters, as each switch acts on the state the one before it left: wave goes on and
    // then off, the wobble starts and then stops, and the restore is still running when
    // bringToRest comes.
    const std::function<void()> switches[] = {
        [&] { modes->undoItemPressed(); },        [&] { modes->turnKnobPressed(); },
        [&] { modes->waveKnobPressed(); },        [&] { modes->waveKnobPressed(); },
        [&] { modes->animationButtonPressed(); }, [&] { modes->animationButtonPressed(); },
        [&] { modes->startRestore(); },           [&] { modes->bringToRest(); },
    };
    int expected = 0;
    // Taken by reference, because the last switch is recognised by its address in the array; a
    // copy would never match. The expected count runs from 1 to 7 and then jumps to 9.
    for (const auto &flip : switches) {
        flip();
        // bringToRest ends wave mode on its way: it tells twice.
        expected += &flip == &switches[7] ? 2 : 1;
        EXPECT_EQ(changed.count(), expected);
    }
    // The lock, wave on and off, and wave off again at rest.
    EXPECT_EQ(turned.count(), 4);
}

TEST_F(ScreenModesTest, AWobbleStartedAgainWithinATickRunsOneTimer)
{
    modes->animationButtonPressed();
    ticks(1); // clamped at the top, the step reversed
    ASSERT_EQ(engine().animationValue(), 1.0f);
    // Stopped and started with no time between. A timer left over from the first start would step
    // too, and the next tick would land near 0.935 instead of 0.9675.
    modes->animationButtonPressed();
    modes->animationButtonPressed();
    ticks(1);
    // One step of 0.13 · 0.25 down, not two.
    EXPECT_EQ(engine().animationValue(), 0.9674999713897705f);
    EXPECT_EQ(modes->wobblePosition(), engine().animationValue());
    ticks(1);
    // A second step of 0.0325 from 0.9675 gives 0.935. The long literals are the float results, so
    // changing the order of the arithmetic could break the match even when the motion looks the
    // same.
    EXPECT_EQ(engine().animationValue(), 0.934999942779541f);
}

TEST_F(ScreenModesTest, AFinishedGlideIsOneRestoreStepAndAnAbandonedOneNone)
{
    drag();
    ASSERT_EQ(document->undoStep(), MeltingMoveTool::registration().step);
    modes->startRestore();
    modes->startRestore(); // a second confirmation changes nothing
    // After 17 ticks, 0.68 s, the glide still runs and the history still ends with the drag. The
    // 18th, at 0.72 s, ends it and records the restore.
    ticks(17);
    EXPECT_TRUE(modes->restoreRunning());
    EXPECT_NE(document->undoStep(), UndoHistory::kRestore);
    ticks(1);
    EXPECT_FALSE(modes->restoreRunning());
    EXPECT_EQ(document->undoStep(), UndoHistory::kRestore);
    EXPECT_FALSE(engine().animationMode());
    EXPECT_EQ(engine().animationValue(), 1.0f);

    drag();
    // Read after the drag, which is a step of its own, so that any later change can come only from
    // the abandoned restore.
    const auto revision = document->history().revision();
    modes->startRestore();
    ticks(3);
    // Kept to show below that the glide had really left 1.0; otherwise the final 1.0 would prove
    // nothing about bringToRest.
    const float partWay = engine().animationValue();
    modes->bringToRest();
    // Longer than a whole glide, so a timer that bringToRest failed to stop would have finished by
    // now and added its step.
    ticks(30);
    EXPECT_FALSE(modes->restoreRunning());
    EXPECT_EQ(document->history().revision(), revision);
    EXPECT_LT(partWay, 1.0f);
    // At rest the picture shows fully melted again.
    EXPECT_EQ(engine().animationValue(), 1.0f);
}

TEST_F(ScreenModesTest, WaveModeIsOneFlowStepFromOnToOff)
{
    modes->setWaveMode(true);
    EXPECT_TRUE(document->flowActive());
    // Starts from the engine's present orientation so that only x and y change.
    Vertex tilt = engine().orientation();
    tilt.x = 0.7f;
    tilt.y = -0.7f;
    engine().setOrientation(tilt);
    // The flow gets 0.4 s with a tilt to work on, and all ten ticks have to end up in the single
    // step recorded when wave mode goes off.
    ticks(10);
    modes->setWaveMode(false);
    EXPECT_FALSE(document->flowActive());
    EXPECT_EQ(document->undoStep(), UndoHistory::kFlow);
}
