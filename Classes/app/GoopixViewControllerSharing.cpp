// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's save-and-share menu: the album save, the photo-service authorisation and
// the background upload with its alerts and the mail link.
#include "Classes/app/GoopixViewController.h"

#include "Classes/view/EAGLView.h"
#include "Classes/sharing/FlickrTransmitter.h"
#include "Classes/sharing/ServiceSettings.h"
#include "Classes/engine/Goopix.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CrossFade.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/web/WebView.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSlider>
#include <QUrl>

namespace {

QString text(const char *key) { return LocalizedStrings::text(QString::fromLatin1(key)); }

void setNetworkActivity(bool visible) { NetworkActivityIndicator::shared()->setVisible(visible); }

// Characters that stand in a URL as they are, beside letters, digits and "-._~". A piece of the
// mail keeps them too, except "&", "#" and "+", which would end the subject or the body, or read
// as a space, if a text or the photo address held one.
const QByteArray kKeptInMailText = QByteArrayLiteral("!$'()*,;:/?=@");

QString escapedForMail(const QString &piece)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(piece, kKeptInMailText));
}

// The key under which the upload-complete alert keeps the photo's address, in case the client
// is dropped (memory warning) before the user answers.
constexpr const char *kPhotoAddressProperty = "photoAddress";

} // namespace

void GoopixViewController::pushedSave()
{
    if (!mModes->wobbleStopped()) {
        mModes->stopWobble();
    }
    auto *sheet = new ActionSheet(tr("Save to..."), this, tr("Cancel"), QString(),
                                  {tr("Device"), QStringLiteral("Flickr")}, this);
    sheet->setActionSheetStyle(ActionSheet::BlackTranslucent);
    sheet->setObserver(mInterfaceObserver);
    // The sheet lives while it is shown and goes once it has reported the choice.
    sheet->setDeleteOnDismiss(true);
    sheet->showFromToolbar(downBar);
}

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

void GoopixViewController::actionSheetClickedButtonAtIndex(ActionSheet *, int buttonIndex)
{
    if (buttonIndex == 0) {
        // A save that wrote nothing (an empty picture, an album that cannot be written) says so.
        const std::optional<QString> saved = glView->pushedSave();
        if (saved) {
            showSavedAlert(*saved);
        } else {
            showAlert(QStringLiteral("SaveFailedMessage"), QStringLiteral("Ok"));
        }
        if (melter()) {
            melter()->resetTouches();
        }
        return;
    }
    if (buttonIndex != 1) {
        return;
    }
    // Without the service's settings no request can succeed: say so, and where they go.
    if (!ServiceSettings::load().isComplete()) {
        showAlertText(text("ServiceNotSetUp").arg(QDir::toNativeSeparators(ServiceSettings::settingsFilePath())),
                      text("Ok"));
        return;
    }
    setNetworkActivity(true);
    if (uploadInProgress || mAuthorisation) {
        // The running upload hides the sign when it ends.
        showAlert(QStringLiteral("AlreadyUploading"), QStringLiteral("Ok"));
        return;
    }
    if (!mFlickrTransmitter) {
        mFlickrTransmitter = std::make_shared<FlickrTransmitter>(this);
    }
    checkAuthenticationAtFlickr();
}

void GoopixViewController::runAuthorisationStep(std::function<bool(FlickrTransmitter &)> request,
                                                std::function<void(bool)> done)
{
    setNetworkActivity(true);
    mAuthorisation = std::make_unique<FlickrUploadThread>(this, mFlickrTransmitter);
    mAuthorisation->start([this, request = std::move(request), done = std::move(done)](FlickrUploadThread &job) {
        // Background thread: only the client is touched here; the answer goes to the main thread.
        const bool ok = job.client() && request(*job.client());
        job.runOnMainThread([this, ok, done] {
            mAuthorisation.reset(); // the thread has handed over its answer and ends now
            done(ok);
        });
    });
}

void GoopixViewController::checkAuthenticationAtFlickr()
{
    if (!mFlickrTransmitter) {
        startUpload();
        return;
    }
    runAuthorisationStep([](FlickrTransmitter &client) { return client.checkAuthentication(); },
                         [this](bool authorised) { authorisationChecked(authorised); });
}

void GoopixViewController::authorisationChecked(bool authorised)
{
    if (authorised) {
        setNetworkActivity(false);
        startUpload();
        return;
    }
    if (mFlickrTransmitter && mFlickrTransmitter->settings().usesOAuth1()) {
        // The current sign-in: the service's page in the system browser, which comes back to a
        // loopback listener on the authorisation thread; at most five minutes are waited.
        setNetworkActivity(true);
        mAuthorisation = std::make_unique<FlickrUploadThread>(this, mFlickrTransmitter);
        mAuthorisation->start([this](FlickrUploadThread &job) {
            const auto open = [&job](const QUrl &url) { job.runOnMainThread([url] { QDesktopServices::openUrl(url); }); };
            const int outcome = job.client()
                ? job.client()->authenticateWithOAuth1(open, 5 * 60 * 1000, [&job] { return job.isCancelled(); })
                : 1;
            job.runOnMainThread([this, outcome] {
                mAuthorisation.reset();
                if (outcome == 0 && mFlickrTransmitter) {
                    mFlickrTransmitter->storeCurrentToken();
                    startUpload();
                } else if (outcome == 1) {
                    // No temporary credentials, as with no frob: the upload reports the failure.
                    setNetworkActivity(false);
                    startUpload();
                } else {
                    showAlert(QStringLiteral("AuthorizationFailed"), QStringLiteral("Ok"));
                    if (melter()) {
                        melter()->resetTouches();
                    }
                    setNetworkActivity(false);
                }
            });
        });
        return;
    }
    runAuthorisationStep([](FlickrTransmitter &client) { return client.getFrob().has_value(); },
                         [this](bool gotFrob) {
                             if (!gotFrob || !mFlickrTransmitter || !mFlickrTransmitter->frob()) {
                                 // No frob: the upload starts all the same and reports its failure.
                                 setNetworkActivity(false);
                                 startUpload();
                                 return;
                             }
                             // The page loads here, on the interface thread; its load handlers
                             // hide the sign.
                             webViewActive = true;
                             mFlickrTransmitter->authenticateWithFrob(*mFlickrTransmitter->frob());
                             showAlert(QStringLiteral("FlickrAuthentication"), QStringLiteral("Ok"));
                             if (melter()) {
                                 melter()->resetTouches();
                             }
                             presentWebView(tr("Authorization"));
                         });
}

void GoopixViewController::returnedFromAuthorisation()
{
    const auto failed = [this] {
        showAlert(QStringLiteral("AuthorizationFailed"), QStringLiteral("Ok"));
        if (melter()) {
            melter()->resetTouches();
        }
        setNetworkActivity(false);
    };
    if (!mFlickrTransmitter || mAuthorisation) {
        failed();
        return;
    }
    runAuthorisationStep([](FlickrTransmitter &client) { return client.fetchTokenWithCurrentFrob().has_value(); },
                         [this, failed](bool token) {
                             if (token) {
                                 if (mFlickrTransmitter) {
                                     mFlickrTransmitter->storeCurrentToken();
                                 }
                                 startUpload();
                             } else {
                                 failed();
                             }
                         });
}

void GoopixViewController::presentWebView(const QString &title)
{
    const QPixmap before = CrossFade::snapshot(this);
    flickrWebView->show();
    flickrWebView->raise();
    flickrWebView->setFocus(Qt::OtherFocusReason);
    upBar->pushItem(title, upBar->title());
    upBar->setBackItemTitle(tr("Return"));
    upBar->setShouldPopItem([this](NavigationBar *bar) { return navigationBarShouldPopItem(bar); });
    CrossFade::run(this, QStringLiteral("WebInTransition"), before, 0.4);
}

void GoopixViewController::loadUrl(const QUrl &url) { flickrWebView->loadRequest(url); }

void GoopixViewController::startUpload()
{
    if (mUpload) {
        // One upload at a time, whichever way this one was asked for.
        showAlert(QStringLiteral("AlreadyUploading"), QStringLiteral("Ok"));
        return;
    }
    mActivity->startAnimating();
    setNetworkActivity(true);
    uploadInProgress = true;
    showAlert(QStringLiteral("ReadyForFlickrUpload"), QStringLiteral("OkWait"));
    mUpload = std::make_unique<FlickrUploadThread>(this, mFlickrTransmitter);
    mUpload->start([this](FlickrUploadThread &upload) { uploadToFlickr(upload); });
}

void GoopixViewController::uploadToFlickr(FlickrUploadThread &upload)
{
    // Upload thread. `this` is only reached through work run on the main thread.
    auto picture = std::make_shared<std::optional<QImage>>();
    const bool captured = upload.runOnMainThreadAndWait([this, picture] {
        setNetworkActivity(true);
        *picture = captureForUpload();
    });
    if (!captured) {
        return; // the screen has gone
    }
    if (!*picture) {
        upload.runOnMainThread([this] { finishUpload(false, std::nullopt); });
        return;
    }
    if (upload.isCancelled()) {
        return;
    }
    std::optional<QString> address;
    if (upload.client()) {
        address = upload.client()->uploadImage(Image(**picture));
    }
    upload.runOnMainThread([this, address] { finishUpload(true, address); });
}

std::optional<QImage> GoopixViewController::captureForUpload() { return glView->getUIImage(); }

void GoopixViewController::finishUpload(bool captured, const std::optional<QString> &address)
{
    mUpload.reset(); // the thread has handed over its result and ends now
    mActivity->stopAnimating();
    if (captured) {
        setNetworkActivity(false);
        supersedeSharingAlert();
        if (address) {
            uploadCompleteDialog = std::make_unique<AlertView>(QString(), text("FlickrUploadComplete"), this, text("No"),
                                                               QStringList{text("Yes")}, this);
            uploadCompleteDialog->setProperty(kPhotoAddressProperty, *address);
            uploadCompleteDialog->setObserver(mInterfaceObserver);
            uploadCompleteDialog->show();
        } else {
            showAlert(QStringLiteral("FlickrUploadFailed"), QStringLiteral("Oh"));
        }
        if (melter()) {
            melter()->resetTouches();
        }
    }
    setNetworkActivity(false);
    uploadInProgress = false;
}

void GoopixViewController::uploadCompleteDialogDidDismiss(int buttonIndex)
{
    if (buttonIndex == 1) {
        openMailLink();
    }
    uploadCompleteDialog.reset();
}

void GoopixViewController::openMailLink()
{
    QString address;
    if (mFlickrTransmitter && mFlickrTransmitter->getURL()) {
        address = *mFlickrTransmitter->getURL();
    } else if (uploadCompleteDialog) {
        address = uploadCompleteDialog->property(kPhotoAddressProperty).toString();
    }
    if (address.isEmpty()) {
        return;
    }
    const QString link = mailLinkText(text("MailSubject"), text("MailBody1"), address, text("MailBody2"));
    if (link.isEmpty()) {
        return; // not a web address: nothing to mail
    }
    if (QDesktopServices::openUrl(QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode))) {
        return;
    }
    // Nothing took the link: the user can still paste it into a mail by hand.
    showAlertText(text("NoMailProgram"), text("Ok"), {text("CopyLink")}, [link](int button) {
        if (button == 1) {
            QGuiApplication::clipboard()->setText(link);
        }
    });
}

QString GoopixViewController::mailLinkText(const QString &subject, const QString &body1, const QString &photoAddress,
                                           const QString &body2)
{
    // The address comes from the service's reply: only a web address, escaped for the HTML, so
    // that it can neither leave the attribute nor run a script.
    const QUrl url(photoAddress, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        return QString();
    }
    const QString body = body1 + QStringLiteral("<p><img src=\"") + photoAddress.toHtmlEscaped()
        + QStringLiteral("\" alt=\"Melted Image\" /></p>") + body2;
    return QStringLiteral("mailto:?subject=") + escapedForMail(subject) + QStringLiteral("&body=")
        + escapedForMail(body);
}

void GoopixViewController::showSavedAlert(const QString &file)
{
    // Where the picture went, and a way to it: a desktop user looks for the file.
    const QString message = LocalizedStrings::text(QStringLiteral("SavedMessage")) + QStringLiteral("\n")
                            + QDir::toNativeSeparators(file);
    const QString folder = QFileInfo(file).absolutePath();
    showAlertText(message, LocalizedStrings::text(QStringLiteral("Ok")),
                  {LocalizedStrings::text(QStringLiteral("ShowInFolder"))}, [folder](int index) {
                      if (index == 1) {
                          QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
                      }
                  });
}

AlertView *GoopixViewController::showAlert(const QString &messageKey, const QString &buttonKey)
{
    showAlertText(LocalizedStrings::text(messageKey), LocalizedStrings::text(buttonKey));
    return mSharingAlert;
}

void GoopixViewController::supersedeSharingAlert()
{
    if (mSharingAlert && mSharingAlert->isVisible()) {
        mSharingAlert->dismissWithClickedButtonIndex(0);
    }
    mSharingAlert.clear();
}

void GoopixViewController::showAlertText(const QString &message, const QString &button, const QStringList &others,
                                         std::function<void(int)> answered)
{
    supersedeSharingAlert();
    auto *alert = new AlertView(QString(), message, nullptr, button, others, this);
    // Nobody keeps an alert without a delegate: it goes when it is closed, or with the screen.
    connect(alert, &AlertView::dismissed, alert, [alert, answered = std::move(answered)](int index) {
        if (answered) {
            answered(index);
        }
        alert->deleteLater();
    });
    mSharingAlert = alert;
    alert->setObserver(mInterfaceObserver);
    alert->show();
}
