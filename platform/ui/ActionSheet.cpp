// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ActionSheet.h"

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/InterfaceObserver.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

namespace {

// Sheets that have been shown, for visibleSheet(); destroyed ones drop out by themselves.
QList<QPointer<ActionSheet>> &shownSheets()
{
    // Kept in order of showing: the last entry is the sheet shown most recently.
    static QList<QPointer<ActionSheet>> sheets;
    return sheets;
}

QString styleSheetFor(int style)
{
    // Any number other than the two black styles, not just Default, gets the light colours.
    const bool dark = style == ActionSheet::BlackOpaque || style == ActionSheet::BlackTranslucent;
    const QString background = style == ActionSheet::BlackTranslucent ? QStringLiteral("rgba(20, 22, 26, 225)")
                               : dark                                 ? QStringLiteral("rgb(20, 22, 26)")
                                                                      : QStringLiteral("rgb(240, 241, 244)");
    const QString text = dark ? QStringLiteral("#f2f4f7") : QStringLiteral("#16181c");
    const QString selected = dark ? QStringLiteral("rgba(255, 255, 255, 50)") : QStringLiteral("rgba(0, 0, 0, 30)");
    return QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid rgba(128, 128, 128, 120);"
                          " border-radius: 8px; padding: 6px; }"
                          "QMenu::item { padding: 8px 28px; border-radius: 6px; }"
                          "QMenu::item:selected { background: %3; }"
                          "QMenu::item:disabled { color: rgba(160, 166, 176, 255); }"
                          "QMenu::separator { height: 1px; background: rgba(128, 128, 128, 120); margin: 4px 8px; }")
        .arg(background, text, selected);
}

} // namespace

ActionSheet::ActionSheet(const QString &title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles, QObject *parent)
    : QObject(parent), mTitle(title), mDelegate(delegate), mMenu(new QMenu())
{
    mMenu->setAccessibleName(title);
    if (!title.isEmpty()) {
        // The title is a caption, not a choice: keyboard navigation passes over it.
        QAction *caption = mMenu->addAction(title);
        caption->setEnabled(false);
        mMenu->addSeparator();
    }
    // Every choice is added through here, which keeps mButtons and mButtonTitles in step. The
    // caption and the separators are not, so they take up no index.
    auto addButton = [this](const QString &text) {
        QAction *action = mMenu->addAction(text);
        // Taken before the push, so it equals the button's position. With a destructive button,
        // two others and cancel, the indices are 0, 1 and 2, and 3.
        const int index = static_cast<int>(mButtons.size());
        connect(action, &QAction::triggered, this, [this, index] { finish(index); });
        mButtons.push_back(action);
        mButtonTitles << text;
    };
    if (!destructiveButtonTitle.isEmpty()) {
        mHasDestructive = true;
        addButton(destructiveButtonTitle);
    }
    for (const QString &other : otherButtonTitles) {
        addButton(other);
    }
    mMenu->addSeparator();
    addButton(cancelButtonTitle);
    // Only with a destructive button is the front one that button; otherwise it is an ordinary
    // choice or cancel and keeps its normal font.
    if (mHasDestructive) {
        QFont font = mButtons.front()->font();
        font.setBold(true);
        mButtons.front()->setFont(font);
    }
    setActionSheetStyle(Default);
    connect(mMenu, &QMenu::aboutToHide, this, &ActionSheet::menuHidden);
}

ActionSheet::~ActionSheet()
{
    if (mMenu) {
        // Disconnected before hiding, because hide() emits aboutToHide and would call menuHidden()
        // on a sheet being destroyed. The menu is deleted later since its own signal may be what
        // led here.
        mMenu->disconnect(this);
        mMenu->hide();
        mMenu->deleteLater();
    }
}

void ActionSheet::setActionSheetStyle(int style)
{
    mStyle = style;
    if (mMenu) {
        mMenu->setStyleSheet(styleSheetFor(style));
    }
}

void ActionSheet::showFromToolbar(QToolBar *toolbar)
{
    // A call while the menu is up is ignored, so the running showing keeps its state and its
    // single report.
    if (!mMenu || mMenu->isVisible()) {
        return;
    }
    mShown = true;
    mChosen = -1;
    // Clears out destroyed sheets, then moves this one to the end, so that it is listed once and
    // counts as the latest.
    shownSheets().removeAll(nullptr);
    shownSheets().removeAll(this);
    shownSheets().append(this);
    // Polishing applies the style sheet, so that the size hint already includes its padding and
    // borders before the menu is first shown.
    mMenu->ensurePolished();
    const QSize size = mMenu->sizeHint();
    QPoint at(0, 0);
    if (toolbar) {
        // Puts the menu's bottom edge on the toolbar's top edge. For a toolbar 400 wide and a menu
        // of 200 by 150, the local point is (100, -150). Without a toolbar the menu opens at the
        // screen's origin.
        at = toolbar->mapToGlobal(QPoint((toolbar->width() - size.width()) / 2, -size.height()));
    }
    mMenu->popup(at);
    // The first choice is ready for Return, as the topmost button of the phone's sheet.
    mMenu->setActiveAction(mButtons.front());
}

void ActionSheet::clickButtonAtIndex(int buttonIndex)
{
    if (!isVisible() || buttonIndex < 0 || buttonIndex >= numberOfButtons()) {
        return;
    }
    mChosen = buttonIndex;
    // Hiding queues the check in menuHidden(), but finish() runs first and clears mShown, so the
    // queued check then finds nothing to report.
    mMenu->hide();
    finish(buttonIndex);
}

// mShown alone is not enough: it stays true between the menu's hiding and finish().
bool ActionSheet::isVisible() const { return mShown && mMenu && mMenu->isVisible(); }

ActionSheet *ActionSheet::visibleSheet()
{
    const QList<QPointer<ActionSheet>> &sheets = shownSheets();
    for (auto sheet = sheets.crbegin(); sheet != sheets.crend(); ++sheet) {
        if (*sheet && (*sheet)->isVisible()) {
            return *sheet;
        }
    }
    return nullptr;
}

void ActionSheet::menuHidden()
{
    // A chosen item hides the menu before it reports itself; only when none follows was the
    // menu left without a choice.
    QTimer::singleShot(0, this, [this] {
        // The sheet is the timer's context, so the check is dropped if the sheet is destroyed
        // first. After Escape mShown is still true here and cancel is reported.
        if (mShown) {
            finish(cancelButtonIndex());
        }
    });
}

// Ends a showing, whether it comes from a triggered action, clickButtonAtIndex() or the deferred
// cancel. Whichever arrives first clears mShown, and later calls return at once. Listeners are
// told in a fixed order: observer, signal, delegate.
void ActionSheet::finish(int buttonIndex)
{
    if (!mShown) {
        return;
    }
    mShown = false;
    mChosen = buttonIndex;
    shownSheets().removeAll(this);
    // Any listener may destroy the sheet, after which no member may be read. The guard is
    // therefore tested after each call, and the delegate and the delete flag are copied
    // beforehand.
    QPointer<ActionSheet> alive(this);
    ActionSheetDelegate *delegate = mDelegate;
    const bool deleteAfter = mDeleteOnDismiss;
    if (mObserver) {
        emit mObserver->sheetChosen(this, buttonIndex);
    }
    if (!alive) {
        return;
    }
    emit dismissed(buttonIndex);
    if (alive && delegate) {
        delegate->actionSheetClickedButtonAtIndex(this, buttonIndex);
    }
    // Deferred rather than immediate, because the menu or action that called in may still be on
    // the stack.
    if (alive && deleteAfter) {
        deleteLater();
    }
}

void ActionSheet::setObserver(InterfaceObserver *observer) { mObserver = observer; }
