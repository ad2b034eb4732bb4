// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerFixture.h"

#include "platform/graphics/Image.h"
#include "platform/input/MouseTouchEmulator.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// The real screen under a mouse: the pointer's gestures go through the render view to the melt.
class MouseToolsTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        launch();
        view()->setFocus();
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, at, view()->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(view(), &event);
        QCoreApplication::processEvents();
    }
    void wheel(QPointF at, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWheelEvent event(at, view()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view(), &event);
        QCoreApplication::processEvents();
    }
    // As the window system reports a modifier key: its press with the state before it, its
    // release with the state before that (Qt's modifiers() then names the state after).
    void key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(view(), &event);
        QCoreApplication::processEvents();
    }
    // The mean outward movement (points) and mean turn (radians, clockwise on screen positive) of
    // the vertices within this distance of a centre.
    struct Change {
        double outwards = 0.0;
        double turn = 0.0;
        double largest = 0.0;
        int count = 0;
    };
    Change change(QPointF centre, double within) const
    {
        Change c;
        const Goopix &melt = *engine();
        for (int k = 0; k < melt.columns() * melt.rows(); ++k) {
            const Vertex &v = melt.vertices()[k];
            const double ox = v.origX - centre.x(), oy = v.origY - centre.y();
            const double r0 = std::hypot(ox, oy);
            if (r0 < 4.0 || r0 > within) {
                continue;
            }
            const double nx = v.x - centre.x(), ny = v.y - centre.y();
            c.outwards += std::hypot(nx, ny) - r0;
            c.turn += std::atan2(ox * ny - oy * nx, ox * nx + oy * ny);
            c.largest = std::max(c.largest, std::hypot(double(v.x - v.origX), double(v.y - v.origY)));
            ++c.count;
        }
        if (c.count > 0) {
            c.outwards /= c.count;
            c.turn /= c.count;
        }
        return c;
    }
    // Mesh coordinates of a view point: the view is not turned, so they are the same.
    QPointF centre{160.0, 230.0};
};

} // namespace

TEST_F(MouseToolsTest, EachWheelNotchVisiblyBulgesOrPinches)
{
    // One notch up bulges at once (the first notches used to pinch a small patch), one down pinches.
    wheel(centre, 1);
    const Change up = change(centre, 70.0);
    EXPECT_GT(up.outwards, 0.8);
    EXPECT_GT(up.largest, 2.5) << "a single notch moves the picture by pixels, not fractions";
    QTest::qWait(MouseTouchEmulator::kWheelIdleMs + 100); // the fingers lift
    const Change rest = change(centre, 70.0);
    wheel(centre, -1);
    const Change down = change(centre, 70.0);
    EXPECT_LT(down.outwards - rest.outwards, -0.5);
    QTest::qWait(MouseTouchEmulator::kWheelIdleMs + 100);

    // Five notches: the patch that moves spans well over a hundred points.
    controller->setNewImage(Image(*view()->getUIImage()));
    QCoreApplication::processEvents();
    for (int i = 0; i < 5; ++i) {
        wheel(centre, 1);
    }
    double left = 1e9, right = -1e9;
    const Goopix &melt = *engine();
    for (int k = 0; k < melt.columns() * melt.rows(); ++k) {
        const Vertex &v = melt.vertices()[k];
        if (std::hypot(double(v.x - v.origX), double(v.y - v.origY)) > 0.5) {
            left = std::min(left, double(v.origX));
            right = std::max(right, double(v.origX));
        }
    }
    EXPECT_GT(right - left, 110.0);
    EXPECT_GT(change(centre, 70.0).largest, 8.0);
}

TEST_F(MouseToolsTest, CtrlDragSwirlsByTheSidewaysDistance)
{
    // The mesh's y axis points up, so a turn that looks clockwise on screen is negative there.
    auto screenTurn = [&] { return -change(centre, 60.0).turn; };
    struct Case {
        QPointF by;
        int direction; // +1 clockwise on screen, -1 the other way, 0 no turn
    };
    const Case cases[] = {
        {QPointF(0, 80), 0},   // straight down through the press point: nothing
        {QPointF(0, -80), 0},
        {QPointF(50, 0), 1},   // to the right: clockwise
        {QPointF(50, 80), 1},  // the vertical part changes nothing
        {QPointF(-50, 0), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.by.x() << "," << c.by.y());
        controller->setNewImage(Image(*view()->getUIImage()));
        QCoreApplication::processEvents();
        mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        mouse(QEvent::MouseMove, centre + c.by * 0.5, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        mouse(QEvent::MouseMove, centre + c.by, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        if (c.direction == 0) {
            EXPECT_EQ(change(centre, 60.0).largest, 0.0);
        } else {
            EXPECT_GT(screenTurn() * c.direction, 0.03);
            EXPECT_GT(change(centre, 60.0).largest, 2.0);
        }
        mouse(QEvent::MouseButtonRelease, centre + c.by, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    }
}

TEST_F(MouseToolsTest, AThinRingShowsTheToolsReachOnlyWhileAModifierOrButtonIsHeld)
{
    const QPointF at(120, 200);
    mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view()->reachRing().radius, 0.0f) << "a plain hover shows nothing";

    struct Case {
        const char *name;
        std::function<void()> hold, let;
        QPointF centre;
        float radius;
    };
    const std::vector<Case> cases = {
        {"Ctrl", [&] { key(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier); },
         [&] { key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier); }, at, 60.0f},
        {"Shift", [&] { key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier); },
         [&] { key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier); }, at, 60.0f},
        {"left button", [&] { mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); },
         [&] { mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }, at, 70.0f},
        {"right button", [&] { mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton); },
         [&] { mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton); }, at, 35.0f},
        {"the wheel's gesture", [&] { wheel(at, 1); },
         [&] { QTest::qWait(MouseTouchEmulator::kWheelIdleMs + 100); }, at, 70.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage before = view()->grab().toImage();
        c.hold();
        const TouchView::ReachRing ring = view()->reachRing();
        EXPECT_EQ(ring.radius, c.radius);
        EXPECT_EQ(ring.centre, c.centre);
        // Drawn over the picture on screen, thin: on the ring the pixels change, a little
        // inside it they do not.
        const QImage shown = view()->grab().toImage();
        const QPoint onRing = (c.centre + QPointF(c.radius, 0)).toPoint();
        const QPoint inside = (c.centre + QPointF(c.radius - 6.0, 0)).toPoint();
        EXPECT_NE(shown.pixel(onRing), before.pixel(onRing));
        if (std::string(c.name) != "the wheel's gesture" && std::string(c.name) != "left button" &&
            std::string(c.name) != "right button") {
            EXPECT_EQ(shown.pixel(inside), before.pixel(inside));
        }
        c.let();
        EXPECT_EQ(view()->reachRing().radius, 0.0f);
        controller->setNewImage(Image(*view()->getUIImage()));
        QCoreApplication::processEvents();
    }
    // Outside the view nothing shows even with Ctrl held.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view(), &leave);
    key(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(view()->reachRing().radius, 0.0f);
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
}
