// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/NavigationBar.h"

#include "platform/ui/ImageBackground.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

// Keeps a stack of titles and a parallel stack of back titles, and shows the top entry in a label
// and a back button. The constructor seeds both lists with one empty root entry, so first() and
// last() are valid from the start and a size of 1 means that nothing is pushed. pushItem and
// popItem change the lists together, then refresh the label, the button and the layout. The
// button's click and the back keys caught by the event filter both go through pressBack, which
// asks mShouldPop; a direct call of popItem does not ask.
NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent), mTitle(new QLabel(this)), mBack(new QToolButton(this)),
      mBackground(new ImageBackground(QStringLiteral("navbar_background.png"), this))
{
    mTitles << QString();
    mBackTitles << QString();
    mTitle->setAlignment(Qt::AlignCenter);
    mTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = mTitle->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    mTitle->setFont(font);
    mTitle->setStyleSheet(QStringLiteral("color: white;"));
    mBack->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; background: rgba(255,255,255,40); border: 1px solid rgba(255,255,255,90);"
        " border-radius: 6px; padding: 3px 10px; }"
        "QToolButton:pressed { background: rgba(255,255,255,80); }"));
    mBack->setFocusPolicy(Qt::NoFocus);
    mBack->setToolTip(tr("Go back (Esc, Alt+Left)"));
    mBack->hide();
    // The filter sits on the application because a key goes to whichever widget has the focus. It
    // therefore sees the events of other windows too, which isBackKeyForUs has to sort out.
    qApp->installEventFilter(this);
    connect(mBack, &QToolButton::clicked, this, &NavigationBar::pressBack);
    relayout();
}

QString NavigationBar::title() const { return mTitles.last(); }

void NavigationBar::setTitle(const QString &title)
{
    mTitles.last() = title;
    mTitle->setText(title);
}

void NavigationBar::setRootTitle(const QString &title)
{
    mTitles.first() = title;
    // While an item is pushed the label belongs to that item; the new root title appears once
    // popItem gets back down to it.
    if (mTitles.size() == 1) {
        mTitle->setText(title);
    }
}

void NavigationBar::pushItem(const QString &title, const QString &backTitle)
{
    // Tested before the append, so the controls are recorded on the first push only. A second
    // recording would find them already hidden, leave them out of the list, and they would not
    // come back.
    if (mTitles.size() == 1) {
        showRootControls(false);
    }
    mTitles << title;
    mBackTitles << backTitle;
    mTitle->setText(title);
    mBack->setText(backTitle);
    mBack->show();
    relayout();
    emit itemPushed();
}

void NavigationBar::popItem()
{
    // The root entry is never removed, which keeps last() valid everywhere else.
    if (mTitles.size() <= 1) {
        return;
    }
    mTitles.removeLast();
    mBackTitles.removeLast();
    mTitle->setText(mTitles.last());
    mBack->setVisible(mTitles.size() > 1);
    if (mTitles.size() > 1) {
        mBack->setText(mBackTitles.last());
    }
    relayout();
    // With a root and two items, the first pop leaves two entries and the controls stay hidden;
    // the second leaves one and brings them back.
    if (mTitles.size() == 1) {
        showRootControls(true);
    }
    emit itemPopped();
}

QString NavigationBar::backItemTitle() const
{
    return mTitles.size() > 1 ? mTitles.at(mTitles.size() - 2) : QString();
}

void NavigationBar::setBackItemTitle(const QString &title)
{
    if (mTitles.size() <= 1) {
        return;
    }
    // The item below is renamed in mTitles, but the button's text is stored with the top item.
    // With titles [Root, A] and back titles ["", Root], renaming to X gives [X, A] and ["", X];
    // the label still shows A.
    mTitles[mTitles.size() - 2] = title;
    mBackTitles.last() = title;
    mBack->setText(title);
    relayout();
}

void NavigationBar::pressBack()
{
    if (mTitles.size() <= 1) {
        return;
    }
    // Without a callback the item is popped unasked.
    if (mShouldPop && !mShouldPop(this)) {
        return;
    }
    popItem();
}

void NavigationBar::showRootControls(bool show)
{
    if (!show) {
        mHiddenRootControls.clear();
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Children that were already hidden are not recorded, so returning to the root does
            // not reveal them.
            if (child != mTitle && child != mBack && !child->isHidden()) {
                mHiddenRootControls << child;
                child->hide();
            }
        }
        return;
    }
    for (const QPointer<QWidget> &child : std::as_const(mHiddenRootControls)) {
        // A control deleted while the item was pushed has become a null QPointer and is skipped.
        if (child) {
            child->show();
        }
    }
    mHiddenRootControls.clear();
}

bool NavigationBar::isBackKeyForUs(QObject *watched, QEvent *event) const
{
    if (mTitles.size() <= 1 || !isVisible()) {
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    // Dropping the keypad flag lets Alt with the keypad's Left count too. The comparisons below
    // are exact, so Shift+Escape or Ctrl+Alt+Left is not a back key.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool back = (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
        || (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier);
    if (!back) {
        return false;
    }
    // Only keys meant for this window: a dialog over it keeps its own Escape.
    // Key events reach the window's handle first and then a widget; the widget's turn counts.
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget && widget->window() == window();
}

bool NavigationBar::eventFilter(QObject *watched, QEvent *event)
{
    if (!isBackKeyForUs(watched, event)) {
        return QWidget::eventFilter(watched, event);
    }
    // One stroke can arrive both as an override and as a press; only the press goes back, so a
    // stroke pops one item.
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed before any shortcut or page sees it; the key press follows.
        event->accept();
        return true;
    }
    // The key is consumed even when mShouldPop refuses, so nothing else reacts to it.
    pressBack();
    return true;
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    // The image is painted under this by its ImageBackground; without one, a plain bar.
    if (mBackground->pixmap().isNull()) {
        QPainter(this).fillRect(rect(), QColor(40, 44, 52, 230));
    }
}

const QPixmap &NavigationBar::background()
{
    return mBackground->pixmap();
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void NavigationBar::relayout()
{
    // Equal margins of 60 keep the title centred on the bar: a width of 200 leaves 80 for it, and
    // anything under 120 leaves 0.
    mTitle->setGeometry(60, 0, qMax(0, width() - 120), height());
    mBack->adjustSize();
    mBack->move(8, (height() - mBack->height()) / 2);
    // Below its siblings, the title cannot cover a back button that grows wider than the margin.
    mTitle->lower();
}
