// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>

class QPainter;

// What the touch view draws over the picture besides the reach ring: faint centre lines while
// gestures are mirrored, and the compare divider, which the left button drags across.
class PictureGuides {
public:
    void setLines(bool vertical, bool horizontal)
    {
        mVertical = vertical;
        mHorizontal = horizontal;
    }
    bool verticalLine() const { return mVertical; }
    bool horizontalLine() const { return mHorizontal; }
    // The divider's place across the content, 0 (left edge) to 1; none without a divider.
    void setDivider(std::optional<double> share) { mDivider = share; }
    std::optional<double> divider() const { return mDivider; }

    // Whether a press at this content point takes the divider (within a few points of it).
    bool grabs(QPointF content, QSizeF contentSize) const;
    // The divider's share for a pointer at this content point, held inside the picture.
    static double shareAt(QPointF content, QSizeF contentSize);

    // `toWidget` maps content points to the widget's.
    void paint(QPainter &painter, QSizeF contentSize, const std::function<QPointF(QPointF)> &toWidget) const;

    static constexpr double kGrabDistance = 8.0;

private:
    bool mVertical = false;
    bool mHorizontal = false;
    std::optional<double> mDivider;
};
