// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/ShareAvailability.h"

#include "Classes/sharing/ServiceSettings.h"
#include "platform/ui/LocalizedStrings.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QShortcut>

ShareAvailability::ShareAvailability(QAction *item, QMenu *menu, QWidget *window, std::function<void()> share)
    : QObject(item), mItem(item), mKey(new QShortcut(item->shortcut(), window))
{
    mKey->setContext(Qt::WindowShortcut);
    connect(mKey, &QShortcut::activated, this, [share] { share(); });
    menu->setToolTipsVisible(true);
    connect(menu, &QMenu::aboutToShow, this, &ShareAvailability::refresh);
    refresh();
}

void ShareAvailability::refresh()
{
    mAvailable = ServiceSettings::load().isComplete();
    mItem->setEnabled(mAvailable);
    // The item's own key works while it is enabled; the stand-in only while it is greyed.
    mKey->setEnabled(!mAvailable);
    const QString why = mAvailable ? QString()
                                   : LocalizedStrings::text(QStringLiteral("ServiceNotSetUp"))
                                         .arg(QDir::toNativeSeparators(ServiceSettings::settingsFilePath()));
    mItem->setToolTip(mAvailable ? mItem->text().remove(QLatin1Char('&')) : why);
    mItem->setStatusTip(why);
}
