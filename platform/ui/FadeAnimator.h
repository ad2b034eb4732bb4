// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QWidget;

// Animated alpha of a view, drawn through a QGraphicsOpacityEffect. As on the phone, a view's
// alpha reads the value it was last given at once, even while the fade towards it is still
// on screen; presentedAlpha() is what is drawn now. A view below alpha 0.01 lets touches and
// clicks through, like a hidden one. Alpha values are clamped to 0..1.
class FadeAnimator {
public:
    // The view's alpha (1 for a view whose alpha was never set).
    static qreal alpha(const QWidget *view);
    // Sets the alpha at once, ending a running fade.
    static void setAlpha(QWidget *view, qreal alpha);
    // Fades from what is drawn now to alpha in `seconds`, ease-in-ease-out; a fade already
    // running on the view is replaced.
    static void animateAlpha(QWidget *view, qreal alpha, double seconds);

    // The alpha drawn at this moment.
    static qreal presentedAlpha(const QWidget *view);
    static bool isAnimating(const QWidget *view);
    // The length of the running fade in seconds, 0 when none runs.
    static double animationDuration(const QWidget *view);
};
