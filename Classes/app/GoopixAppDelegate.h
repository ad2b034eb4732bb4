// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QMainWindow>
#include <QPointer>

class DeviceOrientation;
class GoopixViewController;
class MemoryPressureMonitor;
class QApplication;
class StatusBar;

// Starts and ends the application: builds the window around the main screen, reads the shake
// sensitivity, turns the screen when the (virtual) phone turns, and saves the melt at the end.
class GoopixAppDelegate : public QObject {
    Q_OBJECT
public:
    explicit GoopixAppDelegate(QObject *parent = nullptr);
    ~GoopixAppDelegate() override;

    void applicationDidFinishLaunching(QApplication *application);
    void applicationWillTerminate(QApplication *application);

    QMainWindow *window() const { return mWindow; }
    GoopixViewController *viewController() const { return mViewController; }
    StatusBar *statusBar() const { return mStatusBar; }
    DeviceOrientation *deviceOrientation() const { return mDeviceOrientation; }

    // Melts the picture in this file; a file that cannot be read is explained in an alert.
    void openPicture(const QString &path);

    // The phone turned to a new orientation; the screen follows when the controller allows it.
    void deviceOrientationDidChange(int orientation);

private:
    void buildWindow();
    void buildMenus();
    void layOut(bool landscape);

    QPointer<QMainWindow> mWindow;
    QPointer<GoopixViewController> mViewController;
    StatusBar *mStatusBar = nullptr;
    DeviceOrientation *mDeviceOrientation = nullptr;
    MemoryPressureMonitor *mMemoryMonitor = nullptr;
    bool mTerminated = false;
};
