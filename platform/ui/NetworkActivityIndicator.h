// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <atomic>

// The application-wide network activity sign: one flag that the status strip shows. Whoever
// talks to the network sets it; it is a plain on/off switch, not a count.
class NetworkActivityIndicator : public QObject {
    Q_OBJECT
public:
    static NetworkActivityIndicator *shared();

    bool isVisible() const { return mVisible.load(); }
    // From any thread; the change is announced on the main thread.
    void setVisible(bool visible);

signals:
    void visibleChanged(bool visible);

private:
    NetworkActivityIndicator();
    void announce();

    std::atomic<bool> mVisible{false};
    bool mAnnounced = false; // main thread only
};
