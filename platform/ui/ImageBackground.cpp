// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ImageBackground.h"

#include "platform/ui/ResourceImages.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

// Draws an image behind a widget's own content by watching its paint events. The filter paints
// first and then lets the event through, so the widget draws on top. The pixmap is kept until size
// or pixel ratio changes; the ratio starts at 0, so the first paint fetches it.
ImageBackground::ImageBackground(const QString &imageName, QWidget *widget)
    : QObject(widget), mWidget(widget), mName(imageName)
{
    widget->installEventFilter(this);
    widget->update();
}

const QPixmap &ImageBackground::pixmap()
{
    const qreal ratio = mWidget->devicePixelRatioF();
    if (mSize != mWidget->size() || mRatio != ratio) {
        mPixmap = ResourceImages::pixmap(mName, mWidget->size(), ratio);
        mSize = mWidget->size();
        mRatio = ratio;
    }
    return mPixmap;
}

bool ImageBackground::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mWidget && event->type() == QEvent::Paint) {
        const QPixmap &image = pixmap();
        if (!image.isNull()) {
            QPainter(mWidget).drawPixmap(mWidget->rect(), image);
        }
    }
    return QObject::eventFilter(watched, event);
}
