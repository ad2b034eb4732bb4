// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QMainWindow>
#include <QList>
#include <QPointer>
#include <QSize>

#include <utility>

class AnimationExporter;
class DocumentTitle;
class DeviceOrientation;
class GoopixViewController;
class InterfaceObserver;
class KeyboardReach;
class MemoryPressureMonitor;
class QAction;
class QApplication;
class QMenu;
class QMenuBar;
class PrintController;
class ShareController;
class StatusBar;
class WindowStateKeeper;

// Starts and ends the application: builds the window around the main screen, reads the shake
// sensitivity, turns the screen when the (virtual) phone turns, and saves the melt at the end.
class GoopixAppDelegate : public QObject {
    Q_OBJECT
public:
    explicit GoopixAppDelegate(QObject *parent = nullptr);
    ~GoopixAppDelegate() override;

    // How the window is sized: a desktop window that the user sizes (the default), the phone's
    // own screen that turns with the phone, or a fixed size of window content.
    enum class WindowSizing { Desktop, Phone, Fixed };
    // Chosen before launching; `content` is the fixed size, status strip included.
    void setWindowSizing(WindowSizing sizing, QSize content = {});
    WindowSizing windowSizing() const { return mSizing; }
    // Full screen on, or off back to the state it was entered from (the desktop window only).
    void setFullScreen(bool on);
    bool isFullScreen() const;
    // A file handed over by a second start: the window comes forward as it is.
    void bringForward();

    void applicationDidFinishLaunching(QApplication *application);
    void applicationWillTerminate(QApplication *application);

    QMainWindow *window() const { return mWindow; }
    GoopixViewController *viewController() const { return mViewController; }
    StatusBar *statusBar() const { return mStatusBar; }
    DeviceOrientation *deviceOrientation() const { return mDeviceOrientation; }
    AnimationExporter *animationExporter() const { return mAnimationExporter; }
    ShareController *shareController() const { return mShareController; }
    PrintController *printController() const { return mPrintController; }
    // What the screens tell the user and what the user answers; there from construction, so a
    // script player or recorder can watch the start-up too.
    InterfaceObserver *interfaceObserver() const { return mInterfaceObserver; }

    // Melts the picture in this file; a file that cannot be read is explained in an alert.
    void openPicture(const QString &path);
    // A picture or a melt file (.goopix), from the command line, a drop, File → Open or the
    // recent files; false, with the reason shown and the melt untouched, when it cannot be.
    bool openFile(const QString &path);
    // File → Open… and File → Save Melt As…: their dialogs start in the last folder.
    void showOpenDialog();
    void showSaveMeltDialog();
    // File → Save Melt: to the melt file opened or last saved, else through Save Melt As….
    void saveMelt();
    bool saveMeltTo(const QString &path);
    static bool isMeltFile(const QString &path);

    // The phone turned to a new orientation; the screen follows when the controller allows it.
    void deviceOrientationDidChange(int orientation);
    // The user asks for a quarter turn (the Device menu, Ctrl+Left / Ctrl+Right) or for one
    // orientation: the screen turns there, or the status strip says why it does not.
    void turnScreen(bool left);
    void requestOrientation(int orientation);
    // The preferences were saved: what can change at once does.
    void applyPreferences();

private:
    void buildWindow();
    void buildMenus();
    void addDocumentItems(QMenu *file);
    void buildEditMenu(QMenuBar *bar);
    void refreshRecentMenu();
    void showError(const QString &message, const QString &detail);
    void layOut(bool landscape);
    void keepWindowState();
    void reachEverythingByKeyboard();
    void dressDesktopWindow();
    // The window's title follows the document: its file, and whether it changed since.
    void followDocument();
    void nameDocument(const QString &path, bool melt);
    void placeWindow();
    void rememberWindow();
    void showTurnState();

    QPointer<QMainWindow> mWindow;
    QPointer<GoopixViewController> mViewController;
    StatusBar *mStatusBar = nullptr;
    DeviceOrientation *mDeviceOrientation = nullptr;
    MemoryPressureMonitor *mMemoryMonitor = nullptr;
    AnimationExporter *mAnimationExporter = nullptr;
    ShareController *mShareController = nullptr;
    PrintController *mPrintController = nullptr;
    InterfaceObserver *mInterfaceObserver = nullptr;
    WindowStateKeeper *mWindowKeeper = nullptr;
    DocumentTitle *mDocumentTitle = nullptr;
    KeyboardReach *mKeyboardReach = nullptr;
    const void *mTitledMelter = nullptr;
    bool mTerminated = false;
    WindowSizing mSizing = WindowSizing::Desktop;
    QSize mFixedContent;
    QMenu *mRecentMenu = nullptr;
    // The Device menu's orientation items (by orientation number) and the rotation lock item.
    QList<std::pair<int, QAction *>> mOrientationItems;
    QAction *mRotationLockItem = nullptr;
};
