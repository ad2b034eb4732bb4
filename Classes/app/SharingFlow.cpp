// SPDX-License-Identifier: GPL-3.0-or-later
// The photo-service requests run on threads of their own; everything they hand back runs here,
// on the interface thread.
#include "Classes/app/SharingFlow.h"

#include "Classes/sharing/FlickrTransmitter.h"
#include "Classes/sharing/ServiceSettings.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/NetworkActivityIndicator.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>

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

SharingFlow::SharingFlow(Screen screen, QObject *parent) : QObject(parent), mScreen(std::move(screen)) {}

SharingFlow::~SharingFlow()
{
    // The threads end first: they hand their answers to this object.
    mAuthorisation.reset();
    mUpload.reset();
    mUploadCompleteDialog.reset();
    mClient.reset();
}

void SharingFlow::takeTouches()
{
    if (mScreen.takeTouches) {
        mScreen.takeTouches();
    }
}

void SharingFlow::dropClient() { mClient.reset(); }

void SharingFlow::share()
{
    // Without the service's settings no request can succeed: say so, and where they go.
    if (!ServiceSettings::load().isComplete()) {
        showAlertText(text("ServiceNotSetUp").arg(QDir::toNativeSeparators(ServiceSettings::settingsFilePath())),
                      text("Ok"));
        return;
    }
    setNetworkActivity(true);
    if (mUploadInProgress || mAuthorisation) {
        // The running upload hides the sign when it ends.
        showAlert(QStringLiteral("AlreadyUploading"), QStringLiteral("Ok"));
        return;
    }
    if (!mClient) {
        mClient = std::make_shared<FlickrTransmitter>(mScreen.pages);
    }
    checkAuthenticationAtFlickr();
}

void SharingFlow::runAuthorisationStep(std::function<bool(FlickrTransmitter &)> request, std::function<void(bool)> done)
{
    setNetworkActivity(true);
    mAuthorisation = std::make_unique<FlickrUploadThread>(this, mClient);
    mAuthorisation->start([this, request = std::move(request), done = std::move(done)](FlickrUploadThread &job) {
        // Background thread: only the client is touched here; the answer goes to the main thread.
        const bool ok = job.client() && request(*job.client());
        job.runOnMainThread([this, ok, done] {
            mAuthorisation.reset(); // the thread has handed over its answer and ends now
            done(ok);
        });
    });
}

void SharingFlow::checkAuthenticationAtFlickr()
{
    if (!mClient) {
        startUpload();
        return;
    }
    runAuthorisationStep([](FlickrTransmitter &client) { return client.checkAuthentication(); },
                         [this](bool authorised) { authorisationChecked(authorised); });
}

void SharingFlow::authorisationChecked(bool authorised)
{
    if (authorised) {
        setNetworkActivity(false);
        startUpload();
        return;
    }
    if (mClient && mClient->settings().usesOAuth1()) {
        authoriseInBrowser();
        return;
    }
    // getFrob starts every sign-in afresh: a failed reply leaves no frob from an earlier one.
    runAuthorisationStep([](FlickrTransmitter &client) { return client.getFrob().has_value(); },
                         [this](bool gotFrob) {
                             if (!gotFrob || !mClient || !mClient->frob()) {
                                 // No frob: the upload starts all the same and reports its failure.
                                 setNetworkActivity(false);
                                 startUpload();
                                 return;
                             }
                             // The page loads here, on the interface thread; its load handlers
                             // hide the sign.
                             if (mScreen.signInPageLoading) {
                                 mScreen.signInPageLoading();
                             }
                             mClient->authenticateWithFrob(*mClient->frob());
                             showAlert(QStringLiteral("FlickrAuthentication"), QStringLiteral("Ok"));
                             takeTouches();
                             if (mScreen.showSignInPage) {
                                 mScreen.showSignInPage(tr("Authorization"));
                             }
                         });
}

void SharingFlow::authoriseInBrowser()
{
    // The current sign-in: the service's page in the system browser, which comes back to a
    // loopback listener on the authorisation thread; at most five minutes are waited.
    setNetworkActivity(true);
    mAuthorisation = std::make_unique<FlickrUploadThread>(this, mClient);
    mAuthorisation->start([this](FlickrUploadThread &job) {
        const auto open = [&job](const QUrl &url) { job.runOnMainThread([url] { QDesktopServices::openUrl(url); }); };
        const int outcome = job.client()
            ? job.client()->authenticateWithOAuth1(open, 5 * 60 * 1000, [&job] { return job.isCancelled(); })
            : 1;
        job.runOnMainThread([this, outcome] {
            mAuthorisation.reset();
            if (outcome == 0 && mClient) {
                mClient->storeCurrentToken();
                startUpload();
            } else if (outcome == 1) {
                // No temporary credentials, as with no frob: the upload reports the failure.
                setNetworkActivity(false);
                startUpload();
            } else {
                authorisationFailed();
            }
        });
    });
}

void SharingFlow::authorisationFailed()
{
    showAlert(QStringLiteral("AuthorizationFailed"), QStringLiteral("Ok"));
    takeTouches();
    setNetworkActivity(false);
}

void SharingFlow::returnedFromAuthorisation()
{
    if (!mClient || mAuthorisation) {
        authorisationFailed();
        return;
    }
    runAuthorisationStep([](FlickrTransmitter &client) { return client.fetchTokenWithCurrentFrob().has_value(); },
                         [this](bool token) {
                             if (!token) {
                                 authorisationFailed();
                                 return;
                             }
                             if (mClient) {
                                 mClient->storeCurrentToken();
                             }
                             startUpload();
                         });
}

void SharingFlow::startUpload()
{
    if (mUpload) {
        // One upload at a time, whichever way this one was asked for.
        showAlert(QStringLiteral("AlreadyUploading"), QStringLiteral("Ok"));
        return;
    }
    if (mScreen.activity) {
        mScreen.activity->startAnimating();
    }
    setNetworkActivity(true);
    mUploadInProgress = true;
    showAlert(QStringLiteral("ReadyForFlickrUpload"), QStringLiteral("OkWait"));
    mUpload = std::make_unique<FlickrUploadThread>(this, mClient);
    mUpload->start([this](FlickrUploadThread &upload) { uploadToFlickr(upload); });
}

void SharingFlow::uploadToFlickr(FlickrUploadThread &upload)
{
    // Upload thread. `this` is only reached through work run on the main thread.
    auto picture = std::make_shared<std::optional<QImage>>();
    const bool captured = upload.runOnMainThreadAndWait([this, picture] {
        setNetworkActivity(true);
        if (mScreen.capture) {
            *picture = mScreen.capture();
        }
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

void SharingFlow::finishUpload(bool captured, const std::optional<QString> &address)
{
    mUpload.reset(); // the thread has handed over its result and ends now
    if (mScreen.activity) {
        mScreen.activity->stopAnimating();
    }
    if (captured) {
        setNetworkActivity(false);
        supersedeAlert();
        if (address) {
            mUploadCompleteDialog = std::make_unique<AlertView>(QString(), text("FlickrUploadComplete"), this, text("No"),
                                                                QStringList{text("Yes")}, mScreen.widget);
            mUploadCompleteDialog->setProperty(kPhotoAddressProperty, *address);
            mUploadCompleteDialog->setObserver(mScreen.observer ? mScreen.observer() : nullptr);
            mUploadCompleteDialog->show();
        } else {
            showAlert(QStringLiteral("FlickrUploadFailed"), QStringLiteral("Oh"));
        }
        takeTouches();
    }
    setNetworkActivity(false);
    mUploadInProgress = false;
}

void SharingFlow::alertViewDidDismissWithButtonIndex(AlertView *alert, int buttonIndex)
{
    if (!alert || alert != mUploadCompleteDialog.get()) {
        return;
    }
    if (buttonIndex == 1) {
        openMailLink();
    }
    mUploadCompleteDialog.reset();
}

void SharingFlow::openMailLink()
{
    QString address;
    if (mClient && mClient->getURL()) {
        address = *mClient->getURL();
    } else if (mUploadCompleteDialog) {
        address = mUploadCompleteDialog->property(kPhotoAddressProperty).toString();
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

QString SharingFlow::mailLinkText(const QString &subject, const QString &body1, const QString &photoAddress,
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

AlertView *SharingFlow::showAlert(const QString &messageKey, const QString &buttonKey)
{
    showAlertText(LocalizedStrings::text(messageKey), LocalizedStrings::text(buttonKey));
    return mAlert;
}

void SharingFlow::supersedeAlert()
{
    if (mAlert && mAlert->isVisible()) {
        mAlert->dismissWithClickedButtonIndex(0);
    }
    mAlert.clear();
}

void SharingFlow::showAlertText(const QString &message, const QString &button, const QStringList &others,
                                std::function<void(int)> answered)
{
    supersedeAlert();
    auto *alert = new AlertView(QString(), message, nullptr, button, others, mScreen.widget);
    // Nobody keeps an alert without a delegate: it goes when it is closed, or with the screen.
    connect(alert, &AlertView::dismissed, alert, [alert, answered = std::move(answered)](int index) {
        if (answered) {
            answered(index);
        }
        alert->deleteLater();
    });
    mAlert = alert;
    alert->setObserver(mScreen.observer ? mScreen.observer() : nullptr);
    alert->show();
}
