// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/AlertView.h"

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/InterfaceObserver.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace {
// Holds plain pointers: the constructor adds each alert and the destructor takes it out, so no
// entry outlives its alert.
std::vector<AlertView *> &liveAlerts()
{
    static std::vector<AlertView *> alerts;
    return alerts;
}
// Shared by all alerts and raised at each showing, so a higher mShowOrder means shown later.
quint64 gShowCount = 0;
} // namespace

AlertView *AlertView::topmostVisible()
{
    AlertView *top = nullptr;
    for (AlertView *alert : liveAlerts()) {
        // The list is in order of creation, which need not be the order of showing, so the show
        // orders are compared.
        if (alert->isVisible() && (!top || alert->mShowOrder > top->mShowOrder)) {
            top = alert;
        }
    }
    return top;
}

AlertView::AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
                     const QString &cancelButtonTitle, const QStringList &otherButtonTitles, QWidget *parent)
    : QObject(parent), mTitle(title), mMessage(message), mDelegate(delegate)
{
    mButtonTitles << cancelButtonTitle << otherButtonTitles;
    mBox = new QMessageBox(parent);
    mBox->setWindowTitle(title);
    mBox->setText(message);
    mBox->setIcon(QMessageBox::NoIcon);
    // Cancel is both the escape button and, as on the phone, on the left.
    QPushButton *cancel = mBox->addButton(cancelButtonTitle, QMessageBox::RejectRole);
    // mButtons follows the order of mButtonTitles, so a position in it is the index reported to
    // listeners: cancel is 0, the others start at 1.
    mButtons.push_back(cancel);
    for (const QString &other : otherButtonTitles) {
        mButtons.push_back(mBox->addButton(other, QMessageBox::AcceptRole));
    }
    mBox->setEscapeButton(cancel);
    // With further buttons the last of them answers Return: for Cancel, Save and Discard that is
    // Discard. A lone cancel button is not set explicitly.
    if (mButtons.size() > 1) {
        mBox->setDefaultButton(qobject_cast<QPushButton *>(mButtons.back()));
    }
    connect(mBox, &QDialog::finished, this, &AlertView::boxFinished);
    liveAlerts().push_back(this);
}

AlertView::~AlertView()
{
    std::erase(liveAlerts(), this);
    // The box belongs to the parent widget, not to the alert, so it has to be removed here; the
    // pointer is null if the parent has already destroyed it.
    if (mBox) {
        // The box may be emitting the signal that led here.
        mBox->disconnect(this);
        mBox->hide();
        mBox->deleteLater();
    }
}

void AlertView::show()
{
    if (!mBox || mBox->isVisible()) {
        return;
    }
    mShown = true;
    mShowOrder = ++gShowCount;
    // open() returns at once, and the answer arrives later through boxFinished(). mShown and
    // mShowOrder are set before it, so they already hold when the box appears.
    mBox->open();
    if (mObserver) {
        emit mObserver->alertShown(InterfaceObserver::shownTitle(mTitle), mMessage);
    }
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex)
{
    if (!isVisible() || buttonIndex < 0 || buttonIndex >= static_cast<int>(mButtons.size())) {
        return;
    }
    // Goes the way of a real press: the click closes the box, whose finished signal leads to
    // boxFinished() and the listeners.
    mButtons[static_cast<size_t>(buttonIndex)]->click();
}

bool AlertView::isVisible() const { return mBox && mShown && mBox->isVisible(); }

void AlertView::boxFinished()
{
    if (!mShown) {
        return;
    }
    // Cleared before any listener runs, so that one showing is reported once and the alert no
    // longer counts as visible.
    mShown = false;
    int index = 0; // closed by the window manager or escape: cancel
    // The index is found by comparing the clicked button with mButtons; if there is none, or it is
    // not in the list, 0 stands.
    if (QAbstractButton *clicked = mBox ? mBox->clickedButton() : nullptr) {
        for (size_t i = 0; i < mButtons.size(); ++i) {
            if (mButtons[i] == clicked) {
                index = static_cast<int>(i);
            }
        }
    }
    // Either listener may destroy this alert; the delegate is told last.
    QPointer<AlertView> alive(this);
    // Copied now, because mDelegate cannot be read once a listener has destroyed the alert.
    AlertViewDelegate *delegate = mDelegate;
    if (mObserver) {
        emit mObserver->alertDismissed(this, index);
    }
    if (!alive) {
        return;
    }
    emit dismissed(index);
    if (alive && delegate) {
        delegate->alertViewDidDismissWithButtonIndex(this, index);
    }
}

void AlertView::setObserver(InterfaceObserver *observer) { mObserver = observer; }
