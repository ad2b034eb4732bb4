// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <vector>

namespace {

// A pen on a tablet as the window system hands it to Qt, against the mouse on the real screen.
class PenTabletTest : public ControllerFixture {
protected:
    // The focus is set after launch(), once there is a view to give it to.
    void SetUp() override
    {
        ControllerFixture::SetUp();
        launch();
        view()->setFocus();
    }
    // Returns the device with this id, creating and registering it on the first request. Later
    // calls match by id alone, so `type` counts only the first time: asking for 7001 again as an
    // eraser would still return the pen. The list is static because Qt keeps the raw pointer of a
    // registered device, which must stay valid across tests. It holds unique_ptrs so that its
    // growth does not move the devices.
    static const QPointingDevice *device(QPointingDevice::PointerType type, qint64 id)
    {
        static std::vector<std::unique_ptr<QPointingDevice>> devices;
        for (const auto &known : devices) {
            if (known->uniqueId().numericId() == id) {
                return known.get();
            }
        }
        devices.push_back(std::make_unique<QPointingDevice>(
            QStringLiteral("test pen"), id, QInputDevice::DeviceType::Stylus, type,
            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3, QString(),
            QPointingDeviceUniqueId::fromNumericId(id)));
        QWindowSystemInterface::registerInputDevice(devices.back().get());
        return devices.back().get();
    }
    // Tablet events carry the buttons held, not the one that changed; Qt works out press, move and
    // release by comparing them with the event before. `at` is in the view's coordinates and is
    // mapped to the window, since the event enters at window level and Qt finds the widget itself.
    void pen(const QPointingDevice *device, QPointF at, Qt::MouseButtons buttons, double pressure)
    {
        QWindow *window = controller->window()->windowHandle();
        const QPointF local = view()->mapTo(controller->window(), at);
        QWindowSystemInterface::handleTabletEvent(window, ++time, device, local, window->mapToGlobal(local), buttons,
                                                  pressure, 0, 0, 0.0, 0.0, 0);
        // The event may only be queued so far; without this the caller would read the grid before
        // the pen had acted.
        QCoreApplication::processEvents();
    }
    // A path of n points sends n + 1 events: a press, n - 1 moves, and a release at the last point
    // again with no pressure. The path must not be empty.
    void stroke(const QPointingDevice *device, const std::vector<QPointF> &path, double pressure)
    {
        pen(device, path.front(), Qt::LeftButton, pressure);
        for (size_t k = 1; k < path.size(); ++k) {
            pen(device, path[k], Qt::LeftButton, pressure);
        }
        pen(device, path.back(), Qt::NoButton, 0.0);
    }
    // Goes straight to the view, past the window system, so `at` needs no mapping to the window.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, view()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view(), &event);
        QCoreApplication::processEvents();
    }
    void drag(const std::vector<QPointF> &path)
    {
        mouse(QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
        for (size_t k = 1; k < path.size(); ++k) {
            // A move has no button of its own; the held one shows only in the button state.
            mouse(QEvent::MouseMove, path[k], Qt::NoButton, Qt::LeftButton);
        }
        mouse(QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);
    }
    // From `from`, `steps` steps of `step` each.
    static std::vector<QPointF> path(QPointF from, QPointF step, int steps)
    {
        std::vector<QPointF> points{from};
        for (int k = 1; k <= steps; ++k) {
            // Reckoned from the start rather than added up: (120, 200) with 4 steps of (10, 6)
            // gives 5 points, the last at (160, 224).
            points.push_back(from + step * k);
        }
        return points;
    }

    ulong time = 1000;
    const QPointF start{120.0, 200.0};
};

} // namespace

// At half pressure the pen travels (40, 24) in 4 steps and must leave the same grid as a mouse
// travelling (20, 12). The grids are compared exactly, with no tolerance.
TEST_F(PenTabletTest, ThePenDragsAsTheMouseWithItsPressureScalingTheDrag)
{
    const QPointingDevice *tip = device(QPointingDevice::PointerType::Pen, 7001);
    struct Case {
        const char *name;
        double pressure;
        QPointF mouseStep; // the mouse drag the pen's stroke of (10, 6) steps equals
    };
    const Case cases[] = {
        {"full pressure", 1.0, QPointF(10, 6)},
        {"half pressure", 0.5, QPointF(5, 3)},
        {"a quarter", 0.25, QPointF(2.5, 1.5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshPicture();
        drag(path(start, c.mouseStep, 4));
        const std::vector<float> byMouse = grid();
        const QString step = controller->undoText();

        freshPicture();
        // Guards the comparison below: two drags that both did nothing would leave equal grids.
        const std::vector<float> untouched = grid();
        stroke(tip, path(start, QPointF(10, 6), 4), c.pressure);
        EXPECT_TRUE(grid() != untouched) << "the pen melted nothing";
        EXPECT_TRUE(byMouse == grid()) << "the pen's melt differs from the mouse's";
        EXPECT_EQ(controller->undoText().toStdString(), step.toStdString());
    }
}

TEST_F(PenTabletTest, TheEraserEndIsTheUndoBrush)
{
    const QPointingDevice *eraser = device(QPointingDevice::PointerType::Eraser, 7002);
    const std::vector<QPointF> melt = path(start, QPointF(12, 4), 5);
    const std::vector<QPointF> rub = path(start + QPointF(10, 10), QPointF(8, -3), 6);

    freshPicture();
    drag(melt);
    // The mouse needs the undo mode switched by hand around the rub, while the eraser stroke
    // further down gets no such help.
    engine()->setUndo(true);
    drag(rub);
    engine()->setUndo(false);
    const std::vector<float> brushed = grid();
    const QString step = controller->undoText();

    freshPicture();
    drag(melt);
    // Taken between melt and rub, so that an eraser that changes nothing is told apart from one
    // that works.
    const std::vector<float> melted = grid();
    stroke(eraser, rub, 1.0);
    EXPECT_TRUE(grid() != melted);
    EXPECT_TRUE(grid() == brushed) << "the eraser is not the undo brush";
    EXPECT_EQ(controller->undoText().toStdString(), step.toStdString());
    EXPECT_FALSE(engine()->undo()) << "the undo button's mode is left as it was";
}
