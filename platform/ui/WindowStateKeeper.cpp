// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/WindowStateKeeper.h"

#include "platform/foundation/UserDefaults.h"

#include <QEvent>
#include <QSettings>
#include <QWindowStateChangeEvent>

#include <utility>

// Saves a window's geometry and restores it on request, and remembers whether full screen was
// entered from a maximised window. An event filter on the window restarts a single-shot timer at
// state changes and, while the window is visible, at moves and resizes, so a drag leads to one
// save, 500 ms after its last event. setFullScreen() and the filter note the earlier state in
// mBeforeFullScreen, which save() stores beside the geometry and restore() reads back.
WindowStateKeeper::WindowStateKeeper(QWidget *window, QString key, QObject *parent)
    : QObject(parent), mWindow(window), mKey(std::move(key))
{
    mSaveTimer.setSingleShot(true);
    mSaveTimer.setInterval(kSaveDelayMilliseconds);
    connect(&mSaveTimer, &QTimer::timeout, this, &WindowStateKeeper::save);
    if (mWindow) {
        mWasFullScreen = mWindow->isFullScreen();
        mWindow->installEventFilter(this);
    }
}

bool WindowStateKeeper::restore()
{
    if (!mWindow) {
        return false;
    }
    const auto state = UserDefaults::openState();
    // With nothing stored the byte array is empty and restoreGeometry() returns false. It can
    // change the window's state and so run eventFilter() before it returns; the stored flag is
    // applied afterwards and wins over what the filter noted.
    const bool restored = mWindow->restoreGeometry(state->value(mKey).toByteArray());
    mWasFullScreen = mWindow->windowState().testFlag(Qt::WindowFullScreen);
    if (mWasFullScreen) {
        // Full screen left after a restart goes back to what it was entered from, as it would have.
        const QVariant before = state->value(beforeFullScreenKey());
        const bool maximised = before.isValid() ? before.toBool() : mWindow->windowState().testFlag(Qt::WindowMaximized);
        mBeforeFullScreen = maximised ? Qt::WindowMaximized : Qt::WindowNoState;
    }
    return restored;
}

void WindowStateKeeper::save()
{
    mSaveTimer.stop();
    // A hidden or minimised window has no geometry worth keeping.
    if (!mWindow || !mWindow->isVisible() || mWindow->isMinimized()) {
        return;
    }
    const auto state = UserDefaults::openState();
    state->setValue(mKey, mWindow->saveGeometry());
    // The flag is kept only beside a full-screen geometry, so both always describe the same save.
    if (mWindow->isFullScreen()) {
        state->setValue(beforeFullScreenKey(), mBeforeFullScreen.testFlag(Qt::WindowMaximized));
    } else {
        state->remove(beforeFullScreenKey());
    }
}

QString WindowStateKeeper::beforeFullScreenKey() const { return mKey + QStringLiteral("_maximised_before_full_screen"); }

bool WindowStateKeeper::isFullScreen() const { return mWindow && mWindow->isFullScreen(); }

void WindowStateKeeper::setFullScreen(bool on)
{
    if (!mWindow || on == isFullScreen()) {
        return;
    }
    const Qt::WindowStates now = mWindow->windowState();
    if (on) {
        // A minimised, maximised window gives just maximised here, so leaving full screen later
        // does not minimise it.
        mBeforeFullScreen = now & ~(Qt::WindowFullScreen | Qt::WindowMinimized);
        mWindow->setWindowState(mBeforeFullScreen | Qt::WindowFullScreen);
    } else if (mBeforeFullScreen.testFlag(Qt::WindowMaximized)) {
        mWindow->setWindowState(Qt::WindowMaximized);
    } else {
        // Qt gives back the normal geometry it kept from before full screen.
        mWindow->showNormal();
    }
}

void WindowStateKeeper::bringForward()
{
    if (!mWindow) {
        return;
    }
    if (mWindow->isMinimized()) {
        // Clears this one flag only; showNormal() would also drop maximised or full screen.
        mWindow->setWindowState(mWindow->windowState() & ~Qt::WindowMinimized);
    }
    mWindow->show();
    mWindow->raise();
    mWindow->activateWindow();
}

bool WindowStateKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mWindow) {
        switch (event->type()) {
        case QEvent::WindowStateChange: {
            const bool full = mWindow->isFullScreen();
            if (full && !mWasFullScreen) {
                // Entered some other way than setFullScreen (the window manager's key, say).
                const auto *change = static_cast<QWindowStateChangeEvent *>(event);
                // An old state that was already full screen does not tell what came before it, so
                // the earlier note stays.
                if (!change->oldState().testFlag(Qt::WindowFullScreen)) {
                    mBeforeFullScreen = change->oldState() & ~Qt::WindowMinimized;
                }
            }
            if (full != mWasFullScreen) {
                // Updated before the signal, so a slot that changes the state again is compared
                // with the new value.
                mWasFullScreen = full;
                emit fullScreenChanged(full);
            }
            mSaveTimer.start();
            break;
        }
        case QEvent::Move:
        case QEvent::Resize:
            if (mWindow->isVisible()) {
                mSaveTimer.start();
            }
            break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}
