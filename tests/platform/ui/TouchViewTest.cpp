// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/KeyboardTouchEmulator.h"
#include "platform/input/MouseTouchEmulator.h"
#include "platform/ui/TouchView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace {

// One callback as the view got it: 'b' for began, 'm' for moved, 'e' for ended, with a copy of the
// fingers named in that call, so later events cannot change what a test reads back.
struct Recorded {
    char phase;
    TouchSet touches;
};

// The input layer cannot see the tools; the design's reaches and gains stand in for them here
// (the app's tests check the ring and the drags against the tools themselves).
class DesignReach final : public ToolReach {
public:
    float oneFingerReach() const override { return 70.0f; }
    float twoFingerReach(float distance) const override { return 20.0f + 0.5f * distance; }
    float threeFingerReach(float farthest) const override { return farthest + 20.0f; }
    double twoFingerDistance(double scale, double landingReach) const override { return scale * 2.0 * landingReach - 20.0; }
    float dragGain(int fingers) const override { return fingers == 1 ? 1.0f / 0.35f : fingers == 3 ? 1.0f / 0.7f : 1.0f; }
};

class RecordingView final : public TouchView {
public:
    RecordingView()
    {
        setMultipleTouchEnabled(true);
        resize(320, 460);
        setToolReach(&reach);
    }
    DesignReach reach;
    std::vector<Recorded> events;

protected:
    void touchesBegan(const TouchSet &t, const TouchEvent &) override { events.push_back({'b', t}); }
    void touchesMoved(const TouchSet &t, const TouchEvent &) override { events.push_back({'m', t}); }
    void touchesEnded(const TouchSet &t, const TouchEvent &) override { events.push_back({'e', t}); }
};

QPointingDevice *touchScreen()
{
    // Made on the first call, because a touch device can only be registered once the application
    // object exists, and then shared by all tests in the program.
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

// Each test gets a view of its own, so its event list starts empty. If the window is not exposed
// in time, the fatal assertion in SetUp() keeps the test body from running.
class TouchViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    RecordingView view;
};

} // namespace

TEST_F(TouchViewTest, EachFingerKeepsItsOwnPreviousLocationAndOnlyMovedFingersAreListed)
{
    // Each of these statements is one touch event: the temporary sequence sends its points when it
    // is destroyed at the end of the statement. A finger that rests must still be named as
    // stationary.
    QTest::touchEvent(&view, touchScreen()).press(1, QPoint(10, 10)).press(2, QPoint(100, 100));
    QTest::touchEvent(&view, touchScreen()).move(1, QPoint(20, 10)).stationary(2);
    QTest::touchEvent(&view, touchScreen()).stationary(1).move(2, QPoint(100, 120));
    QTest::touchEvent(&view, touchScreen()).move(1, QPoint(30, 15)).stationary(2);
    QTest::touchEvent(&view, touchScreen()).release(1, QPoint(30, 15)).release(2, QPoint(100, 120));

    ASSERT_EQ(view.events.size(), 5u);
    EXPECT_EQ(view.events[0].phase, 'b');
    ASSERT_EQ(view.events[0].touches.size(), 2u);
    EXPECT_EQ(view.events[0].touches[0].x, 10.0f);
    EXPECT_EQ(view.events[0].touches[1].x, 100.0f);

    ASSERT_EQ(view.events[1].touches.size(), 1u) << "the stationary finger is not listed";
    EXPECT_EQ(view.events[1].touches[0].id, 1);

    // The fourth event, but the third for finger 1. That finger went from (10, 10) to (20, 10),
    // rested while finger 2 moved, then went to (30, 15), so its previous location must be (20,
    // 10).
    const Touch &third = view.events[3].touches.at(0);
    EXPECT_EQ(third.id, 1);
    // The finger's previous location is where it was at its last event, even though another
    // finger moved in between.
    EXPECT_EQ(third.previousX, 20.0f);
    EXPECT_EQ(third.previousY, 10.0f);
    EXPECT_EQ(third.x, 30.0f);

    EXPECT_EQ(view.events[4].phase, 'e');
    ASSERT_EQ(view.events[4].touches.size(), 2u);
    EXPECT_EQ(view.events[4].touches[0].id, 1) << "listed in landing order";
    EXPECT_TRUE(view.activeTouches().empty());
}

TEST_F(TouchViewTest, ACancelledTouchEndsItsFingers)
{
    QTest::touchEvent(&view, touchScreen()).press(7, QPoint(50, 50));
    // The cancel event carries no points, so the view has to end the fingers from its own record
    // of what is down. The end arrives through touchesEnded(), as for a normal lift.
    QTouchEvent cancel(QEvent::TouchCancel, touchScreen());
    QApplication::sendEvent(&view, &cancel);
    ASSERT_EQ(view.events.size(), 2u);
    EXPECT_EQ(view.events[1].phase, 'e');
    EXPECT_TRUE(view.activeTouches().empty());
}

TEST_F(TouchViewTest, TheLeftButtonIsOneFingerAndAClickEndsWhereItBegan)
{
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(40, 60));
    QTest::mouseMove(&view, QPoint(70, 90));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(70, 90));
    // The drag above gives events 0 to 2. This click adds a begin at 3 and an end at 4 with no
    // move between them, which is why the two locations can be compared directly.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, 6));
    ASSERT_EQ(view.events.size(), 5u);
    EXPECT_EQ(view.events[1].phase, 'm');
    EXPECT_EQ(view.events[1].touches[0].previousX, 40.0f);
    EXPECT_EQ(view.events[1].touches[0].x, 70.0f);
    EXPECT_EQ(view.events[3].touches[0].x, view.events[4].touches[0].x);
    EXPECT_EQ(view.events[3].touches[0].y, view.events[4].touches[0].y);
}

TEST_F(TouchViewTest, TheRightButtonDragsTwoFingersMirroredAroundThePressPoint)
{
    QTest::mousePress(&view, Qt::RightButton, {}, QPoint(160, 200));
    QTest::mouseMove(&view, QPoint(180, 200));
    QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(180, 200));
    ASSERT_EQ(view.events.size(), 3u);
    const TouchSet &began = view.events[0].touches;
    ASSERT_EQ(began.size(), 2u);
    // Mirrored around x = 160, the two x values add up to 2 × 160 whatever the spread is.
    EXPECT_EQ(began[0].x + began[1].x, 320.0f);
    const TouchSet &moved = view.events[1].touches;
    ASSERT_EQ(moved.size(), 2u);
    // The pointer went 20 to the right, so each finger is 20 + kSpread from the centre and the gap
    // is twice that. The sign matters too: the first finger is the right-hand one.
    EXPECT_FLOAT_EQ(moved[0].x - moved[1].x, 2 * (20 + MouseTouchEmulator::kSpread)) << "spread apart";
    EXPECT_EQ(moved[0].previousX, began[0].x);
    EXPECT_EQ(view.events[2].phase, 'e');
}

TEST_F(TouchViewTest, CtrlDragTurnsThreeFingersAroundThePressPointByTheSidewaysDistance)
{
    // Only the horizontal distance turns: 100 points are a quarter turn, to the right clockwise
    // (the view's y grows downwards), whatever the vertical part of the drag.
    struct Case {
        QPoint to;
        float firstX, firstY; // where the first finger ends, from (200, 200) at rest
    };
    // The first finger rests 40 to the right of the centre (160, 200). A drag to x = 260 is 100
    // points, a quarter turn, which takes the offset (40, 0) to (0, 40) and the finger to (160,
    // 240). A drag to x = 60 gives (0, -40), so (160, 160).
    const Case cases[] = {
        {QPoint(160, 260), 200.0f, 200.0f}, // straight down: no turn
        {QPoint(260, 200), 160.0f, 240.0f}, // a quarter turn clockwise
        {QPoint(260, 120), 160.0f, 240.0f}, // the same, with the vertical part ignored
        {QPoint(60, 300), 160.0f, 160.0f},  // a quarter turn the other way
        {QPoint(360, 200), 120.0f, 200.0f}, // half a turn
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x() << "," << c.to.y());
        // The view is reused for every case, so the list is emptied to make the indexes below
        // start at this case's press.
        view.events.clear();
        QTest::mousePress(&view, Qt::LeftButton, Qt::ControlModifier, QPoint(160, 200));
        // Built by hand because QTest::mouseMove() takes no modifiers, and this move has to carry
        // both the held left button and Ctrl.
        QMouseEvent move(QEvent::MouseMove, QPointF(c.to), view.mapToGlobal(QPointF(c.to)), Qt::NoButton,
                         Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(&view, &move);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::ControlModifier, c.to);
        ASSERT_EQ(view.events.size(), 3u);
        ASSERT_EQ(view.events[0].touches.size(), 3u);
        EXPECT_NEAR(view.events[0].touches[0].x, 200.0f, 1e-3) << "at rest the first finger is right of the centre";
        // A turn must not change the distance from the centre, so all three fingers are checked
        // against the radius and only the first against an exact place.
        for (const Touch &t : view.events[1].touches) {
            EXPECT_NEAR(std::hypot(t.x - 160.0f, t.y - 200.0f), MouseTouchEmulator::kTurnRadius, 1e-3);
        }
        EXPECT_NEAR(view.events[1].touches[0].x, c.firstX, 1e-3);
        EXPECT_NEAR(view.events[1].touches[0].y, c.firstY, 1e-3);
    }
}

TEST_F(TouchViewTest, TheWheelSpreadsTwoFingersAndLiftsThemAfterAPause)
{
    // Sends one wheel event at (100, 100), which becomes the centre of the gesture. Qt counts the
    // angle in eighths of a degree, so 120 is one notch of a common mouse wheel.
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(100, 100), view.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    };
    wheel(120, {});
    wheel(120, {});
    wheel(-120, {});
    // Three notches give four events: the first one both lands the fingers and moves them, the
    // other two only move them.
    ASSERT_EQ(view.events.size(), 4u);
    EXPECT_EQ(view.events[0].phase, 'b');
    EXPECT_FLOAT_EQ(view.events[0].touches[0].x - 100.0f, MouseTouchEmulator::kWheelSpread) << "they land wide apart";
    // Each notch scales by 1.3 under the engine's rule: (distance + 20) / (2 × (20 + 50)).
    auto scale = [&](size_t k) {
        const TouchSet &t = view.events[k].touches;
        return (std::hypot(t[0].x - t[1].x, t[0].y - t[1].y) + 20.0) / (2.0 * (20.0 + MouseTouchEmulator::kWheelSpread));
    };
    EXPECT_NEAR(scale(1), 1.3, 1e-5);
    EXPECT_NEAR(scale(2), 1.69, 1e-5);
    EXPECT_NEAR(scale(3), 1.3, 1e-5);
    // The fingers stay down between notches and lift only when the wheel has been idle. The extra
    // 200 ms leaves room for a late timer.
    QTest::qWait(MouseTouchEmulator::kWheelIdleMs + 200);
    ASSERT_EQ(view.events.size(), 5u);
    EXPECT_EQ(view.events[4].phase, 'e');

    wheel(120, Qt::ShiftModifier);
    // Two more events, a landing at 5 and the turn at 6, since the earlier fingers had already
    // lifted.
    ASSERT_EQ(view.events.size(), 7u);
    EXPECT_EQ(view.events[5].touches.size(), 3u) << "Shift with the wheel turns three fingers";
}

TEST_F(TouchViewTest, TheKeyboardAloneDragsSpreadsTurnsAndTaps)
{
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::AltModifier);
    // The first key press lands the finger and moves it one step, the second only moves it, so two
    // presses make three events.
    ASSERT_EQ(view.events.size(), 3u);
    EXPECT_EQ(view.events[0].phase, 'b');
    EXPECT_EQ(view.events[0].touches[0].x, 160.0f) << "the cursor starts in the middle";
    EXPECT_EQ(view.events[2].touches[0].x, 160.0f + 2 * KeyboardTouchEmulator::kStep);
    EXPECT_EQ(view.events[2].touches[0].previousX, 160.0f + KeyboardTouchEmulator::kStep);
    QTest::qWait(KeyboardTouchEmulator::kIdleMs + 200);
    ASSERT_EQ(view.events.size(), 4u);
    EXPECT_EQ(view.events[3].phase, 'e');

    // Shift moves the cursor without touching; Alt+Shift, which window managers keep, does nothing.
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view.events.size(), 4u);
    QTest::keyClick(&view, Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(view.events.size(), 4u);

    QTest::keyClick(&view, Qt::Key_PageUp, Qt::AltModifier);
    ASSERT_EQ(view.events.size(), 6u);
    ASSERT_EQ(view.events[5].touches.size(), 2u);
    // The middle row is 230. The single step comes from Shift+Down, which sent no event of its
    // own, so this is where its effect is seen. Alt+Shift+Down added none, and the spread leaves y
    // alone.
    EXPECT_EQ(view.events[5].touches[0].y, 230.0f + KeyboardTouchEmulator::kStep);

    QTest::keyClick(&view, Qt::Key_Home, Qt::AltModifier); // the two lift, three land
    // One key gives three events here: the end of the two fingers at 6, the landing of three at 7
    // and their first turn at 8.
    ASSERT_EQ(view.events.size(), 9u);
    EXPECT_EQ(view.events[6].phase, 'e');
    EXPECT_EQ(view.events[7].touches.size(), 3u);

    QTest::keyClick(&view, Qt::Key_Return, Qt::AltModifier); // the three lift; a tap
    // The end of the three fingers is event 9, so the tap is the pair at 10 and 11.
    ASSERT_EQ(view.events.size(), 12u);
    EXPECT_EQ(view.events[10].phase, 'b');
    EXPECT_EQ(view.events[11].phase, 'e');
    EXPECT_EQ(view.events[10].touches[0].x, view.events[11].touches[0].x);

    QTest::keyClick(&view, Qt::Key_Right); // without Alt: not a finger
    EXPECT_EQ(view.events.size(), 12u);
}

// A location that is not a finite number, or lies beyond any screen, never becomes a finger's
// location: from the touch screen, the mouse, the mouse's gesture fingers, or synthetic input.
TEST_F(TouchViewTest, LocationsBeyondReachAreRefusedWhereTheyEnter)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Each entry fails differently: infinite, not a number, finite as a double but beyond the
    // range of a float, and an ordinary number that is simply too far away.
    const QPointF bad[] = {QPointF(inf, 10), QPointF(10, std::numeric_limits<double>::quiet_NaN()), QPointF(1e39, 1e39),
                           QPointF(-2e6, 5)};
    // Checks the previous location as well as the current one, since a refused location could
    // otherwise come back as the starting point of the next move. An empty list passes.
    auto everyLocationUsable = [this] {
        for (const Recorded &r : view.events) {
            for (const Touch &t : r.touches) {
                if (!Touch::isUsableLocation(t.x, t.y) || !Touch::isUsableLocation(t.previousX, t.previousY)) {
                    return false;
                }
            }
        }
        return true;
    };
    for (const QPointF &at : bad) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        view.events.clear();
        // The mouse: the left button's finger, and the right button's two fingers.
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            QMouseEvent down(QEvent::MouseButtonPress, at, view.mapToGlobal(at), button, button, Qt::NoModifier);
            QApplication::sendEvent(&view, &down);
            QMouseEvent up(QEvent::MouseButtonRelease, at, view.mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&view, &up);
            EXPECT_TRUE(view.activeTouches().empty());
        }
        // The press and the release are at a good place and only the drag between them is bad, so
        // a finger is really down when the bad location arrives.
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QMouseEvent drag(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &drag);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));

        // Synthetic input.
        view.sendTouchesBegan({Touch{3, float(at.x()), float(at.y()), 0, 0}});
        EXPECT_TRUE(view.activeTouches().empty());
        EXPECT_TRUE(everyLocationUsable());
    }
    // The touch screen (whose points arrive in whole numbers here): a finger that lands beyond
    // reach is not taken; one that moves there stays where it was, and lifts there.
    for (const QPoint far : {QPoint(-2000000, 5), QPoint(5, 3000000)}) {
        view.events.clear();
        // Finger 7 is refused on landing, yet its release is still delivered, so the view must
        // cope with the end of a finger it never took.
        QTest::touchEvent(&view, touchScreen()).press(7, far);
        EXPECT_TRUE(view.activeTouches().empty());
        QTest::touchEvent(&view, touchScreen()).release(7, far);
        QTest::touchEvent(&view, touchScreen()).press(8, QPoint(40, 40));
        QTest::touchEvent(&view, touchScreen()).move(8, far);
        QTest::touchEvent(&view, touchScreen()).release(8, far);
        EXPECT_TRUE(view.activeTouches().empty());
        // Fatal on purpose: back() on an empty vector is undefined.
        ASSERT_FALSE(view.events.empty());
        EXPECT_EQ(view.events.back().phase, 'e');
        EXPECT_EQ(view.events.back().touches.at(0).x, 40.0f) << "lifted where it last was";
        EXPECT_TRUE(everyLocationUsable());
    }
}

TEST_F(TouchViewTest, AltWithAnotherKeyNeitherTouchesNorShowsTheKeyboardCursor)
{
    view.setFocus();
    auto *keyboard = view.findChild<KeyboardTouchEmulator *>();
    ASSERT_NE(keyboard, nullptr);
    // A menu's access key, a letter no menu has, a function key, the space bar.
    for (Qt::Key key : {Qt::Key_B, Qt::Key_X, Qt::Key_F4, Qt::Key_Space}) {
        QTest::keyClick(&view, key, Qt::AltModifier);
        QTest::keyClick(&view, key, Qt::ShiftModifier);
    }
    EXPECT_TRUE(view.events.empty());
    EXPECT_FALSE(keyboard->isCursorShown());

    QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(keyboard->isCursorShown()) << "its own keys show it";
    EXPECT_TRUE(view.events.empty());
}

namespace {

// The same view with its content shown at twice its size about the view's centre.
class DoubledView final : public TouchView {
public:
    DoubledView() { resize(640, 920); }
    QPointF contentPoint(QPointF widgetPoint) const override { return (widgetPoint - kCentre) / 2.0 + kCentre; }
    QPointF widgetPoint(QPointF contentPoint) const override { return (contentPoint - kCentre) * 2.0 + kCentre; }

private:
    static constexpr QPointF kCentre{320.0, 460.0};
};

// The bounding box of the keyboard fingers' yellow ring and cross in the view as it paints.
QRect fingersRing(QWidget &view)
{
    view.activateWindow();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier); // shows where the fingers land
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) > 140 && qGreen(p) < 230 && qBlue(p) < 80) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

} // namespace

// The keyboard fingers' ring is bold (a ring some 30 pixels across, not a faint 20-pixel cross)
// and grows with the scale the picture is shown at.
TEST(TouchViewRingTest, TheKeyboardFingersRingIsBoldAndGrowsWithTheScale)
{
    RecordingView plain;
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    const QRect one = fingersRing(plain);
    plain.hide();
    DoubledView doubled;
    doubled.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&doubled));
    const QRect two = fingersRing(doubled);
    ASSERT_FALSE(one.isEmpty()) << "no ring shown";
    EXPECT_GE(one.width(), 28);
    EXPECT_GE(one.height(), 28);
    EXPECT_GE(two.width(), one.width() * 18 / 10) << one.width() << " at 1x, " << two.width() << " at 2x";
}
