// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/FileManagerLink.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool FileManagerLink::showItem(const QString &path, const QDBusConnection &bus)
{
    if (!bus.isConnected() || !bus.interface()) {
        return false;
    }
    // A file manager that is not running yet may be started by the bus for the call.
    const QString service = QLatin1String(kService);
    if (!bus.interface()->isServiceRegistered(service).value() &&
        !bus.interface()->activatableServiceNames().value().contains(service)) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                       QLatin1String(kService), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()} << QString();
    // Not waited for: the file manager answers when its window is up.
    return bus.send(call);
}

bool FileManagerLink::show(const QString &path)
{
    if (showItem(path, QDBusConnection::sessionBus())) {
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}
