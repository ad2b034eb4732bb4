// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// Tells when the pointer comes within a distance of a widget's bottom edge and when it leaves
// again, wherever it is (over the picture, a bar or a knob, moving or not). It looks a few
// times a second while enabled: the widgets under the pointer need not track the mouse.
class PointerNearEdge : public QObject {
    Q_OBJECT
public:
    PointerNearEdge(QWidget *widget, int distance, QObject *parent = nullptr);

    bool isNear() const { return mNear; }
    void setEnabled(bool on);
    // Looks now, as the timer does.
    void check();

    static constexpr int kIntervalMilliseconds = 100;

signals:
    void nearChanged(bool near);

private:
    void setNear(bool near);

    QPointer<QWidget> mWidget;
    int mDistance;
    QTimer mTimer;
    bool mNear = false;
};
