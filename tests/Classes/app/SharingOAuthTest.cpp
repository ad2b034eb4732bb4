// SPDX-License-Identifier: GPL-3.0-or-later
#include "SharingTest.h"

// The current sign-in: the service's page in the system browser, the browser's return to the
// loopback callback, the token into the keyring, then the upload, all signed.
TEST_F(SharingTest, OAuthSignInInTheBrowserThenUpload)
{
    // The screen is already up at this point, so the flow has to be read no earlier than the
    // choice of Flickr.
    qputenv("GOOPIX_SERVICE_AUTH_FLOW", "oauth1");
    ScriptedBrowser browser;
    choose(1);
    // SetUp routes http addresses to browserUrls, so the page is caught there first and handed to
    // the scripted browser only after the checks on the screen.
    ASSERT_TRUE(spinUntil([&] { return browserUrls.urls.size() == 1; }));
    EXPECT_EQ(browserUrls.urls[0].path(), "/services/oauth/authorize");
    EXPECT_TRUE(controller->isAuthorising());
    EXPECT_TRUE(web->isHidden()) << "the page is the browser's, not the window's";
    EXPECT_TRUE(signVisible());
    browser.open(browserUrls.urls[0]);
    ASSERT_TRUE(waitForAlert("FlickrUploadComplete")) << browser.lastOutput().toStdString()
                                                      << browser.processes.last()->readAllStandardError().toStdString();
    EXPECT_TRUE(browser.lastOutput().contains("You are signed in"));
    EXPECT_EQ(requestsTo("/services/upload/").size(), 1);
    EXPECT_TRUE(requestsTo("flickr.auth.getFrob").isEmpty());
    EXPECT_FALSE(wasShown("FlickrAuthentication"));

    // The token and its secret are in the credential store, and a new client signs with them.
    const std::optional<QString> stored = CredentialStore().read(FlickrTransmitter::kOAuthTokenKey);
    ASSERT_TRUE(stored.has_value());
    // One entry keeps the token together with its secret, hence contains and not equality.
    EXPECT_TRUE(stored->contains(*controller->flickrTransmitter()->token()));
    // Without a page loader and with a store object of its own, this client can only succeed with
    // what the first one saved.
    FlickrTransmitter again(nullptr, service->settings(FlickrTestService::kSecret, "oauth1"),
                            std::make_shared<CredentialStore>());
    EXPECT_TRUE(again.checkAuthentication());
    // The token belongs in the credential store alone, so the files directly in the documents
    // folder are searched for its bytes.
    for (const QFileInfo &file : QDir(documents.path()).entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(controller->flickrTransmitter()->token()->toUtf8())) << file.fileName().toStdString();
    }
}

// A failed exchange ends with the texts of the frob sign-in's failures.
TEST_F(SharingTest, AFailedOAuthExchangeSaysSo)
{
    struct Case {
        const char *name;
        const char *secret;
        bool refuseAccess;
        const char *alert;
    };
    // The first row fails before there is a page to open, the second after the browser has been
    // sent to it; the alert differs accordingly.
    const Case cases[] = {
        {"no temporary credentials", "0000000000000000", false, "FlickrUploadFailed"},
        {"the access token refused", FlickrTestService::kSecret, true, "AuthorizationFailed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("GOOPIX_SERVICE_AUTH_FLOW", "oauth1");
        qputenv("GOOPIX_SERVICE_SHARED_SECRET", c.secret);
        // The wait below wants exactly one address, so one left from an earlier row would upset
        // it.
        browserUrls.urls.clear();
        shown.messages.clear();
        relaunch();
        ScriptedBrowser browser;
        choose(1);
        if (c.refuseAccess) {
            ASSERT_TRUE(spinUntil([&] { return browserUrls.urls.size() == 1; }));
            // The address in the browser shows that the temporary credentials were already
            // granted. Forced earlier, the 500 could have met that request instead of the
            // exchange.
            service->forceStatuses({500});
            browser.open(browserUrls.urls[0]);
        }
        ASSERT_TRUE(waitForAlert(c.alert)) << alertMessages().join("|").toStdString();
        EXPECT_FALSE(controller->isUploadInProgress());
        EXPECT_EQ(requestsTo("/services/upload/").size(), 0);
        // A failed exchange must leave nothing in the store, or the next start would take it for a
        // sign-in.
        EXPECT_FALSE(CredentialStore().read(FlickrTransmitter::kOAuthTokenKey).has_value());
        dismissAll();
        // The sign has to go out before the next row relaunches, so that each row begins at rest.
        ASSERT_TRUE(spinUntil([&] { return !signVisible(); }));
    }
}
