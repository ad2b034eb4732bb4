// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/GoopixAppDelegate.h"

#include "Classes/app/GoopixViewController.h"
#include "Classes/app/PictureSources.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/KeptPhoto.h"
#include "platform/foundation/MemoryPressureMonitor.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/input/DeviceOrientation.h"
#include "platform/ui/DialogFitter.h"
#include "platform/ui/InterfaceObserver.h"
#include "platform/ui/ResourceImages.h"
#include "platform/ui/StatusBar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The window's close button ends the application as termination does; pictures and melt files
// dropped on it are opened.
class MainWindow final : public QMainWindow {
public:
    std::function<void()> onClose;
    std::function<bool(const QString &)> onDropFile;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (onClose) {
            onClose();
        }
        event->accept();
    }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (!droppedFile(event->mimeData()).isEmpty()) {
            event->acceptProposedAction();
        }
    }
    void dropEvent(QDropEvent *event) override
    {
        const QString file = droppedFile(event->mimeData());
        if (!file.isEmpty() && onDropFile) {
            event->acceptProposedAction();
            onDropFile(file);
        }
    }

private:
    // The first local file of a drop; remote addresses are not fetched.
    static QString droppedFile(const QMimeData *data)
    {
        if (!data || !data->hasUrls()) {
            return QString();
        }
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile()) {
                return url.toLocalFile();
            }
        }
        return QString();
    }
};

bool isLandscape(int orientation) { return orientation == 3 || orientation == 4; }

} // namespace

GoopixAppDelegate::GoopixAppDelegate(QObject *parent) : QObject(parent), mInterfaceObserver(new InterfaceObserver(this)) {}

GoopixAppDelegate::~GoopixAppDelegate()
{
    // No queued write (melt-state files, autosave, kept photo) may outlive the application it
    // runs in, whichever way it ends.
    KeptPhoto::waitForWrites();
    delete mWindow; // owns the controller
}

void GoopixAppDelegate::buildWindow()
{
    auto *window = new MainWindow();
    window->onClose = [this] { applicationWillTerminate(qApp); };
    window->onDropFile = [this](const QString &file) { return openFile(file); };
    window->setAcceptDrops(true);
    window->setWindowTitle(QStringLiteral("Goopix"));
    window->setWindowIcon(ResourceImages::icon(QStringLiteral("app_icon.png")));
    auto *content = new QWidget(window);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    mStatusBar = new StatusBar(content);
    mViewController = new GoopixViewController(content);
    mViewController->setInterfaceObserver(mInterfaceObserver);
    if (mSizing == WindowSizing::Desktop) {
        // A desktop window has its own title and clock: the strip only says short messages.
        mStatusBar->setOnlyWhenNeeded(true);
    } else {
        column->addWidget(mStatusBar);
    }
    column->addWidget(mViewController);
    window->setCentralWidget(content);
    mWindow = window;
    keepWindowState();
    // The window is a phone's screen wide; no dialog may come up wider.
    new DialogFitter(window, this);

    mDeviceOrientation = new DeviceOrientation(this);
    connect(mDeviceOrientation, &DeviceOrientation::orientationChanged, this,
            &GoopixAppDelegate::deviceOrientationDidChange);
    // Looking for the sensor loads Qt's sensor plugins: not before the first frame.
    mViewController->afterFirstFrame([this] { mDeviceOrientation->startSensor(); });

    connect(mViewController.data(), &GoopixViewController::turnStateChanged, this, &GoopixAppDelegate::showTurnState);

    mMemoryMonitor = new MemoryPressureMonitor(this);
    connect(mMemoryMonitor, &MemoryPressureMonitor::memoryWarning, mViewController.data(),
            &GoopixViewController::didReceiveMemoryWarning);
    mMemoryMonitor->start();
}

void GoopixAppDelegate::applicationDidFinishLaunching(QApplication *)
{
    // The saved melt is read while the window and OpenGL are set up.
    Goopix::prefetchSavedState();
    buildWindow();
    buildMenus();
    reachEverythingByKeyboard();
    layOut(false);
    placeWindow();
    dressDesktopWindow();
    mViewController->viewDidLoad();
    followDocument();
    mWindow->show();
    mViewController->setFocus();

    const auto defaults = UserDefaults::open();
    mViewController->setShakeSensitivity(defaults->value(QStringLiteral("shake_sensitivity"), 0.0).toDouble());
    showTurnState();
}

void GoopixAppDelegate::applicationWillTerminate(QApplication *)
{
    if (mTerminated || !mViewController) {
        return;
    }
    mTerminated = true;
    rememberWindow();
    QString error;
    if (!mViewController->saveTerminationData(&error)) {
        // The window is going: the terminal is the last place to say it.
        std::fprintf(stderr, "goopix: the melt could not be saved: %s\n", qPrintable(error));
        std::fflush(stderr);
    }
}

void GoopixAppDelegate::openPicture(const QString &path)
{
    QString error;
    if (!mViewController->sources().openPicture(path, &error)) {
        auto *box = new QMessageBox(QMessageBox::Warning, tr("Goopix"), tr("This picture cannot be opened."),
                                    QMessageBox::Ok, mWindow);
        box->setObjectName(QStringLiteral("pictureErrorBox"));
        box->setInformativeText(error);
        box->setAttribute(Qt::WA_DeleteOnClose);
        InterfaceObserver::openMessageBox(box, mInterfaceObserver);
    }
}

void GoopixAppDelegate::deviceOrientationDidChange(int orientation)
{
    if (!mViewController || !mViewController->shouldAutorotateToInterfaceOrientation(orientation)) {
        return;
    }
    const int from = static_cast<int>(mViewController->interfaceOrientation());
    if (from == orientation) {
        return;
    }
    mViewController->setInterfaceOrientation(static_cast<InterfaceOrientation>(orientation));
    if (isLandscape(from) == isLandscape(orientation)) {
        // Landscape to landscape: the screen keeps its shape, so the projection stays.
        return;
    }
    layOut(isLandscape(orientation));
    mViewController->willAnimateSecondHalfOfRotationFromInterfaceOrientation(from, 0.3);
    showTurnState();
}

void GoopixAppDelegate::turnScreen(bool left)
{
    if (!mViewController) {
        return;
    }
    // A quarter turn from where the screen is, whatever the phone did while the screen was held.
    const int from = static_cast<int>(mViewController->interfaceOrientation());
    requestOrientation(left ? DeviceOrientation::turnedLeft(from) : DeviceOrientation::turnedRight(from));
}

void GoopixAppDelegate::requestOrientation(int orientation)
{
    if (!mViewController) {
        return;
    }
    const QString refusal = mViewController->turnRefusal(orientation);
    if (!refusal.isEmpty()) {
        mStatusBar->showMessage(refusal);
        showTurnState();
        return;
    }
    mDeviceOrientation->setOrientation(orientation);
    deviceOrientationDidChange(orientation); // also when the phone already stood so
    showTurnState();
}

void GoopixAppDelegate::showTurnState()
{
    if (!mViewController) {
        return;
    }
    const int now = static_cast<int>(mViewController->interfaceOrientation());
    for (const auto &[orientation, item] : std::as_const(mOrientationItems)) {
        item->setChecked(orientation == now);
    }
    if (mRotationLockItem) {
        mRotationLockItem->setChecked(mViewController->rotationLocked());
    }
}

void GoopixAppDelegate::applyPreferences()
{
    if (!mViewController) {
        return;
    }
    // The sensitivity and the move-and-scale step take effect now; the start picture only
    // decides what the next launch shows.
    const auto defaults = UserDefaults::open();
    mViewController->setShakeSensitivity(defaults->value(QStringLiteral("shake_sensitivity"), 0.0).toDouble());
    mViewController->setAllowsImageEditing(defaults->value(QStringLiteral("move_scale"), false).toBool());
}
