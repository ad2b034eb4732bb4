// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/sharing/FlickrUploadThread.h"
#include "platform/ui/AlertViewDelegate.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ActivityIndicator;
class AlertView;
class FlickrTransmitter;
class InterfaceObserver;
class QWidget;
class WebPageLoader;

// The photo service's sequence from the save menu: the settings check, the stored token's check
// away from the interface thread, the sign-in (the service's page with a new frob in the screen's
// web view, or the browser for the current sign-in), the upload on its own thread, the alerts
// that say how it went (one at a time) and the mail with the photo's link.
class SharingFlow : public QObject, public AlertViewDelegate {
    Q_OBJECT
public:
    // What the flow asks of the screen.
    struct Screen {
        QWidget *widget = nullptr;              // the alerts' parent
        WebPageLoader *pages = nullptr;         // where the sign-in page loads
        ActivityIndicator *activity = nullptr;  // spins while the upload runs
        std::function<InterfaceObserver *()> observer;
        // The sign-in page is about to load into the web view, which then shows it, titled.
        std::function<void()> signInPageLoading;
        std::function<void(const QString &title)> showSignInPage;
        // The picture as the screen shows it, or none.
        std::function<std::optional<QImage>()> capture;
        // An alert takes over the touches in progress.
        std::function<void()> takeTouches;
    };

    explicit SharingFlow(Screen screen, QObject *parent = nullptr);
    ~SharingFlow() override;

    // The save menu's service choice: the settings, then the token check, then the upload.
    void share();
    // Checks the stored token away from the interface thread; without a valid one it fetches a
    // frob there and opens the authorisation page. The upload follows when the check passes.
    void checkAuthenticationAtFlickr();
    // Back from the authorisation page: the token is asked for in the background.
    void returnedFromAuthorisation();
    // The body of the background upload thread.
    void uploadToFlickr(FlickrUploadThread &upload);
    // The client goes (memory is short); the next share makes a new one.
    void dropClient();

    bool isUploadInProgress() const { return mUploadInProgress; }
    bool isAuthorising() const { return mAuthorisation != nullptr; }
    FlickrTransmitter *client() const { return mClient.get(); }

    // The screen's sharing messages: one at a time, a newer one taking the place of the one
    // whose moment has passed.
    AlertView *showAlert(const QString &messageKey, const QString &buttonKey);
    void showAlertText(const QString &message, const QString &button, const QStringList &others = {},
                       std::function<void(int)> answered = {});

    // The upload-complete alert's answer.
    void alertViewDidDismissWithButtonIndex(AlertView *alert, int buttonIndex) override;

    // "mailto:?subject=...&body=..." with the photo's address in an img element, escaped.
    static QString mailLinkText(const QString &subject, const QString &body1, const QString &photoAddress,
                                const QString &body2);

private:
    void supersedeAlert();
    // Runs a photo-service request away from the interface thread; then runs done here.
    void runAuthorisationStep(std::function<bool(FlickrTransmitter &)> request, std::function<void(bool)> done);
    void authorisationChecked(bool authorised);
    void authoriseInBrowser();
    void authorisationFailed();
    void startUpload();
    void finishUpload(bool captured, const std::optional<QString> &address);
    void openMailLink();
    void takeTouches();

    Screen mScreen;
    std::shared_ptr<FlickrTransmitter> mClient;
    std::atomic<bool> mUploadInProgress{false};
    std::unique_ptr<AlertView> mUploadCompleteDialog;
    QPointer<AlertView> mAlert;
    // The running authorisation request and upload; last, so that they end first, before
    // anything they reach goes.
    std::unique_ptr<FlickrUploadThread> mAuthorisation;
    std::unique_ptr<FlickrUploadThread> mUpload;
};
