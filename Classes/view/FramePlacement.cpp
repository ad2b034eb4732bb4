// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/view/FramePlacement.h"

#include <algorithm>
#include <cmath>

// Fits a picture into a widget with one scale and one offset, then converts points both ways with
// them. The smaller axis ratio wins, so the whole picture shows unless the clamp steps in. An
// empty content or widget yields the identity.
FramePlacement FramePlacement::fit(Size content, Rect picture, QSizeF widget)
{
    FramePlacement p;
    if (content.width <= 0.0f || content.height <= 0.0f || widget.isEmpty()) {
        return p;
    }
    if (picture.width <= 0.0f || picture.height <= 0.0f) {
        picture = Rect{0.0f, 0.0f, content.width, content.height};
    }
    float scale = std::min(static_cast<float>(widget.width()) / picture.width,
                           static_cast<float>(widget.height()) / picture.height);
    // The lower bound also keeps the scale above zero, which toContent divides by.
    scale = std::clamp(scale, 1.0f / kMaxScale, kMaxScale);
    const QPointF centre(picture.x + picture.width * 0.5f, picture.y + picture.height * 0.5f);
    // A 320 x 460 picture at the origin in a 640 x 1000 widget: scale 2, offset (320 - 320, 500 -
    // 460) = (0, 40).
    QPointF offset = QPointF(widget.width() * 0.5, widget.height() * 0.5) - centre * scale;
    // At the frame's own size the view is the frame, exactly, whatever rounding the picture's
    // rectangle carries.
    if (std::abs(scale - 1.0f) < 1e-4f && std::abs(offset.x()) < 0.01 && std::abs(offset.y()) < 0.01) {
        scale = 1.0f;
        offset = QPointF();
    }
    p.mScale = scale;
    p.mOffset = offset;
    return p;
}

QPointF FramePlacement::toContent(QPointF w) const
{
    if (isIdentity()) {
        return w;
    }
    return (w - mOffset) / mScale;
}

QPointF FramePlacement::toWidget(QPointF c) const
{
    if (isIdentity()) {
        return c;
    }
    return c * mScale + mOffset;
}
