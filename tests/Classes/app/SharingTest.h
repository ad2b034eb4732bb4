// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ControllerFixture.h"
#include "EventLoopWait.h"
#include "Classes/sharing/FlickrTransmitterTestService.h"
#include "MailCatcher.h"
#include "ShownMessages.h"

#include "Classes/sharing/FlickrTransmitter.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebView.h"
#include "ui_GoopixViewController.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QToolButton>
#include <QUrlQuery>

// The main screen with the stand-in photo service on loopback, the credential store emptied,
// mail and the system browser caught, and every message box counted.
class SharingTest : public ControllerFixture {
protected:
    // The service's settings the tests set in the environment, cleared after each.
    static constexpr const char *kServiceEnvironment[] = {
        "GOOPIX_SERVICE_SETTINGS",    "GOOPIX_SERVICE_API_KEY",      "GOOPIX_SERVICE_SHARED_SECRET", "GOOPIX_SERVICE_API_ADDRESS",
        "GOOPIX_SERVICE_WEB_ADDRESS", "GOOPIX_PRODUCT_SITE_ADDRESS", "GOOPIX_SERVICE_AUTH_FLOW"};

    // The tests compare with the string table's own text, so a change of wording does not break
    // them.
    static QString text(const char *key) { return LocalizedStrings::text(QString::fromLatin1(key)); }

    // The order matters: the service must run before its address can go into the settings, and the
    // store, the handlers and the event filter must be ready before relaunch brings up the screen.
    void SetUp() override
    {
        ControllerFixture::SetUp();
        service = std::make_unique<FlickrTestService>();
        ASSERT_TRUE(service->isListening()) << "the stand-in service did not start";
        useService(service->baseUrl());
        // Both keys are emptied, since a token left in either would let a test skip the sign-in it
        // means to check.
        CredentialStore().remove(FlickrTransmitter::kTokenKey);
        CredentialStore().remove(FlickrTransmitter::kOAuthTokenKey);
        NetworkActivityIndicator::shared()->setVisible(false);
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browserUrls, "open");
        // A filter on the application object sees the events of all objects in the main thread, so
        // it needs no link to the single message boxes.
        qApp->installEventFilter(&shown);
        relaunch();
    }
    // Finds the widgets anew after each launch. They belong to the controller, so the pointers are
    // dead after controller.reset() until this has run again.
    void relaunch()
    {
        launch();
        web = controller->findChild<WebView *>(QStringLiteral("flickrWebView"));
        bar = controller->findChild<NavigationBar *>(QStringLiteral("upBar"));
        save = controller->findChild<QAction *>(QStringLiteral("saveButton"));
        activity = controller->findChild<ActivityIndicator *>(QStringLiteral("mActivity"));
        ASSERT_TRUE(web && bar && save && activity);
    }
    // The URL handlers and the event filter refer to members of this fixture, so they must be gone
    // before it is destroyed. The environment belongs to the whole process, and what stayed there
    // would reach the next test.
    void TearDown() override
    {
        qApp->removeEventFilter(&shown);
        ControllerFixture::TearDown();
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        CredentialStore().remove(FlickrTransmitter::kTokenKey);
        CredentialStore().remove(FlickrTransmitter::kOAuthTokenKey);
        for (const char *name : kServiceEnvironment) {
            qunsetenv(name);
        }
        NetworkActivityIndicator::shared()->setVisible(false);
    }

    // The settings point at the service's address, never at a settings file of the user.
    void useService(const QString &address)
    {
        // Names a file that is not there, so a variable a test removes cannot be filled in from a
        // file.
        qputenv("GOOPIX_SERVICE_SETTINGS", QDir(documents.path()).filePath("no-such-service.conf").toUtf8());
        qputenv("GOOPIX_SERVICE_API_KEY", FlickrTestService::kKey);
        qputenv("GOOPIX_SERVICE_SHARED_SECRET", FlickrTestService::kSecret);
        // One server plays both parts, the API and the web pages, so both addresses are the same.
        qputenv("GOOPIX_SERVICE_API_ADDRESS", address.toUtf8());
        qputenv("GOOPIX_SERVICE_WEB_ADDRESS", address.toUtf8());
        qputenv("GOOPIX_PRODUCT_SITE_ADDRESS", (address + "/goopix").toUtf8());
    }

    // A token granted earlier and kept in the credential store, as after a previous run.
    void storeGrantedToken()
    {
        // The loader notes the page's address instead of showing it, and approve then grants the
        // request in the person's place. The requests made here stay in the service's log, so a
        // test that counts them must allow for these.
        FetchingPageLoader loader;
        FlickrTransmitter client(&loader, service->settings(), std::make_shared<CredentialStore>());
        ASSERT_TRUE(client.authenticate());
        ASSERT_TRUE(FlickrTestService::approve(service->baseUrl(), loader.lastPage));
        ASSERT_TRUE(client.getTokenWithCurrentFrob().has_value());
    }

    ActionSheet *openMenu()
    {
        save->trigger();
        return ActionSheet::visibleSheet();
    }
    // The index follows the order of the menu: 0 is Device, 1 is Flickr, 2 is Cancel.
    void choose(int index)
    {
        ActionSheet *sheet = openMenu();
        ASSERT_NE(sheet, nullptr);
        sheet->clickButtonAtIndex(index);
    }

    // Lists the alerts on the screen at this moment; dismissed ones are left out.
    QStringList alertMessages() const
    {
        QStringList messages;
        for (AlertView *alert : visibleAlerts()) {
            messages << alert->message();
        }
        return messages;
    }
    // Compares the whole message, so texts with something added or filled in, such as the saved
    // picture's path, are not found this way.
    AlertView *alertSaying(const char *key) const
    {
        for (AlertView *alert : visibleAlerts()) {
            if (alert->message() == text(key)) {
                return alert;
            }
        }
        return nullptr;
    }
    // Asks the history, so it also finds a message that has already gone.
    bool wasShown(const char *key) const { return shown.messages.contains(text(key)); }
    // The 20 seconds are an upper limit; the wait ends as soon as the alert is there.
    bool waitForAlert(const char *key, int milliseconds = 20000)
    {
        return spinUntil([&] { return alertSaying(key) != nullptr; }, milliseconds);
    }
    // Button 0 is the one that starts nothing further: on the upload's closing question it is No,
    // so no mail is made.
    void dismissAll()
    {
        for (AlertView *alert : visibleAlerts()) {
            alert->dismissWithClickedButtonIndex(0);
        }
        QCoreApplication::processEvents();
    }

    bool signVisible() const { return NetworkActivityIndicator::shared()->isVisible(); }
    bool waitForPage(const QString &path)
    {
        // The path alone can be right before the page is ready, so the end of the load and a title
        // are waited for as well.
        return spinUntil([&] { return web->url().path() == path && !web->isLoading() && !web->page()->title().isEmpty(); });
    }
    QStringList requestsTo(const QString &pathOrMethod) const
    {
        QStringList seen;
        for (const QJsonValue &entry : service->log()) {
            const QJsonObject request = entry.toObject();
            const QString method = request.value("params").toObject().value("method").toString();
            // API calls are told apart by their method parameter, pages and uploads by their path,
            // so either may match. The result holds one entry per request, and its size is the
            // count.
            if (request.value("path").toString() == pathOrMethod || method == pathOrMethod) {
                seen << request.value("path").toString();
            }
        }
        return seen;
    }

    std::unique_ptr<FlickrTestService> service;
    MailCatcher mail;
    // What the application hands to the system browser; a ScriptedBrowser then goes through it.
    MailCatcher browserUrls;
    ShownMessages shown;
    // Owned by the controller and set by relaunch, like the three below.
    WebView *web = nullptr;
    NavigationBar *bar = nullptr;
    QAction *save = nullptr;
    ActivityIndicator *activity = nullptr;
};
