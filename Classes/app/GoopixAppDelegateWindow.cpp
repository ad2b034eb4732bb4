// SPDX-License-Identifier: GPL-3.0-or-later
// The window's size: a desktop window that fills as much of the screen as the user wants and
// remembers its place, or, for scripted runs, the phone's own screen or a fixed size. Whatever
// the size, the picture's content frame stays the phone's and is shown scaled.
#include "Classes/app/GoopixAppDelegate.h"

#include "Classes/app/DocumentTitle.h"
#include "Classes/app/GoopixViewController.h"
#include "Classes/app/KeyboardReach.h"
#include "Classes/engine/Goopix.h"
#include "Classes/view/EAGLView.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WindowStateKeeper.h"
#include "ui_GoopixViewController.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace {
const QString kGeometryKey = QStringLiteral("window_geometry");
constexpr QSize kPortraitContent(320, 460);
constexpr QSize kLandscapeContent(460, 320);
// The share of the screen's height a first start takes.
constexpr double kFirstStartHeight = 0.8;
} // namespace

void GoopixAppDelegate::setWindowSizing(WindowSizing sizing, QSize content)
{
    mSizing = sizing;
    mFixedContent = content;
}

void GoopixAppDelegate::layOut(bool landscape)
{
    const QSize frame = landscape ? kLandscapeContent : kPortraitContent;
    mViewController->renderView()->setContentFrame(Size{float(frame.width()), float(frame.height())});
    switch (mSizing) {
    case WindowSizing::Phone:
        // The phone's screen itself turns.
        mViewController->setFixedSize(frame);
        mWindow->centralWidget()->setFixedSize(frame.width(), frame.height() + StatusBar::kHeight);
        mWindow->adjustSize();
        mWindow->setFixedSize(mWindow->sizeHint());
        break;
    case WindowSizing::Fixed: {
        const QSize screen(mFixedContent.width(), mFixedContent.height() - StatusBar::kHeight);
        mViewController->setFixedSize(screen);
        mWindow->centralWidget()->setFixedSize(mFixedContent);
        mWindow->adjustSize();
        mWindow->setFixedSize(mWindow->sizeHint());
        break;
    }
    case WindowSizing::Desktop:
        // The window keeps its size; the picture turns inside it. Never so narrow that a button
        // of the bottom bar goes into its overflow, where Tab cannot reach it.
        mViewController->setMinimumSize(kPortraitContent.expandedTo(QSize(mViewController->ui().downBar->sizeHint().width(), 0)));
        break;
    }
}

void GoopixAppDelegate::keepWindowState()
{
    if (mSizing == WindowSizing::Desktop && mWindow && !mWindowKeeper) {
        mWindowKeeper = new WindowStateKeeper(mWindow, kGeometryKey, this);
    }
}

void GoopixAppDelegate::placeWindow()
{
    if (mSizing != WindowSizing::Desktop) {
        return;
    }
    if (mWindowKeeper->restore()) {
        return;
    }
    // A first start: the phone's shape at a comfortable share of the screen's height.
    const QScreen *screen = mWindow->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const QSize minimum = mWindow->minimumSizeHint();
    const int height = std::max(minimum.height(), int(available.height() * kFirstStartHeight));
    const int chrome = minimum.height() - kPortraitContent.height();
    const int width = std::max(minimum.width(), (height - chrome) * kPortraitContent.width() / kPortraitContent.height());
    mWindow->resize(width, height);
    mWindow->move(available.center() - QPoint(width / 2, height / 2));
}

void GoopixAppDelegate::rememberWindow()
{
    if (mWindowKeeper) {
        mWindowKeeper->save();
    }
}

void GoopixAppDelegate::setFullScreen(bool on)
{
    if (mWindowKeeper) {
        mWindowKeeper->setFullScreen(on);
    }
}

bool GoopixAppDelegate::isFullScreen() const { return mWindowKeeper && mWindowKeeper->isFullScreen(); }

void GoopixAppDelegate::bringForward()
{
    if (mWindowKeeper) {
        mWindowKeeper->bringForward();
    } else if (mWindow) {
        mWindow->raise();
        mWindow->activateWindow();
    }
}

void GoopixAppDelegate::followDocument()
{
    if (mDocumentTitle || !mViewController) {
        return;
    }
    mDocumentTitle = new DocumentTitle(mWindow, this);
    mTitledMelter = mViewController->melter().get();
    connect(mViewController.data(), &GoopixViewController::historyChanged, mDocumentTitle, [this] {
        const void *now = mViewController->melter().get();
        if (now != mTitledMelter) {
            // A new picture that came without a file name (a source, the clipboard).
            mTitledMelter = now;
            mDocumentTitle->untitled();
        }
        mDocumentTitle->changed();
    });
    if (mSizing == WindowSizing::Desktop) {
        // The desktop window's top bar names the document as its title bar does; the phone's
        // screen keeps its own title.
        NavigationBar *top = mViewController->ui().upBar;
        auto show = [top](const QString &name, bool modified) { top->setRootTitle(modified ? name + QLatin1Char('*') : name); };
        connect(mDocumentTitle, &DocumentTitle::titleChanged, top, show);
        // A page's back button renames the item beneath it; back on the picture the bar names
        // the document again.
        connect(top, &NavigationBar::itemPopped, this, [this, show] {
            if (mDocumentTitle) {
                show(mDocumentTitle->name(), mDocumentTitle->isModified());
            }
        });
        show(mDocumentTitle->name(), mDocumentTitle->isModified());
    }
}

void GoopixAppDelegate::nameDocument(const QString &path, bool melt)
{
    if (!mDocumentTitle) {
        return;
    }
    mTitledMelter = mViewController ? mViewController->melter().get() : nullptr;
    if (melt) {
        mDocumentTitle->openedMelt(path);
    } else {
        mDocumentTitle->openedPicture(path);
    }
}

void GoopixAppDelegate::reachEverythingByKeyboard()
{
    if (!mViewController || mKeyboardReach) {
        return;
    }
    Ui::GoopixViewController &ui = mViewController->ui();
    mKeyboardReach = new KeyboardReach(mWindow, mViewController->renderView(),
                                       {ui.accelerometerButton, ui.rotationProtectorButton, ui.downBar, ui.helpButton}, this);
    mKeyboardReach->setReveal([controller = mViewController](QWidget *control) {
        return controller && controller->revealForKeyboard(control);
    });
    new FocusRing(this);
}

void GoopixAppDelegate::dressDesktopWindow()
{
    if (mSizing != WindowSizing::Desktop || !mViewController || !mWindowKeeper) {
        return;
    }
    mViewController->setDesktopChrome(true);
    // The menus' keys stay while the menu bar is hidden in full screen.
    QList<QMenu *> menus;
    for (QAction *action : mWindow->menuBar()->actions()) {
        if (action->menu()) {
            menus << action->menu();
        }
    }
    while (!menus.isEmpty()) {
        QMenu *menu = menus.takeFirst();
        for (QAction *action : menu->actions()) {
            if (action->menu()) {
                menus << action->menu();
            } else if (!action->shortcuts().isEmpty()) {
                mWindow->addAction(action);
            }
        }
    }
    auto follow = [this](bool on) {
        mWindow->menuBar()->setVisible(!on);
        mViewController->setFullScreenChrome(on);
    };
    connect(mWindowKeeper, &WindowStateKeeper::fullScreenChanged, this, follow);
    if (mWindowKeeper->isFullScreen()) {
        follow(true);
    }
}
