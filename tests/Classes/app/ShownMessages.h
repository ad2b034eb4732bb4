// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QStringList>

#include <functional>

// Every message box that comes on screen, in order, also those that went again before a check.
class ShownMessages : public QObject {
public:
    QStringList messages;
    // Told of each message as it comes on screen, inside the call that shows it.
    std::function<void(const QString &)> onShow;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                messages << box->text();
                if (onShow) {
                    onShow(box->text());
                }
            }
        }
        return false;
    }
};
