// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/PictureGuides.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

// Answers where the compare divider is and draws it with the centre lines. The divider is kept as
// a share of the width, so it holds its relative place when the content size changes; grabs and
// paint turn it back into a content position, and shareAt does the reverse.
bool PictureGuides::grabs(QPointF content, QSizeF contentSize) const
{
    return mDivider && std::fabs(content.x() - *mDivider * contentSize.width()) <= kGrabDistance;
}

double PictureGuides::shareAt(QPointF content, QSizeF contentSize)
{
    // With no width there is nothing to divide by, so the middle is returned.
    if (contentSize.width() <= 0.0) {
        return 0.5;
    }
    // At a width of 200, x = 50 gives 0.25, x = -10 gives 0 and x = 260 gives 1.
    return std::clamp(content.x() / contentSize.width(), 0.0, 1.0);
}

void PictureGuides::paint(QPainter &painter, QSizeF size, const std::function<QPointF(QPointF)> &toWidget) const
{
    if (!mVertical && !mHorizontal && !mDivider) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Only the end points go through toWidget, so pen widths and the handle's radius do not grow
    // with the picture's zoom.
    auto line = [&](QPointF from, QPointF to) { painter.drawLine(toWidget(from), toWidget(to)); };
    QPen faint(QColor(255, 255, 255, 90), 1.0, Qt::DashLine);
    painter.setPen(faint);
    if (mVertical) {
        line(QPointF(size.width() / 2, 0), QPointF(size.width() / 2, size.height()));
    }
    if (mHorizontal) {
        line(QPointF(0, size.height() / 2), QPointF(size.width(), size.height() / 2));
    }
    if (mDivider) {
        const double x = *mDivider * size.width();
        // The wider dark stroke goes first and shows on both sides of the light one, so the
        // divider stands out on bright and dark pictures alike.
        painter.setPen(QPen(QColor(0, 0, 0, 140), 3.0));
        line(QPointF(x, 0), QPointF(x, size.height()));
        painter.setPen(QPen(QColor(255, 255, 255, 230), 1.5));
        line(QPointF(x, 0), QPointF(x, size.height()));
        // A handle halfway down, to show that it moves.
        const QPointF middle = toWidget(QPointF(x, size.height() / 2));
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawEllipse(middle, 6.0, 6.0);
    }
    painter.restore();
}
