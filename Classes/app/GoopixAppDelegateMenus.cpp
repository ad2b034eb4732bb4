// SPDX-License-Identifier: GPL-3.0-or-later
// The window's menus and keyboard shortcuts. Letter keys act only while the picture has the
// focus, so they never steal typing from a web page or a dialog.
#include "Classes/view/EAGLView.h"
#include "Classes/app/AnimationExporter.h"
#include "Classes/app/ExportCloseGuard.h"
#include "Classes/app/GoopixAppDelegate.h"
#include "Classes/app/GoopixViewController.h"
#include "Classes/app/PrintController.h"
#include "Classes/app/MeltToolsController.h"
#include "Classes/engine/Goopix.h"
#include "platform/input/Accelerometer.h"
#include "platform/input/DeviceOrientation.h"
#include "platform/ui/InterfaceObserver.h"
#include "platform/ui/PreferencesDialog.h"
#include "platform/ui/WindowStateKeeper.h"
#include "ui_GoopixViewController.h"

#include <QAction>
#include <QActionGroup>
#include <algorithm>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>

namespace {

QAction *addItem(QMenu *menu, const QString &text, const QKeySequence &shortcut, std::function<void()> run)
{
    QAction *action = menu->addAction(text);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    if (run) {
        QObject::connect(action, &QAction::triggered, action, [run = std::move(run)] { run(); });
    }
    return action;
}

// A menu entry whose key works only while the picture has the focus.
QAction *addPictureKey(QMenu *menu, QWidget *picture, const QString &text, const QKeySequence &key,
                       std::function<void()> run)
{
    QAction *action = addItem(menu, text + QLatin1Char('\t') + key.toString(QKeySequence::NativeText), {}, run);
    auto *shortcut = new QShortcut(key, picture);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [run = std::move(run)] { run(); });
    return action;
}

void changeWobbleSpeed(GoopixViewController *controller, float delta)
{
    const auto &melter = controller->melter();
    if (!melter || !melter->animationMode()) {
        return;
    }
    const float speed = std::clamp(melter->animationSpeed() + delta, 0.1f, 1.0f);
    melter->setAnimationSpeed(speed);
}

} // namespace

void GoopixAppDelegate::buildMenus()
{
    GoopixViewController *c = mViewController;
    Ui::GoopixViewController &ui = c->ui();
    QWidget *picture = c->renderView();
    picture->setFocusPolicy(Qt::StrongFocus);
    QMenuBar *bar = mWindow->menuBar();

    // The screen's own controls go into the menus, so a menu entry, a shortcut and a tap on the
    // control are one and the same action (and a disabled source is disabled everywhere).
    QMenu *file = bar->addMenu(tr("&File"));
    // Ctrl+O and Ctrl+S are the desktop's Open and Save (of a picture or melt file); the
    // phone's sources and the album and service have keys of their own.
    ui.libButton->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    ui.rollButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    ui.photoButton->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    addDocumentItems(file);
    file->addSeparator();
    file->addAction(ui.libButton);
    file->addAction(ui.rollButton);
    file->addAction(ui.photoButton);
    file->addSeparator();
    addItem(file, tr("Save to Al&bum"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), [c] { c->saveToAlbum(); })
        ->setObjectName(QStringLiteral("saveToAlbumAction"));
    addItem(file, tr("S&hare on Flickr…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U), [c] { c->shareOnService(); })
        ->setObjectName(QStringLiteral("shareAction"));
    addItem(file, tr("&Export…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [c] { c->exportPicture(); });
    mAnimationExporter = new AnimationExporter(c);
    new ExportCloseGuard(mWindow, c, mAnimationExporter);
    addItem(file, tr("Export &Animation…"), QKeySequence(Qt::CTRL | Qt::Key_E), [this] { mAnimationExporter->showDialog(); });
    mPrintController = new PrintController(c, mStatusBar, this);
    mPrintController->addFileItem(file);
    file->addSeparator();
    addItem(file, tr("&Preferences…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), [this] {
        auto *dialog = new PreferencesDialog(mWindow);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::accepted, this, &GoopixAppDelegate::applyPreferences);
        connect(dialog, &QDialog::accepted, this, [this] {
            if (auto *tools = findChild<MeltToolsController *>(QStringLiteral("meltTools"))) {
                tools->readPreferences();
            }
        });
        dialog->open();
    });
    file->addSeparator();
    addItem(file, tr("&Quit"), QKeySequence::Quit, [this] { mWindow->close(); });

    buildEditMenu(bar);

    QMenu *melt = bar->addMenu(tr("&Melt"));
    addPictureKey(melt, picture, tr("&Undo Brush"), QKeySequence(Qt::Key_U), [&ui] { ui.undoButton->trigger(); });
    addPictureKey(melt, picture, tr("&Wobble"), QKeySequence(Qt::Key_A), [&ui] { ui.animationButton->trigger(); });
    addPictureKey(melt, picture, tr("Wobble &Faster"), QKeySequence(Qt::Key_Plus), [c] { changeWobbleSpeed(c, 0.1f); });
    addPictureKey(melt, picture, tr("Wobble &Slower"), QKeySequence(Qt::Key_Minus), [c] { changeWobbleSpeed(c, -0.1f); });
    melt->addSeparator();
    addPictureKey(melt, picture, tr("Wa&ve Mode"), QKeySequence(Qt::Key_W), [&ui] { ui.accelerometerButton->click(); });
    addPictureKey(melt, picture, tr("Hide or Show &Bars"), QKeySequence(Qt::Key_B), [c] { c->hideBars(!c->areBarsHidden()); });
    auto *tools = new MeltToolsController(c, mStatusBar, this);
    tools->setObjectName(QStringLiteral("meltTools"));
    tools->addMeltItems(melt, picture);

    QMenu *view = bar->addMenu(tr("&View"));
    QAction *fullScreen = addItem(view, tr("&Full Screen"), QKeySequence(Qt::Key_F11), {});
    fullScreen->setCheckable(true);
    fullScreen->setEnabled(mSizing == WindowSizing::Desktop);
    // The item follows the window, whichever way it went full screen.
    connect(fullScreen, &QAction::triggered, this, [this] { setFullScreen(!isFullScreen()); });
    if (mWindowKeeper) {
        connect(mWindowKeeper, &WindowStateKeeper::fullScreenChanged, fullScreen, &QAction::setChecked);
    }
    tools->addViewItems(view, picture);
    if (mSizing == WindowSizing::Desktop) {
        tools->addOriginalButton(ui.downBar);
    }

    QMenu *device = bar->addMenu(tr("&Device"));
    Accelerometer *accelerometer = Accelerometer::sharedAccelerometer();
    const std::pair<QString, int> tiltKeys[] = {
        {tr("Tilt &Left"), Qt::Key_Left}, {tr("Tilt &Right"), Qt::Key_Right}, {tr("Tilt For&ward"), Qt::Key_Up},
        {tr("Tilt &Back"), Qt::Key_Down}, {tr("Lay &Flat"), Qt::Key_Space}, {tr("&Shake"), Qt::Key_K},
    };
    for (const auto &[text, key] : tiltKeys) {
        // The phone is tilted and shaken only while the main screen shows, never under a page.
        addPictureKey(device, picture, text, QKeySequence(key), [c, accelerometer, key = key] {
            if (c->isMainScreenShowing()) {
                accelerometer->handleKey(key);
            }
        });
    }
    device->addSeparator();
    addItem(device, tr("&Turn Left"), QKeySequence(Qt::CTRL | Qt::Key_Left), [this] { turnScreen(true); })
        ->setObjectName(QStringLiteral("turnLeftItem"));
    addItem(device, tr("T&urn Right"), QKeySequence(Qt::CTRL | Qt::Key_Right), [this] { turnScreen(false); })
        ->setObjectName(QStringLiteral("turnRightItem"));
    // Where the screen stands and whether it may turn, as checkable items.
    device->addSeparator();
    auto *orientations = new QActionGroup(device);
    orientations->setExclusive(true);
    const std::pair<QString, int> standings[] = {
        {tr("&Portrait"), 1}, {tr("Landscape, Turned L&eft"), 3}, {tr("Landscape, Turned Ri&ght"), 4}};
    for (const auto &[name, orientation] : standings) {
        QAction *item = addItem(device, name, {}, [this, orientation = orientation] { requestOrientation(orientation); });
        item->setCheckable(true);
        item->setObjectName(QStringLiteral("orientationItem%1").arg(orientation));
        orientations->addAction(item);
        mOrientationItems.append({orientation, item});
    }
    mRotationLockItem = addPictureKey(device, picture, tr("Rotation L&ock"),
                                      QKeySequence(Qt::Key_L), [&ui] { ui.rotationProtectorButton->click(); });
    mRotationLockItem->setCheckable(true);
    mRotationLockItem->setObjectName(QStringLiteral("rotationLockItem"));
    // A refused choice leaves the check marks where the screen really stands.
    connect(device, &QMenu::aboutToShow, this, &GoopixAppDelegate::showTurnState);
    connect(orientations, &QActionGroup::triggered, this, [this] { showTurnState(); });

    QMenu *help = bar->addMenu(tr("&Help"));
    addItem(help, tr("Goopix &Help"), QKeySequence::HelpContents, [&ui] { ui.helpButton->click(); });
    addItem(help, tr("&About Goopix"), {}, [this] {
        // Opened, not run: the screen's timers and scripts go on while it shows.
        // The licence's notices for an interactive program: the licence, no warranty, where to read more.
        const QString address = QStringLiteral(GOOPIX_HOMEPAGE);
        const QString licence = QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html");
        auto *about = new QMessageBox(QMessageBox::Information, tr("About Goopix"),
                                      tr("<b>Goopix</b> %1<br>Melt your photos with your fingers.").arg(QApplication::applicationVersion()),
                                      QMessageBox::Ok, mWindow);
        about->setTextFormat(Qt::RichText);
        about->setInformativeText(
            tr("<p>Goopix is free software: you can redistribute it and/or modify it under the terms of the "
               "<a href=\"%1\">GNU General Public License</a> as published by the Free Software Foundation, "
               "either version 3 of the License, or (at your option) any later version.</p>"
               "<p>Goopix comes with ABSOLUTELY NO WARRANTY, to the extent permitted by law.</p>"
               "<p><a href=\"%2\">%2</a></p>")
                .arg(licence, address));
        about->setObjectName(QStringLiteral("aboutBox"));
        about->setIconPixmap(mWindow->windowIcon().pixmap(64, 64));
        about->setAttribute(Qt::WA_DeleteOnClose);
        InterfaceObserver::openMessageBox(about, mInterfaceObserver);
    });
}
