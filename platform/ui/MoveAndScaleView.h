// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/MoveAndScaleCrop.h"

#include <QPixmap>
#include <QWidget>

// The move-and-scale step's picture: a square window in the middle shows what will be kept,
// the rest of the picture shows dimmed around it. Drag or the arrow keys move the picture; the
// wheel (around the pointer) or + and - scale it.
class MoveAndScaleView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 10;
    static constexpr double kKeyStep = 10.0;   // points per arrow key, 1 with Shift
    static constexpr double kKeyZoom = 1.25;   // per + or -

    explicit MoveAndScaleView(QWidget *parent = nullptr);

    void setPicture(const QImage &upright);
    const QImage &picture() const { return mPicture; }
    const MoveAndScaleCrop &crop() const { return mCrop; }
    // The square window in widget coordinates.
    QRectF windowRect() const;

    QSize sizeHint() const override { return QSize(320, 360); }

signals:
    void cropChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    double windowSide() const;
    void changed();

    QImage mPicture;
    QPixmap mDisplay; // the picture at no more than the size it can be shown at
    MoveAndScaleCrop mCrop;
    QPointF mLastDrag;
    bool mDragging = false;
};
