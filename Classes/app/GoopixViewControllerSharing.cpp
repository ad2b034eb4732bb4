// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's save-and-share menu: the album save here, the photo service through the
// screen's SharingFlow (its sign-in page shows in the screen's web view).
#include "Classes/app/GoopixViewController.h"

#include "Classes/app/SharingFlow.h"
#include "Classes/view/EAGLView.h"
#include "Classes/engine/Goopix.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/CrossFade.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/NavigationBar.h"
#include "platform/web/WebView.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

// Offers the melt for saving or sharing and shows web pages over the screen. This method lends the
// screen's parts to a SharingFlow as plain pointers and callbacks, and must run before anything
// else here that reaches for mSharing. The menu and the two direct commands all end in
// actionSheetClickedButtonAtIndex, which saves to the album through the render view or starts the
// sharing flow. A sign-in page comes back through presentWebView, and navigationBarShouldPopItem
// takes it down again.
void GoopixViewController::setUpSharing()
{
    SharingFlow::Screen screen;
    screen.widget = this;
    screen.pages = this;
    screen.activity = mActivity;
    // A callback, so the observer is read when it is needed; one set after this setup still
    // counts.
    screen.observer = [this] { return mInterfaceObserver; };
    // With webViewActive set, the load handlers drive the activity sign and "Return" closes the
    // page. helpDisplayed is not set here, and that is how the return is told apart from leaving
    // the help page.
    screen.signInPageLoading = [this] { webViewActive = true; };
    screen.showSignInPage = [this](const QString &title) { presentWebView(title); };
    screen.capture = [this] { return glView->getUIImage(); };
    // The engine is looked up at each call, since opening another melt replaces it, and there may
    // be none.
    screen.takeTouches = [this] {
        if (melter()) {
            melter()->resetTouches();
        }
    };
    mSharing = std::make_unique<SharingFlow>(std::move(screen));
}

void GoopixViewController::pushedSave()
{
    if (!mModes->wobbleStopped()) {
        mModes->stopWobble();
    }
    // The order of the two titles matters: the handler takes index 0 as the device and 1 as the
    // service, and saveToAlbum and shareOnService pass the same numbers.
    auto *sheet = new ActionSheet(tr("Save to..."), this, tr("Cancel"), QString(),
                                  {tr("Device"), QStringLiteral("Flickr")}, this);
    sheet->setActionSheetStyle(ActionSheet::BlackTranslucent);
    sheet->setObserver(mInterfaceObserver);
    // The sheet lives while it is shown and goes once it has reported the choice.
    sheet->setDeleteOnDismiss(true);
    sheet->showFromToolbar(downBar);
}

// Goes the way of the sheet's first button without showing the sheet. The null is harmless because
// the handler ignores its first argument.
void GoopixViewController::saveToAlbum()
{
    if (!mModes->wobbleStopped()) {
        mModes->stopWobble();
    }
    actionSheetClickedButtonAtIndex(nullptr, 0);
}

void GoopixViewController::shareOnService()
{
    if (!mModes->wobbleStopped()) {
        mModes->stopWobble();
    }
    actionSheetClickedButtonAtIndex(nullptr, 1);
}

// An index other than 0 or 1 falls through both tests and does nothing.
void GoopixViewController::actionSheetClickedButtonAtIndex(ActionSheet *, int buttonIndex)
{
    if (buttonIndex == 0) {
        // A save that wrote nothing (an empty picture, an album that cannot be written) says so.
        const std::optional<QString> saved = glView->pushedSave();
        // The value is the path of the written file, which the alert shows; an empty optional
        // means that nothing was saved.
        if (saved) {
            showSavedAlert(*saved);
        } else {
            mSharing->showAlert(QStringLiteral("SaveFailedMessage"), QStringLiteral("Ok"));
        }
        if (melter()) {
            melter()->resetTouches();
        }
        return;
    }
    if (buttonIndex == 1) {
        mSharing->share();
    }
}

void GoopixViewController::checkAuthenticationAtFlickr() { mSharing->checkAuthenticationAtFlickr(); }

void GoopixViewController::uploadToFlickr(FlickrUploadThread &upload) { mSharing->uploadToFlickr(upload); }

bool GoopixViewController::isUploadInProgress() const { return mSharing->isUploadInProgress(); }

bool GoopixViewController::isAuthorising() const { return mSharing->isAuthorising(); }

FlickrTransmitter *GoopixViewController::flickrTransmitter() const { return mSharing->client(); }

QString GoopixViewController::mailLinkText(const QString &subject, const QString &body1, const QString &photoAddress,
                                           const QString &body2)
{
    return SharingFlow::mailLinkText(subject, body1, photoAddress, body2);
}

// Expects webViewActive to be true already, as helpButtonPressed and signInPageLoading make it:
// otherwise navigationBarShouldPopItem would return early and leave the page showing.
void GoopixViewController::presentWebView(const QString &title)
{
    // Taken before the web view shows, because the fade needs the screen as it was.
    const QPixmap before = CrossFade::snapshot(this);
    flickrWebView->show();
    flickrWebView->raise();
    flickrWebView->setFocus(Qt::OtherFocusReason);
    // The bar's present title is read before the push replaces it; the next line then gives the
    // back item its own wording.
    upBar->pushItem(title, upBar->title());
    upBar->setBackItemTitle(tr("Return"));
    upBar->setShouldPopItem([this](NavigationBar *bar) { return navigationBarShouldPopItem(bar); });
    CrossFade::run(this, QStringLiteral("WebInTransition"), before, 0.4);
}

void GoopixViewController::loadUrl(const QUrl &url) { flickrWebView->loadRequest(url); }

void GoopixViewController::showSavedAlert(const QString &file)
{
    // Where the picture went, and a way to it: a desktop user looks for the file.
    const QString message = LocalizedStrings::text(QStringLiteral("SavedMessage")) + QStringLiteral("\n")
                            + QDir::toNativeSeparators(file);
    // The folder is opened, not the picture: /pictures/melt.png gives /pictures.
    const QString folder = QFileInfo(file).absolutePath();
    // The folder is captured by value, since the button is pressed after this method has returned.
    // "Ok" is index 0, so the extra button is 1.
    mSharing->showAlertText(message, LocalizedStrings::text(QStringLiteral("Ok")),
                            {LocalizedStrings::text(QStringLiteral("ShowInFolder"))}, [folder](int index) {
                                if (index == 1) {
                                    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
                                }
                            });
}
