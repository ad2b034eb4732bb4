// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

// A cross-fade of a whole screen: snapshot it before a change, then fade the snapshot out over
// the changed screen. A new fade under the same key replaces the running one.
class CrossFade {
public:
    static QPixmap snapshot(QWidget *screen);
    // Fades `before` out over `screen` in `seconds`, ease-in-ease-out.
    static void run(QWidget *screen, const QString &key, const QPixmap &before, double seconds);
    // Whether a fade under the key is running on the screen.
    static bool isRunning(QWidget *screen, const QString &key);
};
