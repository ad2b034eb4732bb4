// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/ExportCloseGuard.h"

#include "Classes/app/AnimationExporter.h"
#include "Classes/app/GoopixViewController.h"
#include "platform/ui/InterfaceObserver.h"

#include <QCloseEvent>
#include <QList>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace {
// Filters the close events of one window and holds them back while an export runs. A held close
// leads to ask, which shows a single question; its cancel answer goes to cancelAndClose, which
// leaves the waiting to closeWhenDone, a timer loop that closes the window once exporting turns
// false. holdWindow stands apart: it is static, keeps no state in the guard and works through a
// connection on the progress dialog.
constexpr int kPollMs = 50;
}

ExportCloseGuard::ExportCloseGuard(QWidget *window, GoopixViewController *controller, AnimationExporter *exporter)
    : QObject(window), mWindow(window), mController(controller), mExporter(exporter)
{
    window->installEventFilter(this);
}

void ExportCloseGuard::holdWindow(QProgressDialog *progress)
{
    QWidget *window = progress->parentWidget() ? progress->parentWidget()->window() : nullptr;
    if (!window) {
        return;
    }
    progress->setWindowModality(Qt::NonModal);
    // The window's own parts, not the windows it holds (the progress dialog among them); the
    // keys go back where they were afterwards.
    const QPointer<QWidget> focus = window->focusWidget();
    QList<QPointer<QWidget>> held;
    for (QWidget *part : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Disabling a part disables its children too, so the direct ones are enough. A part that
        // was already disabled stays out of the list and is therefore still disabled afterwards.
        if (!part->isWindow() && part->isEnabled()) {
            part->setEnabled(false);
            held << part;
        }
    }
    // Hiding the dialog restores nothing; only its deletion does. Parts may be deleted meanwhile,
    // hence the QPointers, and enabling comes before setFocus because a disabled widget cannot
    // take the focus.
    connect(progress, &QObject::destroyed, window, [held, focus] {
        for (const QPointer<QWidget> &part : held) {
            if (part) {
                part->setEnabled(true);
            }
        }
        if (focus) {
            focus->setFocus();
        }
    });
}

bool ExportCloseGuard::exporting() const
{
    return (mController && mController->isExporting()) || (mExporter && mExporter->isRunning());
}

bool ExportCloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mWindow && event->type() == QEvent::Close && !mClosing && exporting()) {
        // A true return keeps the event from the window's own closeEvent, so nothing done there
        // runs yet; ignore tells QWidget::close that the close was refused.
        event->ignore();
        ask();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ExportCloseGuard::ask()
{
    // Further close attempts bring the open question forward instead of stacking boxes. The
    // QPointer turns null when the box deletes itself on closing.
    if (mQuestion) {
        mQuestion->raise();
        mQuestion->activateWindow();
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Question, tr("Close Goopix"), tr("An export is still running."),
                                QMessageBox::NoButton, mWindow);
    box->setObjectName(QStringLiteral("closeDuringExport"));
    box->setInformativeText(tr("Cancel the export and close the window, or keep exporting?"));
    QPushButton *cancel = box->addButton(tr("&Cancel Export"), QMessageBox::DestructiveRole);
    QPushButton *keep = box->addButton(tr("&Keep Exporting"), QMessageBox::RejectRole);
    // Enter and Escape both choose to keep exporting, and that answer does nothing but close the
    // box.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::buttonClicked, this, [this, cancel](QAbstractButton *clicked) {
        if (clicked == cancel) {
            cancelAndClose();
        }
    });
    mQuestion = box;
    InterfaceObserver::openMessageBox(box, mController ? mController->interfaceObserver() : nullptr);
}

void ExportCloseGuard::cancelAndClose()
{
    mClosing = true;
    if (mExporter && mExporter->isRunning()) {
        mExporter->cancel();
    }
    if (mWindow) {
        for (QProgressDialog *progress : mWindow->findChildren<QProgressDialog *>(QStringLiteral("exportProgress"))) {
            progress->cancel();
        }
    }
    closeWhenDone();
}

void ExportCloseGuard::closeWhenDone()
{
    // The exports end after the frame or band they are on; the window goes once they have.
    if (exporting()) {
        // Polling leaves the event loop running, which queued signals need to be delivered. With
        // the guard as context, no call arrives after it is destroyed.
        QTimer::singleShot(kPollMs, this, &ExportCloseGuard::closeWhenDone);
        return;
    }
    if (mWindow) {
        mWindow->close();
    }
    mClosing = false;
}
