// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ActivityIndicator.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

// Draws twelve white spokes and moves the brightest one on by a step every 80 ms, a full turn in
// 960 ms. Starting and stopping switch the timer and the visibility together, and the timer itself
// answers whether the sign is animating, so there is no separate flag to keep in step. Mouse
// events pass through to what lies beneath.
ActivityIndicator::ActivityIndicator(QWidget *parent) : QWidget(parent), mTimer(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    mTimer->setInterval(80);
    connect(mTimer, &QTimer::timeout, this, [this] {
        mPhase = (mPhase + 1) % 12;
        update();
    });
    hide();
}

void ActivityIndicator::startAnimating()
{
    mTimer->start();
    show();
    raise();
}

void ActivityIndicator::stopAnimating()
{
    mTimer->stop();
    hide();
}

bool ActivityIndicator::isAnimating() const { return mTimer->isActive(); }

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double outer = std::min(width(), height()) * 0.45;
    const double inner = outer * 0.5;
    for (int k = 0; k < 12; ++k) {
        const double angle = (k * 30.0) * M_PI / 180.0;
        // Steps since spoke k was the brightest; adding 12 keeps the remainder from going
        // negative. With mPhase 2, spoke 2 has age 0 and alpha 255, spoke 1 age 1 and alpha 237,
        // spoke 3 age 11 and alpha 57.
        const int age = (mPhase - k + 12) % 12;
        QColor colour(255, 255, 255, 255 - age * 18);
        painter.setPen(QPen(colour, std::max(2.0, outer * 0.18), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + QPointF(std::cos(angle) * inner, std::sin(angle) * inner),
                         centre + QPointF(std::cos(angle) * outer, std::sin(angle) * outer));
    }
}
