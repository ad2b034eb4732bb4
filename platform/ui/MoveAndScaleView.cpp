// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/MoveAndScaleView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// Drawing a big photo scaled down on every move is slow; the view paints a copy that is still
// sharp at the largest zoom of an ordinary window.
constexpr int kDisplaySide = 2048;
} // namespace

MoveAndScaleView::MoveAndScaleView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Promises Qt that paintEvent() covers every pixel, which it does by filling the widget with
    // black first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 120);
    setCursor(Qt::OpenHandCursor);
}

// Keeps the full picture for cropping and a reduced copy for painting: 4000 x 3000 is painted from
// 2048 x 1536. The crop is built from the full size, so its rectangles are in pixels of the
// original. A new picture starts fitted again.
void MoveAndScaleView::setPicture(const QImage &upright)
{
    mPicture = upright;
    QImage display = upright;
    if (display.width() > kDisplaySide || display.height() > kDisplaySide) {
        display = display.scaled(kDisplaySide, kDisplaySide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    mDisplay = QPixmap::fromImage(display);
    mCrop = MoveAndScaleCrop(upright.size(), windowSide());
    changed();
}

double MoveAndScaleView::windowSide() const
{
    // A widget of 320 x 360 gives 320 - 20 = 300. The lower bound of 1 keeps the side positive in
    // a widget smaller than its margins.
    return std::max(1, std::min(width(), height()) - 2 * kMargin);
}

QRectF MoveAndScaleView::windowRect() const
{
    const double side = windowSide();
    return QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side);
}

// Has to follow every change to mCrop, which neither repaints nor reports anything itself.
void MoveAndScaleView::changed()
{
    update();
    emit cropChanged();
}

void MoveAndScaleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (mPicture.isNull()) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF window = windowRect();
    // Maps the corners of the full picture, not of the reduced copy; drawPixmap() then stretches
    // the copy over that area, so its own size does not affect the position.
    const QPointF topLeft = mCrop.toWindow(QPointF(0, 0)) + window.topLeft();
    const QPointF bottomRight = mCrop.toWindow(QPointF(mPicture.width(), mPicture.height())) + window.topLeft();
    painter.drawPixmap(QRectF(topLeft, bottomRight), mDisplay, QRectF(mDisplay.rect()));

    // Paths fill by the odd-even rule, so the window, lying inside the outer rectangle, becomes a
    // hole and only the surroundings are dimmed.
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    outside.addRect(window);
    painter.fillPath(outside, QColor(0, 0, 0, 160));
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1.0));
    // Moved in by half the pen's width, so that the line lies within the window's edge.
    painter.drawRect(window.adjusted(0.5, 0.5, -0.5, -0.5));
}

void MoveAndScaleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the user's zoom and centre as far as the limits allow, where building a new crop would
    // lose them.
    mCrop.setSide(windowSide());
    changed();
}

void MoveAndScaleView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    mDragging = true;
    mLastDrag = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void MoveAndScaleView::mouseMoveEvent(QMouseEvent *event)
{
    if (!mDragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    mCrop.pan(event->position() - mLastDrag);
    // Moves on even when the pan was stopped by an edge, so dragging back moves the picture at
    // once instead of first making up the lost distance.
    mLastDrag = event->position();
    changed();
}

void MoveAndScaleView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && mDragging) {
        mDragging = false;
        setCursor(Qt::OpenHandCursor);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// The crop expects the anchor relative to the window's corner, hence the subtraction from the
// pointer's position. A purely horizontal turn has no y part and is passed on.
void MoveAndScaleView::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        event->ignore();
        return;
    }
    // One notch (120) scales by 2^(1/6), so six notches double the size.
    mCrop.zoom(std::pow(2.0, steps / 720.0), event->position() - windowRect().topLeft());
    changed();
}

// The arrows move the picture, not the window: Left shows more of its right side. Zooming by keys
// holds the middle of the window in place, and 1 / 1.25 = 0.8 undoes one step of + unless a limit
// was hit.
void MoveAndScaleView::keyPressEvent(QKeyEvent *event)
{
    const double step = (event->modifiers() & Qt::ShiftModifier) ? 1.0 : kKeyStep;
    switch (event->key()) {
    case Qt::Key_Left: mCrop.pan(QPointF(-step, 0)); break;
    case Qt::Key_Right: mCrop.pan(QPointF(step, 0)); break;
    case Qt::Key_Up: mCrop.pan(QPointF(0, -step)); break;
    case Qt::Key_Down: mCrop.pan(QPointF(0, step)); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: mCrop.zoom(kKeyZoom); break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: mCrop.zoom(1.0 / kKeyZoom); break;
    default:
        // Unhandled keys must go on to the dialog, where Enter accepts and Esc rejects.
        QWidget::keyPressEvent(event);
        return;
    }
    changed();
}
