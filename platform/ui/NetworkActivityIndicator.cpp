// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/NetworkActivityIndicator.h"

#include <QCoreApplication>
#include <QThread>

NetworkActivityIndicator::NetworkActivityIndicator()
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        moveToThread(app->thread());
    }
}

NetworkActivityIndicator *NetworkActivityIndicator::shared()
{
    // Never destroyed: status strips may still follow it while the application ends.
    static NetworkActivityIndicator *indicator = new NetworkActivityIndicator();
    return indicator;
}

void NetworkActivityIndicator::setVisible(bool visible)
{
    mVisible.store(visible);
    if (QThread::currentThread() == thread()) {
        announce();
    } else {
        QMetaObject::invokeMethod(this, &NetworkActivityIndicator::announce, Qt::QueuedConnection);
    }
}

void NetworkActivityIndicator::announce()
{
    // Changes made elsewhere in the meantime are folded into one announcement of the latest state.
    const bool visible = mVisible.load();
    if (visible == mAnnounced) {
        return;
    }
    mAnnounced = visible;
    emit visibleChanged(visible);
}
