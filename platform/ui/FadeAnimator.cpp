// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/FadeAnimator.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Keeps two alphas for a view: the target, stored as a dynamic property of the view, and the drawn
// one, which is the opacity of its graphics effect. Setting an alpha changes both at once;
// animating stores the target first and lets a named animation, a child of the effect, bring the
// opacity there. All state lives on the view and its effect, so it goes away with them.
constexpr const char *kAlphaProperty = "fadeAlpha";
constexpr const char *kLetsTouchesThrough = "fadeLetsTouchesThrough";
constexpr const char *kAnimationName = "fadeAnimation";
// Views below this alpha take no touches on the phone.
constexpr qreal kTouchableAlpha = 0.01;

qreal clamped(qreal alpha)
{
    // Every comparison with NaN is false, so std::clamp would pass it through; it counts as
    // invisible instead.
    if (std::isnan(alpha)) {
        return 0.0;
    }
    return std::clamp(alpha, qreal(0.0), qreal(1.0));
}

QGraphicsOpacityEffect *effectOf(const QWidget *view)
{
    return view ? qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect()) : nullptr;
}

// A new effect starts at the stored alpha, so installing it causes no jump. It takes the place of
// any other kind of graphics effect, which Qt then deletes.
QGraphicsOpacityEffect *ensureEffect(QWidget *view)
{
    if (auto *effect = effectOf(view)) {
        return effect;
    }
    auto *effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(FadeAnimator::alpha(view));
    view->setGraphicsEffect(effect);
    return effect;
}

QPropertyAnimation *runningFade(const QWidget *view)
{
    QGraphicsOpacityEffect *effect = effectOf(view);
    if (!effect) {
        return nullptr;
    }
    auto *animation = effect->findChild<QPropertyAnimation *>(QLatin1String(kAnimationName),
                                                             Qt::FindDirectChildrenOnly);
    return animation && animation->state() == QAbstractAnimation::Running ? animation : nullptr;
}

void stopFade(QWidget *view)
{
    if (QGraphicsOpacityEffect *effect = effectOf(view)) {
        const auto animations = effect->findChildren<QPropertyAnimation *>(QLatin1String(kAnimationName),
                                                                          Qt::FindDirectChildrenOnly);
        for (QPropertyAnimation *animation : animations) {
            animation->stop();
            // Deletion waits for the event loop. Without its name the stopped animation is no
            // longer found by runningFade, which looks at one match and could miss the fade that
            // replaced it.
            animation->setObjectName(QString());
            animation->deleteLater();
        }
    }
}

// Record the new model value and follow the phone's hit-testing rule for (nearly) invisible views.
void storeAlpha(QWidget *view, qreal alpha)
{
    view->setProperty(kAlphaProperty, alpha);
    // The flag marks that the attribute was set here. A view made transparent to the mouse
    // elsewhere has no flag and stays so: 0.005 sets both, 0.01 clears them again, but only if the
    // flag is there.
    const bool weLetThrough = view->property(kLetsTouchesThrough).toBool();
    if (alpha < kTouchableAlpha) {
        if (!view->testAttribute(Qt::WA_TransparentForMouseEvents)) {
            view->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            view->setProperty(kLetsTouchesThrough, true);
        }
    } else if (weLetThrough) {
        view->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        view->setProperty(kLetsTouchesThrough, false);
    }
}

} // namespace

qreal FadeAnimator::alpha(const QWidget *view)
{
    if (!view) {
        return 0.0;
    }
    const QVariant value = view->property(kAlphaProperty);
    return value.isValid() ? value.toReal() : 1.0;
}

void FadeAnimator::setAlpha(QWidget *view, qreal alpha)
{
    if (!view) {
        return;
    }
    alpha = clamped(alpha);
    // The fade must end first, or its next step would overwrite the opacity set below.
    stopFade(view);
    storeAlpha(view, alpha);
    ensureEffect(view)->setOpacity(alpha);
}

void FadeAnimator::animateAlpha(QWidget *view, qreal alpha, double seconds)
{
    if (!view) {
        return;
    }
    alpha = clamped(alpha);
    // Rounded to whole milliseconds: 0.25 s gives 250, while 0.0004 s gives 0 and is set at once.
    // Negative lengths count as 0.
    const int milliseconds = static_cast<int>(std::lround(std::max(seconds, 0.0) * 1000.0));
    if (milliseconds == 0) {
        setAlpha(view, alpha);
        return;
    }
    // The effect has to exist before the target is stored: created afterwards, it would start at
    // the target and nothing would fade.
    QGraphicsOpacityEffect *effect = ensureEffect(view);
    const qreal from = effect->opacity();
    stopFade(view);
    storeAlpha(view, alpha);
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setObjectName(QLatin1String(kAnimationName));
    animation->setDuration(milliseconds);
    animation->setStartValue(from);
    animation->setEndValue(alpha);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

qreal FadeAnimator::presentedAlpha(const QWidget *view)
{
    if (const QGraphicsOpacityEffect *effect = effectOf(view)) {
        return effect->opacity();
    }
    return alpha(view);
}

bool FadeAnimator::isAnimating(const QWidget *view) { return runningFade(view) != nullptr; }

double FadeAnimator::animationDuration(const QWidget *view)
{
    const QPropertyAnimation *animation = runningFade(view);
    return animation ? animation->duration() / 1000.0 : 0.0;
}
