// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class ActionSheetDelegate;
class InterfaceObserver;
class QAction;
class QToolBar;
class QWidget;

// A small menu of choices under a title, popped up over a toolbar. Buttons are indexed in the
// order they stand: the destructive button (if any) first, then the further buttons, then the
// cancel button last. The menu is keyboard-driven as any menu (arrows, Return, Escape);
// Escape or a click beside it chooses the cancel button. The delegate is told once per showing,
// after the menu has gone, and may destroy the sheet from that call.
class ActionSheet : public QObject {
    Q_OBJECT
public:
    enum Style { Default = 0, BlackOpaque = 1, BlackTranslucent = 2 };

    ActionSheet(const QString &title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
                const QString &destructiveButtonTitle, const QStringList &otherButtonTitles,
                QObject *parent = nullptr);
    ~ActionSheet() override;

    void setActionSheetStyle(int style);
    int actionSheetStyle() const { return mStyle; }
    // The sheet deletes itself once it has been dismissed after a showing.
    void setDeleteOnDismiss(bool on) { mDeleteOnDismiss = on; }

    // Pops the menu up just above the toolbar, centred over it.
    void showFromToolbar(QToolBar *toolbar);
    // Chooses a button as the user would; nothing when not shown or there is no such button.
    void clickButtonAtIndex(int buttonIndex);

    bool isVisible() const;
    QString title() const { return mTitle; }
    QStringList buttonTitles() const { return mButtonTitles; }
    int numberOfButtons() const { return static_cast<int>(mButtonTitles.size()); }
    int cancelButtonIndex() const { return numberOfButtons() - 1; }
    int destructiveButtonIndex() const { return mHasDestructive ? 0 : -1; }
    ActionSheetDelegate *delegate() const { return mDelegate; }
    QMenu *menu() const { return mMenu; }

    // Told of every choice in this sheet, before its delegate.
    void setObserver(InterfaceObserver *observer);

    // The sheet on screen, the latest shown one if several are; none when none is.
    static ActionSheet *visibleSheet();

signals:
    void dismissed(int buttonIndex);

private:
    void menuHidden();
    void finish(int buttonIndex);

    QString mTitle;
    QStringList mButtonTitles;
    bool mHasDestructive = false;
    ActionSheetDelegate *mDelegate;
    QPointer<InterfaceObserver> mObserver;
    int mStyle = Default;
    bool mDeleteOnDismiss = false;
    QPointer<QMenu> mMenu;
    std::vector<QAction *> mButtons;
    bool mShown = false;
    int mChosen = -1;
};
