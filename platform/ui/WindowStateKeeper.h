// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

// The window's state is the user's: maximised, full screen, size and place change only when the
// user changes them. Full screen is left for the state it was entered from, a window brought
// forward is raised as it is, and the geometry is saved a moment after every change, so that a
// kill loses nothing the user arranged.
class WindowStateKeeper : public QObject {
    Q_OBJECT
public:
    // Saves `window`'s geometry under `key` of the remembered state (UserDefaults::openState).
    WindowStateKeeper(QWidget *window, QString key, QObject *parent = nullptr);

    // Restores the saved geometry, and in full screen the state it was entered from; false when
    // there is none (a first start).
    bool restore();
    // Saves the geometry now (the debounced save happens on its own).
    void save();

    bool isFullScreen() const;
    // Enters full screen, or returns to the state full screen was entered from.
    void setFullScreen(bool on);
    // Shows, raises and activates the window without changing its state (a minimised window
    // comes back to the state it was minimised from).
    void bringForward();

    static constexpr int kSaveDelayMilliseconds = 500;

signals:
    void fullScreenChanged(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString beforeFullScreenKey() const;
    QPointer<QWidget> mWindow;
    QString mKey;
    QTimer mSaveTimer;
    Qt::WindowStates mBeforeFullScreen = Qt::WindowNoState;
    bool mWasFullScreen = false;
};
