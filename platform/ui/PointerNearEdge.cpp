// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/PointerNearEdge.h"

#include <QCursor>

// Polls the cursor on a timer and reports only changes of the answer, which setNear filters out.
// Nothing is polled until setEnabled(true); disabling also reports a leave if the pointer was
// near.
PointerNearEdge::PointerNearEdge(QWidget *widget, int distance, QObject *parent)
    : QObject(parent), mWidget(widget), mDistance(distance)
{
    mTimer.setInterval(kIntervalMilliseconds);
    connect(&mTimer, &QTimer::timeout, this, &PointerNearEdge::check);
}

void PointerNearEdge::setEnabled(bool on)
{
    if (on) {
        mTimer.start();
        check();
    } else {
        mTimer.stop();
        setNear(false);
    }
}

void PointerNearEdge::check()
{
    // A deleted or hidden widget counts as left, so listeners are not stuck on near.
    if (!mWidget || !mWidget->isVisible()) {
        setNear(false);
        return;
    }
    const QPoint at = mWidget->mapFromGlobal(QCursor::pos());
    // With a height of 100 and a distance of 20, y from 80 to 99 is near.
    setNear(at.x() >= 0 && at.x() < mWidget->width() && at.y() >= mWidget->height() - mDistance && at.y() < mWidget->height());
}

void PointerNearEdge::setNear(bool near)
{
    if (near != mNear) {
        mNear = near;
        emit nearChanged(near);
    }
}
