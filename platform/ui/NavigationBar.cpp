// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/NavigationBar.h"

#include "platform/ui/ResourceImages.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent), mTitle(new QLabel(this)), mBack(new QToolButton(this))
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
    mBack->setShortcut(QKeySequence(Qt::Key_Escape));
    mBack->hide();
    connect(mBack, &QToolButton::clicked, this, &NavigationBar::pressBack);
    relayout();
}

QString NavigationBar::title() const { return mTitles.last(); }

void NavigationBar::setTitle(const QString &title)
{
    mTitles.last() = title;
    mTitle->setText(title);
}

void NavigationBar::pushItem(const QString &title, const QString &backTitle)
{
    mTitles << title;
    mBackTitles << backTitle;
    mTitle->setText(title);
    mBack->setText(backTitle);
    mBack->show();
    relayout();
}

void NavigationBar::popItem()
{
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
    if (mShouldPop && !mShouldPop(this)) {
        return;
    }
    popItem();
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap background = ResourceImages::pixmap(QStringLiteral("navbar_background.png"), size(), devicePixelRatioF());
    if (!background.isNull()) {
        painter.drawPixmap(rect(), background);
    } else {
        painter.fillRect(rect(), QColor(40, 44, 52, 230));
    }
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void NavigationBar::relayout()
{
    mTitle->setGeometry(60, 0, qMax(0, width() - 120), height());
    mBack->adjustSize();
    mBack->move(8, (height() - mBack->height()) / 2);
    mTitle->lower();
}
