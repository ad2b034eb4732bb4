// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/InterfaceObserver.h"

#include <QGuiApplication>
#include <QMessageBox>

QString InterfaceObserver::shownTitle(const QString &title)
{
    // A message box without a title of its own shows the application's name.
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

void InterfaceObserver::openMessageBox(QMessageBox *box, InterfaceObserver *observer)
{
    box->open();
    if (observer) {
        QString message = box->text();
        if (!box->informativeText().isEmpty()) {
            message += QLatin1Char(' ') + box->informativeText();
        }
        emit observer->alertShown(shownTitle(box->windowTitle()), message);
    }
}
