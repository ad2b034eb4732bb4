// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/StatusBar.h"

#include "platform/ui/NetworkActivityIndicator.h"

#include <QEvent>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <QTimerEvent>

// Paints a dark strip with a message or, unless it is shown only when needed, a name and the
// clock, and adds a spinner during network activity. A change of message or network state is
// stored, asks for a repaint and ends in showWhenNeeded, which decides whether the strip is
// visible. A single-shot timer clears the message; a repeating one repaints the clock and turns
// the spinner.
StatusBar::StatusBar(QWidget *parent) : QWidget(parent), mMessageTimer(new QTimer(this))
{
    mMessageTimer->setSingleShot(true);
    connect(mMessageTimer, &QTimer::timeout, this, [this] {
        mMessage.clear();
        setAccessibleDescription(QString());
        update();
        showWhenNeeded();
    });
    setFixedHeight(kHeight);
    setAccessibleName(QStringLiteral("Status"));
    mTimer = startTimer(1000);
    // The strip shows the application's network activity sign.
    NetworkActivityIndicator *indicator = NetworkActivityIndicator::shared();
    connect(indicator, &NetworkActivityIndicator::visibleChanged, this,
            &StatusBar::setNetworkActivityIndicatorVisible);
    setNetworkActivityIndicatorVisible(indicator->isVisible());
}

void StatusBar::setNetworkActivityIndicatorVisible(bool visible)
{
    if (mNetworkActivity == visible) {
        return;
    }
    mNetworkActivity = visible;
    killTimer(mTimer);
    // One timer serves clock and spinner. At 90 ms the 12 phases make a turn in about 1.1 seconds;
    // without the spinner one tick a second is enough for the clock.
    mTimer = startTimer(visible ? 90 : 1000);
    setToolTip(visible ? tr("Network activity") : QString());
    update();
    showWhenNeeded();
}

void StatusBar::setOnlyWhenNeeded(bool on)
{
    mOnlyWhenNeeded = on;
    if (parentWidget()) {
        // The strip places itself over the parent, so it has to watch the parent's resizes to keep
        // its full width.
        parentWidget()->installEventFilter(this);
    }
    showWhenNeeded();
}

void StatusBar::showWhenNeeded()
{
    if (!mOnlyWhenNeeded) {
        return;
    }
    const bool needed = !mMessage.isEmpty() || mNetworkActivity;
    if (needed && parentWidget()) {
        setGeometry(0, 0, parentWidget()->width(), kHeight);
        raise();
    }
    setVisible(needed);
}

bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (mOnlyWhenNeeded && watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(0, 0, parentWidget()->width(), kHeight);
    }
    // The resize is only watched here; the parent still handles it.
    return QWidget::eventFilter(watched, event);
}

void StatusBar::showMessage(const QString &message, int milliseconds)
{
    mMessage = message;
    setAccessibleDescription(message);
    // Starting a running timer begins its time anew, so a second message gets its full time and
    // not the rest of the first one's.
    mMessageTimer->start(milliseconds);
    update();
    showWhenNeeded();
}

void StatusBar::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == mTimer) {
        mPhase = (mPhase + 1) % 12;
        update();
    }
}

void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(16, 18, 22));
    painter.setPen(QColor(230, 230, 235));
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    if (!mMessage.isEmpty()) {
        // The 28 pixels on the right stay free for the spinner, whose centre is 14 pixels from the
        // edge.
        const QRect room = rect().adjusted(8, 0, -28, 0);
        painter.setPen(QColor(255, 214, 102));
        painter.drawText(room, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(mMessage, Qt::ElideRight, room.width()));
    } else if (!mOnlyWhenNeeded) {
        painter.drawText(rect().adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Goopix"));
        painter.drawText(rect(), Qt::AlignCenter, QTime::currentTime().toString(QStringLiteral("HH:mm")));
    }
    if (mNetworkActivity) {
        // A small spinner, as the phone shows while it talks to the network.
        const QPointF centre(width() - 14, height() / 2.0);
        for (int k = 0; k < 12; ++k) {
            // Steps since the bright head passed spoke k; the added 12 keeps the remainder from
            // going negative. Phase 2 and spoke 5 give 9, so an alpha of 255 - 162 = 93; the
            // oldest spoke, at 11, still has 57.
            const int age = (mPhase - k + 12) % 12;
            painter.setPen(QPen(QColor(230, 230, 235, 255 - age * 18), 1.6, Qt::SolidLine, Qt::RoundCap));
            painter.save();
            painter.translate(centre);
            painter.rotate(k * 30.0);
            painter.drawLine(QPointF(3, 0), QPointF(6.5, 0));
            painter.restore();
        }
    }
}
