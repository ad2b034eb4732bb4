// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Vibration.h"

#include <QApplication>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

#include <atomic>

namespace {

constexpr const char *kShakeName = "vibrationShake";
constexpr int kShakeMilliseconds = 300;
constexpr int kShakeAmplitude = 8; // pixels
constexpr int kSwings = 4;

std::atomic<int> &calls()
{
    static std::atomic<int> count{0};
    return count;
}

// Finds the animation by the name and parent that shake() gives it. The state is checked too,
// because a stopped animation is deleted only later, from the event loop, and may still be found.
QPropertyAnimation *runningShake(const QWidget *window)
{
    if (!window) {
        return nullptr;
    }
    auto *animation = window->findChild<QPropertyAnimation *>(QLatin1String(kShakeName), Qt::FindDirectChildrenOnly);
    return animation && animation->state() == QAbstractAnimation::Running ? animation : nullptr;
}

void shake(QWidget *window)
{
    // A second shake during the first would take the shaken position for the window's own.
    if (!window || runningShake(window)) {
        return;
    }
    const QPoint home = window->pos();
    auto *animation = new QPropertyAnimation(window, "pos", window);
    animation->setObjectName(QLatin1String(kShakeName));
    animation->setDuration(kShakeMilliseconds);
    animation->setStartValue(home);
    // Each swing peaks in the middle of its quarter, at 0.125, 0.375, 0.625 and 0.875 of the time.
    // The sides alternate and the size shrinks: 8, -6, 4, then -2 pixels from home.
    for (int swing = 0; swing < kSwings; ++swing) {
        const qreal at = (swing + 0.5) / kSwings;
        const int offset = (swing % 2 == 0 ? kShakeAmplitude : -kShakeAmplitude) * (kSwings - swing) / kSwings;
        animation->setKeyValueAt(at, home + QPoint(offset, 0));
    }
    animation->setEndValue(home);
    QPointer<QWidget> guarded(window);
    // Moves the window back to where it stood when the shake began.
    QObject::connect(animation, &QPropertyAnimation::finished, animation, [guarded, home] {
        if (guarded) {
            guarded->move(home);
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

void Vibration::vibrate(QWidget *widget)
{
    // Counted before anything else, so calls with a null widget count as well; they ring the bell
    // without a shake.
    ++calls();
    if (widget) {
        shake(widget->window());
    }
    QApplication::beep();
}

int Vibration::count() { return calls(); }

bool Vibration::isShaking(const QWidget *widget)
{
    return widget && runningShake(widget->window()) != nullptr;
}
