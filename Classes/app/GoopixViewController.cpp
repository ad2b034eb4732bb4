// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's lifecycle: start-up, engine replacement, screen transitions, autorotation.
#include "Classes/app/GoopixViewController.h"

#include "Classes/app/ScreenActions.h"

#include "Classes/app/ExportController.h"
#include "Classes/view/EAGLView.h"
#include "Classes/app/PictureSources.h"
#include "Classes/app/SharingFlow.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/MeltStateStore.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/input/Accelerometer.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CrossFade.h"
#include "platform/ui/FadeAnimator.h"
#include "platform/ui/ImageBackground.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/InterfaceObserver.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ResourceImages.h"
#include "platform/web/WebView.h"
#include "platform/graphics/ImageLoader.h"
#include "ui_GoopixViewController.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolBar>

// Builds the main screen and carries it through its life. The constructor creates the widgets and
// the helper objects; viewDidLoad, which needs both, then connects the delegates and chooses the
// first picture. New pictures pass through mSources, saved melts through mDocument, and showModes
// copies the state held by mModes onto the controls. The engine may be absent, so code here tests
// melter() before using it. Bars and slider change under a cross-fade, while resizeEvent places
// everything by hand.
GoopixViewController::GoopixViewController(QWidget *parent)
    : QWidget(parent), mUi(std::make_unique<Ui::GoopixViewController>())
{
    mInterfaceObserver = new InterfaceObserver(this);
    mUi->setupUi(this);
    // The toolbar's commands come from the screen's one table of commands.
    const ScreenActions &actions = ScreenActions::of(this);
    actions.fillToolbar(mUi->downBar);
    glView = mUi->glView;
    animationSlider = mUi->animationSlider;
    photoButton = actions.action("photo");
    rollButton = actions.action("roll");
    libButton = actions.action("library");
    undoButton = actions.action("undo");
    animationButton = actions.action("animation");
    saveButton = actions.action("save");
    downBar = mUi->downBar;
    upBar = mUi->upBar;
    accelerometerButton = mUi->accelerometerButton;
    rotationProtectorButton = mUi->rotationProtectorButton;
    flickrWebView = mUi->flickrWebView;
    mActivity = mUi->mActivity;
    speedView = mUi->speedView;

    // Every control shows the image its layout names.
    const QList<QObject *> named = findChildren<QObject *>();
    // The list is complete before the loop starts, so background widgets that setResourceImage
    // creates on the way are not visited.
    for (QObject *control : named) {
        const QString name = control->property("resourceName").toString();
        if (!name.isEmpty()) {
            setResourceImage(control, name);
        }
    }
    // The toolbar: sources on the left, melt controls on the right, over a translucent bar.
    for (QAction *action : downBar->actions()) {
        // Only the first separator is turned into the stretching gap. It marks the place, so the
        // gap must be inserted before the separator is removed.
        if (action->isSeparator()) {
            auto *gap = new QWidget(downBar);
            gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            downBar->insertWidget(action, gap);
            downBar->removeAction(action);
            break;
        }
    }
    new ImageBackground(QStringLiteral("toolbar_background.png"), downBar);
    downBar->setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; spacing: 6px; padding: 0 6px; }"
                                          "QToolButton { border: none; padding: 4px; border-radius: 6px; }"
                                          "QToolButton:hover { background: rgba(255,255,255,28); }"
                                          "QToolButton:pressed { background: rgba(255,255,255,60); }"
                                          "QToolButton:checked { background: rgba(255,214,102,90); border: 1px solid rgba(255,214,102,200); }"
                                          "QToolButton:disabled { opacity: 0.4; }"));
    // The modes' controls show whether their mode is on; each tip names its key.
    animationButton->setCheckable(true);
    accelerometerButton->setCheckable(true);
    rotationProtectorButton->setCheckable(true);
    const std::pair<QObject *, const char *> tips[] = {
        {photoButton, "CameraTip"},    {rollButton, "RollTip"},  {libButton, "LibraryTip"},
        {undoButton, "UndoTip"},       {animationButton, "WobbleTip"}, {saveButton, "SaveTip"},
        {mUi->helpButton, "HelpTip"},  {accelerometerButton, "WaveTip"}, {rotationProtectorButton, "TurnTip"},
    };
    // The table holds plain objects because toolbar commands are actions and the knobs are
    // widgets; each type has its own setToolTip, hence the two casts.
    for (const auto &[control, key] : tips) {
        const QString tip = LocalizedStrings::text(QString::fromLatin1(key));
        if (auto *action = qobject_cast<QAction *>(control)) {
            action->setToolTip(tip);
        } else if (auto *widget = qobject_cast<QWidget *>(control)) {
            widget->setToolTip(tip);
        }
    }
    // The round knobs and the help control draw their own look and never take the keyboard
    // from the picture: no focus frame, no square behind them.
    for (QAbstractButton *knob : {accelerometerButton, rotationProtectorButton, static_cast<QAbstractButton *>(mUi->helpButton)}) {
        knob->setFocusPolicy(Qt::NoFocus);
        knob->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    }
    flickrWebView->hide();
    connect(flickrWebView, &WebView::escapePressed, upBar, &NavigationBar::pressBack);
    // Whoever gives the screen the focus gives it to the picture, whose keys melt.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(glView);
    // The layout has given the render view its frame: the direct projection is for that frame.
    glView->resetOrientation();
    // The speed bars rest invisible until the speed changes.
    FadeAnimator::setAlpha(speedView, 0.0);
    setUpDocument();
    setUpSources();
    setUpSharing();
    mExports = new ExportController(this);
    connect(mExports, &ExportController::pictureExported, this, &GoopixViewController::pictureExported);
}

GoopixViewController::~GoopixViewController()
{
    // The picture's focus goes while the screen is whole: those who watch it are told now, not
    // from inside the view's destruction, when nothing of this screen may be asked any more.
    if (glView && glView->hasFocus()) {
        glView->clearFocus();
    }
    // Stopped first, so that the timer cannot fire into a screen that is being taken down.
    if (speedViewTimer) {
        speedViewTimer->invalidate();
    }
    // The child widgets still exist here: QWidget deletes them only after this body has run and
    // the members are gone.
    tearDownDocument();
    undoDialog.reset();
    mSharing.reset();
}

// Stores the name on the control as well as showing the image; showModes later reads that property
// to see whether anything has changed.
void GoopixViewController::setResourceImage(QObject *control, const QString &name)
{
    control->setProperty("resourceName", name);
    // Buttons and labels are widgets too, so the general widget case has to stay last or it would
    // catch them and paint a background instead.
    if (auto *action = qobject_cast<QAction *>(control)) {
        action->setIcon(ResourceImages::icon(name));
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        button->setIcon(ResourceImages::icon(name));
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setPixmap(ResourceImages::pixmap(name, label->devicePixelRatioF()));
    } else if (auto *widget = qobject_cast<QWidget *>(control)) {
        // A plain container paints the image as its background.
        delete widget->findChild<ImageBackground *>(QString(), Qt::FindDirectChildrenOnly);
        // The previous background is already deleted, so backgrounds do not pile up; a name with
        // no image behind it leaves the container bare.
        if (!ResourceImages::path(name).isEmpty()) {
            new ImageBackground(name, widget);
        }
    }
}

void GoopixViewController::showModes()
{
    // Must stay a named local: the table below holds references to its strings, not copies.
    const ScreenModes::Pictures shown = mModes->pictures();
    const std::pair<QObject *, const QString &> images[] = {
        {undoButton, shown.undoItem}, {accelerometerButton, shown.waveKnob}, {rotationProtectorButton, shown.turnKnob}};
    for (const auto &[control, name] : images) {
        // Skips the icon work when the control already shows this image, which makes calling
        // showModes repeatedly cheap.
        if (control->property("resourceName").toString() != name) {
            setResourceImage(control, name);
        }
    }
    // Setting a check mark from code emits neither clicked nor triggered, so this does not count
    // as the user pressing the control.
    animationButton->setChecked(shown.wobbleOn);
    accelerometerButton->setChecked(shown.waveOn);
    rotationProtectorButton->setChecked(shown.lockOn);
}

// Runs the work once, after the next frame presented from now on. The zero timer puts it off until
// control is back in the event loop, so slow work does not hold up the code that presented the
// frame. With this screen as context, the work is dropped if the screen goes first.
void GoopixViewController::afterFirstFrame(std::function<void()> work)
{
    connect(
        glView, &EAGLView::framePresented, this,
        [this, work = std::move(work)] { QTimer::singleShot(0, this, work); }, Qt::SingleShotConnection);
}

void GoopixViewController::viewDidLoad()
{
    // Looking for cameras takes a while: it waits until the first frame is on screen.
    afterFirstFrame([this] {
        if (!ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera)) {
            photoButton->setEnabled(false);
        }
    });
    if (!ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::SavedPhotosAlbum)) {
        rollButton->setEnabled(false);
    }
    if (!ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::PhotoLibrary)) {
        libButton->setEnabled(false);
    }

    // In lighting order: the eighth bar lights first.
    mSpeedbars = {mUi->speedBar8, mUi->speedBar7, mUi->speedBar6, mUi->speedBar5,
                  mUi->speedBar4, mUi->speedBar3, mUi->speedBar2, mUi->speedBar1};

    undoDialog.reset();
    helpDisplayed = false;

    flickrWebView->setDelegate(this);
    // The resource path begins with a colon, so putting "qrc" before it forms a URL:
    // ":/pages/LoadingScreen.html" becomes "qrc:/pages/LoadingScreen.html".
    flickrWebView->loadRequest(QUrl(QStringLiteral("qrc") + LocalizedStrings::localizedPath(QStringLiteral(":/pages/LoadingScreen.html"))));

    glView->setParentController(this);

    showAnimationSlider(false);
    hideBars(false);

    // The tilt streams from the keyboard at once; a sensor is looked for after the first frame.
    Accelerometer *accelerometer = Accelerometer::sharedAccelerometer();
    accelerometer->deferHardwareLookup();
    afterFirstFrame([] { Accelerometer::sharedAccelerometer()->allowHardwareLookup(); });
    accelerometer->setDelegate(this);

    const auto defaults = UserDefaults::open();
    mSources->setAllowsImageEditing(defaults->value(QStringLiteral("move_scale"), false).toBool());

    showModes();
    // An engine that is already there is handed to the view and kept; neither the saved melt nor
    // the start picture may replace it.
    if (melter()) {
        glView->setMelter(melter());
        return;
    }
    // When this setting is true the saved melt is not even read, and the start picture is loaded.
    // A missing setting counts as false.
    if (!defaults->value(QStringLiteral("tut_image"), false).toBool()) {
        if (std::optional<PropertyList> saved = Goopix::readDataFromFile(MeltStateStore::meshFile())) {
            restoreFromSavedData(*saved);
            // The restore reports nothing back, so the presence of an engine is the sign that it
            // worked.
            if (melter()) {
                return;
            }
            // A saved melt that does not fit is ignored: the start picture is shown instead.
        }
    }
    setNewImage(ImageLoader::load(ResourceImages::path(QStringLiteral("start_image.png"))));
}

// An empty image, such as one from a failed load, changes nothing: the current picture stays, or
// at launch there is still no engine.
void GoopixViewController::setNewImage(const std::optional<Image> &image, KeptPhoto::Source kept)
{
    if (!image) {
        return;
    }
    mSources->openImage(*image, std::move(kept));
}

void GoopixViewController::restoreFromSavedData(const PropertyList &savedData)
{
    mDocument->restoreAtLaunch(savedData);
}

bool GoopixViewController::saveTerminationData(QString *error)
{
    return mDocument->saveTerminationData(error);
}

// A reason is set off by a blank line; without one the message stands alone. The alert belongs to
// this screen but frees itself after being dismissed, with deleteLater because it is still sending
// its own signal at that moment.
void GoopixViewController::showFailure(const QString &message, const QString &reason)
{
    auto *alert = new AlertView(QString(), reason.isEmpty() ? message : message + QStringLiteral("\n\n") + reason,
                                nullptr, LocalizedStrings::text(QStringLiteral("Ok")), {}, this);
    connect(alert, &AlertView::dismissed, alert, &QObject::deleteLater);
    alert->setObserver(mInterfaceObserver);
    alert->show();
}

// Values up to and including 0.05, negative ones too, fall back to 0.4, while 0.06 is used as it
// is. As a float, 0.05 is slightly larger than the double 0.05, so narrowing first would let it
// through.
void GoopixViewController::setShakeSensitivity(double sensitivity)
{
    // Compared before the value is narrowed: the stored "0.05" is then not above 0.05.
    mShakeDetector.setSensitivity(sensitivity > 0.05 ? static_cast<float>(sensitivity) : 0.4f);
}

void GoopixViewController::hideBars(bool hide)
{
    // Taken before anything changes, because the fade runs from this picture to the new state.
    const QPixmap before = CrossFade::snapshot(this);
    barsHidden = hide;
    showChrome();
    accelerometerButton->setHidden(hide);
    rotationProtectorButton->setHidden(hide);
    QRect frame = animationSlider->geometry();
    // With the bars shown the slider starts at 50, just under the upper bar, which is 44 high;
    // with them hidden it moves up to 10. moveTop shifts the rectangle, where setTop would also
    // change its height.
    frame.moveTop(hide ? 10 : 50);
    animationSlider->setGeometry(frame);
    CrossFade::run(this, QStringLiteral("NavigationBarTransition"), before, 0.4);
}

void GoopixViewController::showAnimationSlider(bool show)
{
    const QPixmap before = CrossFade::snapshot(this);
    if (show) {
        animationSlider->setHidden(false);
        FadeAnimator::setAlpha(animationSlider, 1.0);
        animationSlider->setAttribute(Qt::WA_OpaquePaintEvent, true);
    } else {
        animationSlider->setHidden(true);
    }
    // The modes object is told as well, so its record of the slider agrees with the widget.
    mModes->setSliderShown(show);
    CrossFade::run(this, QStringLiteral("AnimationSliderTransition"), before, 0.4);
}

// isHidden asks only whether the page itself was hidden. isVisible would also be false while the
// whole window is not shown, and the main screen would then wrongly count as uncovered.
bool GoopixViewController::isMainScreenShowing() const { return flickrWebView->isHidden() && !mSources->pickerOpen(); }

// Refuses in the same three cases for which turnRefusal has a text; a condition added to one
// belongs in the other too. With no engine, wave mode cannot hold the turn.
bool GoopixViewController::shouldAutorotateToInterfaceOrientation(int orientation)
{
    if (orientation == static_cast<int>(InterfaceOrientation::PortraitUpsideDown) || mModes->rotationLocked()) {
        return false;
    }
    return !(melter() && melter()->accelerometerMode());
}

// An empty string means the turn is allowed. Wave mode is asked before the lock, so with both on
// the user reads about wave mode.
QString GoopixViewController::turnRefusal(int orientation) const
{
    if (orientation == static_cast<int>(InterfaceOrientation::PortraitUpsideDown)) {
        return LocalizedStrings::text(QStringLiteral("NoUpsideDown"));
    }
    if (melter() && melter()->accelerometerMode()) {
        return LocalizedStrings::text(QStringLiteral("WaveModeHoldsTurn"));
    }
    if (mModes->rotationLocked()) {
        return LocalizedStrings::text(QStringLiteral("RotationLocked"));
    }
    return QString();
}

void GoopixViewController::willAnimateSecondHalfOfRotationFromInterfaceOrientation(int, double)
{
    // The view must learn of the new orientation before it draws, or this frame would still be
    // drawn for the old one.
    glView->orientationChanged();
    glView->drawView();
}

void GoopixViewController::didReceiveMemoryWarning() { mSharing->dropClient(); }

void GoopixViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The bars lie over the picture and follow the screen's shape when the interface turns.
    const int w = width();
    const int h = height();
    glView->setGeometry(pictureArea());
    upBar->setGeometry(0, 0, w, 44);
    // Measured from the right edge, so it follows the width: at 320 wide the help control sits at
    // x = 282.
    mUi->helpButton->move(w - 38, 7);
    downBar->setGeometry(0, h - 44, w, 44);
    accelerometerButton->move(6, 50);
    rotationProtectorButton->move(w - 50, 50);
    QRect slider = animationSlider->geometry();
    // Only the width follows the screen, 280 at a width of 320. The slider's top is left alone
    // because hideBars sets it.
    slider.setWidth(w - 40);
    animationSlider->setGeometry(slider);
    // Centred, with its lower edge 42 above the bottom bar: on a screen 460 high the bar starts at
    // 416 and the speed view ends at 374.
    speedView->move((w - speedView->width()) / 2, h - 44 - speedView->height() - 42);
    mActivity->move((w - mActivity->width()) / 2, (h - mActivity->height()) / 2);
    // The page begins below the upper bar, which leaves the back button within reach, and runs to
    // the bottom edge across the lower bar's area.
    flickrWebView->setGeometry(0, 44, w, h - 44);
}
