// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/InterfaceOrientation.h"
#include "Classes/engine/KeptPhoto.h"
#include "Classes/engine/PictureExport.h"
#include "Classes/engine/UndoHistory.h"
#include "Classes/document/MeltDocument.h"
#include "Classes/app/ScreenModes.h"
#include "Classes/view/TapReceiver.h"
#include "Classes/sharing/WebPageLoader.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Image.h"
#include "platform/input/AccelerationSample.h"
#include "platform/input/AccelerometerDelegate.h"
#include "platform/input/ShakeDetector.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/web/WebViewDelegate.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class ActionSheet;
class ExportController;
class PictureSources;
class SharingFlow;
class ActivityIndicator;
class AlertView;
class PointerNearEdge;
class Accelerometer;
class EAGLView;
class FlickrTransmitter;
class FlickrUploadThread;
class Goopix;
class ImagePickerController;
class InterfaceObserver;
class NavigationBar;
class PropertyList;
class QAction;
class QAbstractButton;
class QLabel;
class QSlider;
class QToolBar;
class StatusBar;
class WebView;

namespace Ui {
class GoopixViewController;
}

// The main screen: the picture, the bars and knobs over it, the shake detector, the undo dialog,
// the speed bars and the web view. It holds the document and hands the work to the classes of
// each concern: ScreenModes (the wobble, the restore glide, wave mode, the undo brush, the
// rotation lock and what the controls show of them), ExportController, SharingFlow and
// PictureSources; the operations named here forward to them. Its screen elements come from the
// layout resources/ui/GoopixViewController.ui; each control is wired to the operation of the
// same role there.
class GoopixViewController : public QWidget,
                             public TapReceiver,
                             public InterfaceOrientationSource,
                             public WebViewDelegate,
                             public AccelerometerDelegate,
                             public AlertViewDelegate,
                             public ImagePickerControllerDelegate,
                             public ActionSheetDelegate,
                             public WebPageLoader {
    Q_OBJECT
public:
    explicit GoopixViewController(QWidget *parent = nullptr);
    ~GoopixViewController() override;

    // --- Lifecycle and engine ---
    void viewDidLoad();
    // Runs `work` once the first frame is on screen, after the events queued with it: what the
    // first frame does not need (cameras, sensors) does not hold it up.
    void afterFirstFrame(std::function<void()> work);
    // A new engine for the picture; `kept` is where it came from, kept at full resolution (none
    // for the start picture).
    void setNewImage(const std::optional<Image> &image, KeptPhoto::Source kept = {});
    static KeptPhoto::Source keptSourceFor(const Image &picked, const QVariantMap &editingInfo);
    void restoreFromSavedData(const PropertyList &savedData);
    // Writes the mesh file; false, with the reason in `error`, when it could not be written.
    bool saveTerminationData(QString *error = nullptr);
    // Tells the user, in an alert, what could not be done and why.
    void showFailure(const QString &message, const QString &reason);

    // File → Export…: asks where to and, for JPEG and WebP, the quality, then exports.
    void exportPicture();
    // Exports the melt at full resolution to `path` away from the interface thread, with a
    // progress dialog and Cancel; the result is told in a message.
    void startExport(const QString &path, int quality);
    // The same, for another use of the picture: `done` is told how it went instead of the user,
    // and the progress dialog says `label`.
    void startExport(const QString &path, int quality, const QString &label,
                     std::function<void(const PictureExport::Result &)> done, QSize fitInto = {});
    // The same export, waited for (scripts); nothing is shown.
    PictureExport::Result exportPictureTo(const QString &path, int quality);
    // A still or an animation export runs: another waits until it has ended.
    bool isExporting() const;
    // The still and the animation exports.
    ExportController &exports() const { return *mExports; }
    // Above 0.05 g the value is kept (as a float); anything else, a missing value too, is 0.4.
    void setShakeSensitivity(double sensitivity);
    void hideBars(bool hide);
    // The desktop window: the picture between the bars while they show; in full screen no top
    // bar, and the bottom bar only while the pointer is near it or the keyboard is in a bar.
    void setDesktopChrome(bool on);
    void setFullScreenChrome(bool on);
    // Shows the full-screen bar that hides this control, for the keyboard to go to it.
    bool revealForKeyboard(QWidget *control);
    bool isFullScreenChrome() const { return mFullScreenChrome; }
    QRect pictureArea() const;
    void showAnimationSlider(bool show);
    bool shouldAutorotateToInterfaceOrientation(int orientation);
    // Why the screen would not turn to this orientation now, for the user; empty when it would.
    QString turnRefusal(int orientation) const;
    void willAnimateSecondHalfOfRotationFromInterfaceOrientation(int fromOrientation, double duration);
    void didReceiveMemoryWarning();

    // The interface orientation the screen is in now (the render view's engine asks for it).
    InterfaceOrientation interfaceOrientation() const override { return mInterfaceOrientation; }
    void setInterfaceOrientation(InterfaceOrientation orientation) { mInterfaceOrientation = orientation; }

    // --- Shake and animation controls ---
    void accelerometerDidAccelerate(Accelerometer *accelerometer, const AccelerationSample &sample) override;
    void setAccelerometerModus(bool on);
    void observeValueForKeyPath(const char *keyPath, Goopix *object);
    void showSpeedBars();
    void hideSpeedBars(Timer *timer);
    void animationTimerFired(Timer *timer);

    // --- Taps, undo dialog and restore ---
    void mainViewUnpressed() override;
    void presentUndoDialog();
    void alertViewDidDismissWithButtonIndex(AlertView *alert, int buttonIndex) override;
    void acceptedUndo(bool accepted);
    void undoTimerFired(Timer *timer);

    // --- Picture sources ---
    void imagePickerControllerDidFinishPickingImage(ImagePickerController *picker, const Image &image,
                                                    const QVariantMap &editingInfo) override;
    void imagePickerControllerDidCancel(ImagePickerController *picker) override;

    // --- Save and share, help ---
    void actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex) override;
    // Checks the stored token away from the interface thread; without a valid one it fetches a
    // frob there and opens the authorisation page. The upload follows when the check passes.
    void checkAuthenticationAtFlickr();
    // The body of the background upload thread.
    void uploadToFlickr(FlickrUploadThread &upload);
    bool navigationBarShouldPopItem(NavigationBar *bar);
    void webViewDidStartLoad(WebView *webView) override;
    void webViewDidFinishLoad(WebView *webView) override;
    void webViewDidFailLoadWithError(WebView *webView, const QString &error) override;
    // The photo service's authorisation page opens in the web view.
    void loadUrl(const QUrl &url) override;
    // "mailto:?subject=...&body=..." with the photo's address in an img element, escaped.
    static QString mailLinkText(const QString &subject, const QString &body1, const QString &photoAddress,
                                const QString &body2);

    // --- History and autosave ---
    // "Undo Drag", "Redo Swirl", ...; plain "Undo" and "Redo" when there is nothing to do.
    QString undoText() const;
    QString redoText() const;
    bool canUndo() const;
    bool canRedo() const;
    const UndoHistory &history() const { return mDocument->history(); }
    MeltDocument &document() const { return *mDocument; }
    // An engine rebuilt from a melt file takes over the screen, as a step of the history, with
    // the photo kept for it (set on the engine) or none.
    void openMelt(std::shared_ptr<Goopix> engine);
    // The melt on screen as a .goopix file, and one opened again; false with a reason, and
    // nothing changed, when it cannot be done.
    bool saveMeltFile(const QString &path, QString *error = nullptr);
    bool openMeltFile(const QString &path, QString *error = nullptr);
    // Waits until the autosaved melt (and every other file asked for) is on disk.
    void flushAutosave();
    // Finished background writes of the melt-state files, and the failed ones among them.
    quint64 autosavesWritten() const;
    quint64 autosavesFailed() const;

    // Read access for the delegate, scripted runs and tests.
    const std::shared_ptr<Goopix> &melter() const { return mDocument->engine(); }
    EAGLView *renderView() const { return glView; }
    Ui::GoopixViewController &ui() const { return *mUi; }
    bool rotationLocked() const { return mModes->rotationLocked(); }
    bool areBarsHidden() const { return barsHidden; }
    float sensitivity() const { return mShakeDetector.sensitivity(); }
    int shakes() const { return mShakeDetector.shakes(); }
    int shakeAxis() const { return mShakeDetector.axis(); }
    double wobbleStep() const { return mModes->wobbleStep(); }
    bool wobbleStopped() const { return mModes->wobbleStopped(); }
    bool restoreRunning() const { return mModes->restoreRunning(); }
    // The wobble, the restore glide, wave mode, the undo brush and the rotation lock.
    ScreenModes &modes() const { return *mModes; }
    bool undoDialogShown() const { return undoDialog != nullptr; }
    bool editingAllowed() const;
    // The move-and-scale step for pictures opened from now on.
    void setAllowsImageEditing(bool allow);
    bool pickerBlocksUndo() const;
    // The camera, the photo library and the files a picture comes from.
    PictureSources &sources() const { return *mSources; }
    bool isHelpDisplayed() const { return helpDisplayed; }
    bool isUploadInProgress() const;
    // A token check, a frob or a token request is under way in the background.
    bool isAuthorising() const;
    bool isWebViewActive() const { return webViewActive; }
    // No page, picker or camera over the main screen: its keys, tilts and shakes act.
    bool isMainScreenShowing() const;
    FlickrTransmitter *flickrTransmitter() const;
    // The photo service's sign-in, upload and mail.
    SharingFlow &sharing() const { return *mSharing; }
    // Every alert, message box, menu and picker of this screen reports to it: the screen's own,
    // unless one is handed over before viewDidLoad (the app delegate's, which outlives it).
    InterfaceObserver *interfaceObserver() const { return mInterfaceObserver; }
    void setInterfaceObserver(InterfaceObserver *observer) { mInterfaceObserver = observer; }
    ImagePickerController *picker() const;

public slots:
    // Actions of the controls.
    void photoButtonPressed();
    void rollButtonPressed();
    void libraryButtonPressed();
    void pushedUndo();
    void pushedUndo(QAction *sender);
    void animationButtonPressed();
    void pushedSave();
    // The save menu's two choices on their own, for the window's menu and keys.
    void saveToAlbum();
    void shareOnService();
    void helpButtonPressed();
    void accelerometerButtonPressed();
    void rotationProtectorButtonPressed();
    void rotationProtectorButtonPressed(QAbstractButton *sender);
    void animationSliderMoved();
    // The Edit menu's Undo and Redo; false when there was nothing to do.
    bool undoLastStep();
    bool redoNextStep();

protected:
    void resizeEvent(QResizeEvent *event) override;

signals:
    // An accepted turn: the window re-lays itself to the new orientation.
    void interfaceOrientationWillChange(int orientation);
    // The history changed: a step was recorded, undone or redone.
    void historyChanged();
    void stepUndone();
    void stepRedone();
    // The rotation lock or wave mode changed: what the turn controls show follows.
    void turnStateChanged();
    // An export the user asked for (File → Export…) was written to this file.
    void pictureExported(const QString &file);

private:
    void showChrome();
    void placePicture();
    bool mDesktopChrome = false;
    bool mFullScreenChrome = false;
    PointerNearEdge *mPointerNearBottom = nullptr;
    // Shows a named image on a control and remembers the name on it ("resourceName").
    static void setResourceImage(QObject *control, const QString &name);
    // The undo item and the knobs show what the modes say, the mode controls checked while on.
    void showModes();
    void showWobblePosition(float position);
    void setUpSources();
    // Save and share, help.
    void setUpSharing();
    void showSavedAlert(const QString &file);
    void presentWebView(const QString &title);
    // The document: its signals wired to the screen, and its end.
    void setUpDocument();
    void tearDownDocument();

    std::unique_ptr<Ui::GoopixViewController> mUi;

    // The fields, in declaration order.
    EAGLView *glView = nullptr;
    std::unique_ptr<MeltDocument> mDocument;
    std::unique_ptr<ScreenModes> mModes;
    std::unique_ptr<PictureSources> mSources;
    ExportController *mExports = nullptr;
    QSlider *animationSlider = nullptr;
    QAction *photoButton = nullptr;
    QAction *rollButton = nullptr;
    QAction *libButton = nullptr;
    QAction *undoButton = nullptr;
    QAction *animationButton = nullptr;
    QAction *saveButton = nullptr;
    QToolBar *downBar = nullptr;
    NavigationBar *upBar = nullptr;
    QAbstractButton *accelerometerButton = nullptr;
    QAbstractButton *rotationProtectorButton = nullptr;
    WebView *flickrWebView = nullptr;
    ActivityIndicator *mActivity = nullptr;
    bool webViewActive = false;
    std::shared_ptr<Timer> speedViewTimer;
    bool barsHidden = false;
    bool helpDisplayed = false;
    double lastPushTime = 0.0;
    std::unique_ptr<AlertView> undoDialog;
    ShakeDetector mShakeDetector;
    std::array<QLabel *, 8> mSpeedbars{};
    QWidget *speedView = nullptr;

    InterfaceOrientation mInterfaceOrientation = InterfaceOrientation::Portrait;

    InterfaceObserver *mInterfaceObserver = nullptr;
    // Last, so that its threads end first, before anything they reach goes.
    std::unique_ptr<SharingFlow> mSharing;
};
