// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class ImageBackground;
class QToolButton;

// The top bar: a title and, once an item has been pushed, a back button with the item's back
// title. Pressing back asks the delegate first; the item is popped only when it agrees. The
// bar's other controls belong to the root item: they hide while an item is pushed. While one
// is, Escape and Alt+Left press back from anywhere in the window, whatever has the focus.
class NavigationBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    explicit NavigationBar(QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    // The first item's title, shown whenever no item is pushed over it.
    void setRootTitle(const QString &title);

    // Pushes an item with its title; the back button shows backTitle.
    void pushItem(const QString &title, const QString &backTitle);
    void popItem();
    int depth() const { return static_cast<int>(mTitles.size()); }
    // The item below the top one, whose title the back button shows; empty when there is none.
    QString backItemTitle() const;
    // Renames the item below the top one; the back button shows the new title.
    void setBackItemTitle(const QString &title);
    QToolButton *backButton() const { return mBack; }

    // Asked before the top item is popped by the back button; true lets it go.
    void setShouldPopItem(std::function<bool(NavigationBar *)> shouldPop) { mShouldPop = std::move(shouldPop); }

    // Presses the back button, as the user would.
    void pressBack();

    // The bar's background at its size and pixel density, made when either changes.
    const QPixmap &background();

signals:
    void itemPushed();
    void itemPopped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    void showRootControls(bool show);
    bool isBackKeyForUs(QObject *watched, QEvent *event) const;
    QStringList mTitles;
    QList<QPointer<QWidget>> mHiddenRootControls;
    QStringList mBackTitles;
    QLabel *mTitle;
    QToolButton *mBack;
    std::function<bool(NavigationBar *)> mShouldPop;
    ImageBackground *mBackground;
};
