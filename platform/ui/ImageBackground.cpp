// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ImageBackground.h"

#include "platform/ui/ResourceImages.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

// Draws a background by filtering the widget's events: on a Paint event the filter runs before the
// widget's own paintEvent(), draws base colour and image, then passes the event on so the widget
// paints over them. The pixmap is cached with the size and ratio it was made for.
ImageBackground::ImageBackground(const QString &imageName, QWidget *widget)
    : QObject(widget), mWidget(widget), mName(imageName)
{
    widget->installEventFilter(this);
    widget->update();
}

const QPixmap &ImageBackground::pixmap()
{
    const qreal ratio = mWidget->devicePixelRatioF();
    // mRatio starts at 0, which matches no screen, so the first call renders the image.
    if (mSize != mWidget->size() || mRatio != ratio) {
        mPixmap = ResourceImages::pixmap(mName, mWidget->size(), ratio);
        mSize = mWidget->size();
        mRatio = ratio;
    }
    return mPixmap;
}

void ImageBackground::setBase(const QColor &base)
{
    // Alpha is dropped because WA_OpaquePaintEvent promises Qt a fully covered widget.
    mBase = base.isValid() ? QColor(base.red(), base.green(), base.blue()) : QColor();
    mWidget->setAttribute(Qt::WA_OpaquePaintEvent, mBase.isValid());
    mWidget->update();
}

bool ImageBackground::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mWidget && event->type() == QEvent::Paint) {
        const QPixmap &image = pixmap();
        if (mBase.isValid() || !image.isNull()) {
            QPainter painter(mWidget);
            if (mBase.isValid()) {
                painter.fillRect(mWidget->rect(), mBase);
            }
            if (!image.isNull()) {
                painter.drawPixmap(mWidget->rect(), image);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
