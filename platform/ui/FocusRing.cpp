// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/FocusRing.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

// Paints only the ring; clicks go through to what is under it.
class RingWidget final : public QWidget {
public:
    explicit RingWidget(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal half = FocusRing::kWidth / 2.0;
        const QRectF frame = QRectF(rect()).adjusted(half, half, -half, -half);
        // A dark edge under the light ring keeps it visible over light and dark pictures alike.
        painter.setPen(QPen(QColor(0, 0, 0, 160), FocusRing::kWidth + 2));
        painter.drawRoundedRect(frame, 4, 4);
        painter.setPen(QPen(QColor(255, 196, 0), FocusRing::kWidth));
        painter.drawRoundedRect(frame, 4, 4);
    }
};

bool isKeyboardReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

} // namespace

FocusRing::FocusRing(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

FocusRing::~FocusRing()
{
    qApp->removeEventFilter(this);
    delete mRing;
}

QWidget *FocusRing::target() const { return mRing && mRing->isVisible() ? mTarget.data() : nullptr; }

void FocusRing::follow(QWidget *widget)
{
    if (mTarget && mTarget != widget) {
        mTarget->removeEventFilter(this);
    }
    mTarget = widget;
    if (!widget || !mByKeyboard) {
        hide();
        return;
    }
    widget->installEventFilter(this);
    place();
}

void FocusRing::place()
{
    if (!mTarget || !mTarget->isVisible() || !mByKeyboard) {
        hide();
        return;
    }
    QWidget *window = mTarget->window();
    if (!mRing || mRing->parentWidget() != window) {
        delete mRing;
        mRing = new RingWidget(window);
    }
    const int out = kWidth + kMargin;
    const QRect around(mTarget->mapTo(window, QPoint(0, 0)), mTarget->size());
    // A control at the window's edge (the picture fills it) gets its ring just inside.
    mRing->setGeometry(around.adjusted(-out, -out, out, out).intersected(window->rect()));
    mRing->raise();
    mRing->show();
    mRing->update();
}

void FocusRing::hide()
{
    if (mRing) {
        mRing->hide();
    }
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // Compared as pointers before anything is asked of it: the object may not be a whole
        // QObject yet or any more (a web page's Quick items send focus events while they go).
        if (QWidget *widget = QApplication::focusWidget(); widget && static_cast<QObject *>(widget) == watched) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (isKeyboardReason(reason)) {
                mByKeyboard = true;
            } else if (reason == Qt::MouseFocusReason) {
                mByKeyboard = false;
            }
            // Other reasons (a closed dialog or menu giving the focus back) keep the ring as it was.
            follow(widget);
        }
        break;
    case QEvent::MouseButtonPress:
        if (mByKeyboard && watched->isWidgetType()) {
            mByKeyboard = false;
            hide();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == mTarget) {
            place();
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
