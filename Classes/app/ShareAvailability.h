// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QShortcut;
class QWidget;

// The menu's share item is greyed while the photo service is not set up, its tip saying in plain
// words why and how to set it up. Its key still answers, with the same plain message, so a
// greyed item never refuses in silence. Looked at again each time the menu opens.
class ShareAvailability : public QObject {
    Q_OBJECT
public:
    ShareAvailability(QAction *item, QMenu *menu, QWidget *window, std::function<void()> share);

    void refresh();
    bool available() const { return mAvailable; }

private:
    QAction *mItem;
    QShortcut *mKey;
    bool mAvailable = true;
};
