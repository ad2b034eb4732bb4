// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/input/MouseTouchEmulator.h"

#include <QPointF>

// A pen on a tablet as one finger whose drag its pressure scales: at full pressure the finger
// goes where the pen goes, as the mouse's left button does; at half pressure each stroke moves
// it half as far, so the melt is gentler (the finger then trails the pen until it lifts). The
// eraser end is told apart, so that its strokes can be the undo brush's.
class PenTouchEmulator {
public:
    using Sink = MouseTouchEmulator::Sink;
    explicit PenTouchEmulator(Sink sink) : mSink(std::move(sink)) {}

    // Positions in content points; pressure 0 to 1. Each returns true when it took the event.
    bool press(QPointF position, double pressure, bool eraser);
    bool move(QPointF position, double pressure);
    bool release(QPointF position);
    bool isDown() const { return mDown; }
    // Whom the finger asks for the drag's gain; without it the finger has none.
    void setToolReach(const ToolReach *reach) { mToolReach = reach; }
    bool isEraser() const { return mEraser; }
    // Where the finger is now.
    QPointF finger() const { return mPen + mDrift; }

    static constexpr int kPenFinger = -20; // never a touch screen's id nor another emulator's

private:
    TouchSet fingerAt(QPointF position) const;

    Sink mSink;
    const ToolReach *mToolReach = nullptr;
    bool mDown = false;
    bool mEraser = false;
    QPointF mPen;
    // How far the finger is from the pen: 0 until a light stroke leaves it behind.
    QPointF mDrift;
};
