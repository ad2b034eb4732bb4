// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/DialogFitter.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QTimer>

DialogFitter::DialogFitter(QWidget *mainWindow, QObject *parent) : QObject(parent), mMainWindow(mainWindow)
{
    qApp->installEventFilter(this);
}

DialogFitter::~DialogFitter()
{
    qApp->removeEventFilter(this);
}

bool DialogFitter::fit(QWidget *dialog) const
{
    if (!mMainWindow || !dialog || dialog == mMainWindow) {
        return false;
    }
    // The frame adds the same on both, so the inner widths are compared.
    const int limit = mMainWindow->width();
    if (dialog->width() <= limit) {
        return false;
    }
    // Texts wrap; a file dialog's list of places goes when there is no room (the folder box
    // above still reaches them).
    if (qobject_cast<QFileDialog *>(dialog)) {
        if (QWidget *sidebar = dialog->findChild<QWidget *>(QStringLiteral("sidebar"))) {
            sidebar->hide();
        }
    }
    const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        label->setWordWrap(true);
    }
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        QLayout *layout = box->layout();
        layout->activate();
        const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(limit) : box->height();
        box->setFixedSize(limit, height);
    } else {
        dialog->setMinimumWidth(0);
        const int height = dialog->hasHeightForWidth() ? std::max(dialog->height(), dialog->heightForWidth(limit)) : dialog->height();
        dialog->resize(limit, height);
        // A label in a row of fields gets only the row's height: give it the lines it wraps to.
        if (dialog->layout()) {
            dialog->layout()->activate();
        }
        for (QLabel *label : labels) {
            const int needed = label->heightForWidth(label->width());
            if (label->isVisible() && needed > label->height()) {
                label->setMinimumHeight(needed);
            }
        }
    }
    const QRect area = mMainWindow->geometry();
    dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    return true;
}

bool DialogFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isWindow()) {
            // After the dialog's own show has sized it.
            QPointer<QDialog> shown(dialog);
            QTimer::singleShot(0, this, [this, shown] {
                if (shown && shown->isVisible()) {
                    fit(shown);
                }
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
