// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/graphics/Rect.h"

#include <QPointF>
#include <QSizeF>

// Where the view's content frame (the points the engine works in) lies in a widget of any size:
// one uniform scale that makes the picture as large as the widget allows, centred on the
// picture. The melt never changes with it; only drawing and touch conversion use it.
class FramePlacement {
public:
    // Points of content per widget point at most: the viewport must stay within the renderer's
    // limits at any device pixel ratio.
    static constexpr float kMaxScale = 64.0f;

    FramePlacement() = default;
    // `picture` is the picture's rectangle in content points; an empty one fits the whole frame.
    static FramePlacement fit(Size content, Rect picture, QSizeF widget);

    float scale() const { return mScale; }
    QPointF offset() const { return mOffset; }
    bool isIdentity() const { return mScale == 1.0f && mOffset.isNull(); }

    QPointF toContent(QPointF widgetPoint) const;
    QPointF toWidget(QPointF contentPoint) const;

private:
    float mScale = 1.0f;
    QPointF mOffset;
};
