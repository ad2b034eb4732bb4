// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop window's chrome: the picture lies between the bars while they show, so none of it
// hides under them; in full screen the top bar goes and the bottom bar comes while the pointer
// is near it. A bar the keyboard is in shows as long as it is, and the top bar while a page (help,
// sign-in) shows, with its way back. The phone's screen keeps its bars over the picture.
#include "Classes/app/GoopixViewController.h"

#include "Classes/view/EAGLView.h"
#include "platform/ui/ImageBackground.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PointerNearEdge.h"
#include "ui_GoopixViewController.h"

#include <QApplication>
#include <QToolBar>

namespace {
constexpr int kBarHeight = 44;
// How near the bottom edge the pointer brings the bottom bar back in full screen.
constexpr int kRevealDistance = 64;

bool holdsFocus(const QWidget *bar)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && bar->isAncestorOf(focus);
}
} // namespace

void GoopixViewController::setDesktopChrome(bool on)
{
    mDesktopChrome = on;
    // The desktop's bars are opaque: their translucency let the picture beneath show as a
    // lighter band (the bottom bar lies over it in full screen). The phone's stay as they were.
    for (QWidget *bar : {static_cast<QWidget *>(upBar), static_cast<QWidget *>(downBar)}) {
        for (ImageBackground *background : bar->findChildren<ImageBackground *>(Qt::FindDirectChildrenOnly)) {
            background->setBase(on ? QColor(Qt::black) : QColor());
        }
    }
    placePicture();
}

void GoopixViewController::setFullScreenChrome(bool on)
{
    if (!mDesktopChrome || on == mFullScreenChrome) {
        return;
    }
    mFullScreenChrome = on;
    if (!mPointerNearBottom) {
        mPointerNearBottom = new PointerNearEdge(this, kRevealDistance, this);
        auto follow = [this] {
            if (mFullScreenChrome) {
                showChrome();
            }
        };
        connect(mPointerNearBottom, &PointerNearEdge::nearChanged, this, follow);
        connect(qApp, &QApplication::focusChanged, this, follow);
        connect(upBar, &NavigationBar::itemPushed, this, follow);
        connect(upBar, &NavigationBar::itemPopped, this, follow);
    }
    mPointerNearBottom->setEnabled(on);
    showChrome();
}

void GoopixViewController::showChrome()
{
    if (mFullScreenChrome) {
        upBar->setHidden(upBar->depth() <= 1 && !holdsFocus(upBar));
        downBar->setHidden(barsHidden || !((mPointerNearBottom && mPointerNearBottom->isNear()) || holdsFocus(downBar)));
        upBar->raise();
        downBar->raise();
    } else {
        upBar->setHidden(barsHidden);
        downBar->setHidden(barsHidden);
    }
    placePicture();
}

bool GoopixViewController::revealForKeyboard(QWidget *control)
{
    if (!mFullScreenChrome || barsHidden || !control) {
        return false;
    }
    for (QWidget *bar : {static_cast<QWidget *>(upBar), static_cast<QWidget *>(downBar)}) {
        if (bar->isHidden() && bar->isAncestorOf(control) && control->isVisibleTo(bar)) {
            bar->show();
            bar->raise();
            return true;
        }
    }
    return false;
}

QRect GoopixViewController::pictureArea() const
{
    // A page over the picture (help, sign-in) keeps the bars where they are.
    if (!mDesktopChrome || mFullScreenChrome || barsHidden) {
        return rect();
    }
    return rect().adjusted(0, kBarHeight, 0, -kBarHeight);
}

void GoopixViewController::placePicture()
{
    if (glView->geometry() != pictureArea()) {
        glView->setGeometry(pictureArea());
    }
}
