// SPDX-License-Identifier: GPL-3.0-or-later
// The window's menus and keyboard shortcuts. Letter keys act only while the picture has the
// focus, so they never steal typing from a web page or a dialog.
#include "Classes/view/EAGLView.h"
#include "Classes/app/AnimationExporter.h"
#include "Classes/app/ExportController.h"
#include "Classes/app/ExportCloseGuard.h"
#include "Classes/app/GoopixAppDelegate.h"
#include "Classes/app/GoopixViewController.h"
#include "Classes/app/PrintController.h"
#include "Classes/app/ScreenActions.h"
#include "Classes/app/ShareAvailability.h"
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

// Fills the window's menu bar with entries that mostly pass on to the main screen's own controls
// or to methods of the delegate. One helper makes entries whose shortcut belongs to the menu
// action itself. The other builds on it, prints the key beside the text and binds the key to the
// picture widget instead. The delegate must have its view controller, window and sizing before the
// menus are built, because all three are read here. The entries for turning the screen stay in
// members, so that their check marks can be brought up to date later.
QAction *addItem(QMenu *menu, const QString &text, const QKeySequence &shortcut, std::function<void()> run)
{
    QAction *action = menu->addAction(text);
    // An empty sequence leaves the entry without a key of its own. The picture keys depend on
    // this, since their key is bound elsewhere.
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    // Full Screen passes no function and connects its own signal. Calling an empty std::function
    // would throw std::bad_function_call.
    if (run) {
        QObject::connect(action, &QAction::triggered, action, [run = std::move(run)] { run(); });
    }
    return action;
}

// A menu entry whose key works only while the picture has the focus.
QAction *addPictureKey(QMenu *menu, QWidget *picture, const QString &text, const QKeySequence &key,
                       std::function<void()> run)
{
    // Qt menus show the text after a tab in the shortcut column, so the key is displayed without
    // being set on the action. The function is copied here because the shortcut below takes the
    // original by move.
    QAction *action = addItem(menu, text + QLatin1Char('\t') + key.toString(QKeySequence::NativeText), {}, run);
    auto *shortcut = new QShortcut(key, picture);
    // The key fires when the picture or one of its children has the focus. This shortcut is
    // separate from the menu entry, so disabling the returned action would not stop the key;
    // disable the control that the function triggers instead.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [run = std::move(run)] { run(); });
    return action;
}

// A row of the screen's table as a menu entry: the toolbar's own action where it has one
// (its key then works anywhere), otherwise an entry whose key works on the picture only.
QAction *addRow(QMenu *menu, QWidget *picture, const ScreenAction &row)
{
    if (row.action && !row.onPicture) {
        row.action->setShortcut(row.key);
        menu->addAction(row.action);
        return row.action;
    }
    if (row.onPicture) {
        return addPictureKey(menu, picture, row.text, row.key, row.handler);
    }
    return addItem(menu, row.text, row.key, row.handler);
}

} // namespace

void GoopixAppDelegate::buildMenus()
{
    GoopixViewController *c = mViewController;
    Ui::GoopixViewController &ui = c->ui();
    QWidget *picture = c->renderView();
    const ScreenActions &actions = ScreenActions::of(c);
    const auto addAction = [&](QMenu *menu, const char *id) { return addRow(menu, picture, *actions.find(QLatin1String(id))); };
    picture->setFocusPolicy(Qt::StrongFocus);
    QMenuBar *bar = mWindow->menuBar();

    // The screen's own controls go into the menus, so a menu entry, a shortcut and a tap on the
    // control are one and the same action (and a disabled source is disabled everywhere).
    QMenu *file = bar->addMenu(tr("&File"));
    addDocumentItems(file);
    file->addSeparator();
    for (const char *source : {"library", "roll", "photo"}) {
        addAction(file, source);
    }
    file->addSeparator();
    addItem(file, tr("Save to Al&bum"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), [c] { c->saveToAlbum(); })
        ->setObjectName(QStringLiteral("saveToAlbumAction"));
    QAction *share = addItem(file, tr("S&hare on Flickr…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U),
                             [c] { c->shareOnService(); });
    share->setObjectName(QStringLiteral("shareAction"));
    new ShareAvailability(share, file, mWindow, [c] { c->shareOnService(); });
    addItem(file, tr("&Export…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [c] { c->exportPicture(); });
    mAnimationExporter = &c->exports().animations();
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
    for (const char *command : {"undo", "animation", "faster", "slower"}) {
        addAction(melt, command);
    }
    melt->addSeparator();
    addAction(melt, "wave");
    addAction(melt, "bars");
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

    // The phone's tilts and turns in the desktop's words: the tilt keys steer the flow of wave
    // mode, the turns rotate the view.
    QMenu *device = bar->addMenu(tr("Mo&tion"));
    Accelerometer *accelerometer = Accelerometer::sharedAccelerometer();
    const std::pair<QString, int> tiltKeys[] = {
        {tr("Flow &Left"), Qt::Key_Left}, {tr("Flow &Right"), Qt::Key_Right}, {tr("Flow &Up"), Qt::Key_Up},
        {tr("Flow &Down"), Qt::Key_Down}, {tr("Stop the Flo&w"), Qt::Key_Space}, {tr("&Shake"), Qt::Key_K},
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
    addItem(device, tr("Rotate View Le&ft"), QKeySequence(Qt::CTRL | Qt::Key_Left), [this] { turnScreen(true); })
        ->setObjectName(QStringLiteral("turnLeftItem"));
    addItem(device, tr("Rotate View Ri&ght"), QKeySequence(Qt::CTRL | Qt::Key_Right), [this] { turnScreen(false); })
        ->setObjectName(QStringLiteral("turnRightItem"));
    // Where the screen stands and whether it may turn, as checkable items.
    device->addSeparator();
    auto *orientations = new QActionGroup(device);
    orientations->setExclusive(true);
    const std::pair<QString, int> standings[] = {
        {tr("&Portrait"), 1}, {tr("Landscape, Rotated L&eft"), 3}, {tr("Landscape, Rotated Rig&ht"), 4}};
    for (const auto &[name, orientation] : standings) {
        QAction *item = addItem(device, name, {}, [this, orientation = orientation] { requestOrientation(orientation); });
        item->setCheckable(true);
        item->setObjectName(QStringLiteral("orientationItem%1").arg(orientation));
        orientations->addAction(item);
        mOrientationItems.append({orientation, item});
    }
    mRotationLockItem = addAction(device, "turn");
    mRotationLockItem->setCheckable(true);
    mRotationLockItem->setObjectName(QStringLiteral("rotationLockItem"));
    // A refused choice leaves the check marks where the screen really stands.
    connect(device, &QMenu::aboutToShow, this, &GoopixAppDelegate::showTurnState);
    connect(orientations, &QActionGroup::triggered, this, [this] { showTurnState(); });

    QMenu *help = bar->addMenu(tr("&Help"));
    addAction(help, "help");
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
