// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/CrossFade.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QWidget>

namespace {
// Fades a picture of a widget's old look out over its new one. A caller takes a snapshot, changes
// the screen and passes the picture to run, which lays it over the screen as a label and animates
// its opacity from 1 to 0. A dynamic property of the screen, named after the key, holds the label,
// so run and isRunning can find it.
QString propertyName(const QString &key) { return QStringLiteral("crossFade:") + key; }
}

QPixmap CrossFade::snapshot(QWidget *screen)
{
    if (!screen || !screen->isVisible()) {
        return QPixmap();
    }
    return screen->grab();
}

void CrossFade::run(QWidget *screen, const QString &key, const QPixmap &before, double seconds)
{
    if (!screen) {
        return;
    }
    const QByteArray name = propertyName(key).toUtf8();
    if (auto *running = screen->property(name.constData()).value<QLabel *>()) {
        running->deleteLater();
        screen->setProperty(name.constData(), QVariant());
    }
    // A null picture, as snapshot gives for a hidden screen, starts nothing, yet the fade running
    // under the key has already been ended.
    if (before.isNull() || seconds <= 0.0) {
        return;
    }
    auto *overlay = new QLabel(screen);
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setPixmap(before);
    overlay->setGeometry(screen->rect());
    overlay->show();
    overlay->raise();
    auto *effect = new QGraphicsOpacityEffect(overlay);
    effect->setOpacity(1.0);
    overlay->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", overlay);
    animation->setDuration(static_cast<int>(seconds * 1000.0));
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    screen->setProperty(name.constData(), QVariant::fromValue(overlay));
    QObject::connect(animation, &QPropertyAnimation::finished, overlay, [screen, overlay, name] {
        // A replaced label is deleted later and may still finish, so the property is cleared only
        // while it holds this label, not its successor.
        if (screen->property(name.constData()).value<QLabel *>() == overlay) {
            screen->setProperty(name.constData(), QVariant());
        }
        overlay->deleteLater();
    });
    animation->start();
}

bool CrossFade::isRunning(QWidget *screen, const QString &key)
{
    return screen && screen->property(propertyName(key).toUtf8().constData()).value<QLabel *>() != nullptr;
}
