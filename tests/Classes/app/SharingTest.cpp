// SPDX-License-Identifier: GPL-3.0-or-later
#include "SharingTest.h"

// Drives the main screen's save menu from the choice of an entry to its result: a picture in the
// album, or a sign-in, an upload and a mail link. The tests pick an entry through the fixture's
// choose or openMenu, then turn the event loop until an alert, a page or a logged request shows
// how far the work has come. An upload needs a token first, either stored beforehand or granted on
// the service's page, and then a capture made by the main thread. Visible alerts tell what is on
// the screen now, while shown.messages keeps what has appeared so far, so the tests use the two
// for different questions.
TEST_F(SharingTest, TheMenuOffersDeviceFlickrAndCancel)
{
    ActionSheet *sheet = openMenu();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), "Save to...");
    EXPECT_EQ(sheet->buttonTitles(), (QStringList{"Device", "Flickr", "Cancel"}));
    EXPECT_EQ(sheet->actionSheetStyle(), 2);
    EXPECT_EQ(sheet->delegate(), controller.get());

    // Index 2 is Cancel. It must leave no trace: no alert, no client, no picture and no request.
    sheet->clickButtonAtIndex(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(ActionSheet::visibleSheet(), nullptr);
    EXPECT_TRUE(visibleAlerts().isEmpty());
    EXPECT_EQ(controller->flickrTransmitter(), nullptr);
    EXPECT_TRUE(PhotoAlbum::pictures().isEmpty());
    EXPECT_TRUE(service->log().isEmpty());
}

TEST_F(SharingTest, OpeningTheMenuStopsTheWobbleFullyMelted)
{
    controller->animationButtonPressed();
    ASSERT_FALSE(controller->wobbleStopped());
    advance(0.2);
    // The value has to have left 1.0 here, or the check after the menu opens would pass without
    // the menu doing anything.
    ASSERT_NE(engine()->animationValue(), 1.0f);

    ActionSheet *sheet = openMenu();
    EXPECT_TRUE(controller->wobbleStopped());
    EXPECT_EQ(engine()->animationValue(), 1.0f);
    EXPECT_FALSE(engine()->animationMode());
    EXPECT_EQ(imageOf(controller->findChild<QAction *>("undoButton")), "undo_a.png");

    ASSERT_NE(sheet, nullptr);
    sheet->clickButtonAtIndex(2);
    // Half a second more shows that closing the menu does not set the wobble going again.
    advance(0.5);
    EXPECT_TRUE(controller->wobbleStopped());
    EXPECT_EQ(engine()->animationValue(), 1.0f);
}

TEST_F(SharingTest, DeviceSavesThePictureToTheAlbumAndSaysSo)
{
    choose(0);
    const QStringList pictures = PhotoAlbum::pictures();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_TRUE(pictures.first().startsWith(documents.album()));
    const QImage saved(pictures.first());
    ASSERT_FALSE(saved.isNull());
    // The file has the full size of the view's own image, so nothing was scaled or cropped on the
    // way.
    EXPECT_EQ(saved.size(), view()->getUIImage()->size());
    // The design's words, then where the file went, and a way to its folder.
    EXPECT_EQ(alertMessages(), QStringList{text("SavedMessage") + "\n" + QDir::toNativeSeparators(pictures.first())});
    EXPECT_EQ(visibleAlerts().first()->buttonTitles(), (QStringList{text("Ok"), text("ShowInFolder")}));
    EXPECT_EQ(visibleAlerts().first()->title(), QString());
    MailCatcher folders;
    // The catcher takes any scheme it is registered for, here file. It is a local object, so the
    // handler is unset again before the test ends.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &folders, "open");
    visibleAlerts().first()->dismissWithClickedButtonIndex(1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The folder is opened, not the picture itself.
    EXPECT_EQ(folders.urls, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(pictures.first()).absolutePath())});
}

// The cases share one screen and run in order. The album's address is put back after each, but the
// turned grid is not, so that case has to stay last.
TEST_F(SharingTest, ASaveThatWritesNothingIsReportedAsAFailure)
{
    struct Case {
        const char *name;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"the album cannot be written",
         [this] {
             // A plain file where the album's parent folder should be: nobody can make the folder.
             QFile blocker(QDir(documents.path()).filePath("blocker"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             blocker.close();
             // The path runs through a plain file, so creating the folder fails whatever rights
             // the user running the test has.
             qputenv("GOOPIX_ALBUM", QDir(documents.path()).filePath("blocker/Goopix").toUtf8());
         }},
        {"the picture is drawn nowhere",
         [this] {
             // The grid turned over whole: its triangles are culled, and the screen shows no
             // picture (an all-black one is a picture like any other).
             Vertex *grid = engine()->vertices();
             for (int k = 0; k < engine()->columns() * engine()->rows(); ++k) {
                 // Mirrors each vertex across a width of 320: one at 80 lands at 240, one at 0 at
                 // 320. Left and right change places, which reverses the winding of every
                 // triangle.
                 grid[k].x = 320.0f - grid[k].origX;
             }
             // The turned grid has to be drawn before the save, which takes its picture from the
             // view.
             view()->drawView();
             QCoreApplication::processEvents();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        choose(0);
        EXPECT_EQ(alertMessages(), QStringList{text("SaveFailedMessage")});
        EXPECT_NE(text("SaveFailedMessage"), "SaveFailedMessage"); // the text is in the table
        dismissAll();
        // The good album comes back first, so the emptiness check looks there and not at the
        // blocked path.
        qputenv("GOOPIX_ALBUM", documents.album().toUtf8());
        EXPECT_TRUE(PhotoAlbum::pictures().isEmpty());
    }
}

// Follows the frob sign-in through all its stages: the frob request, the page, the approval, the
// way back, the token, the upload and the mail.
TEST_F(SharingTest, AuthorisationInTheWebViewThenUploadAndMailLink)
{
    choose(1);
    ASSERT_NE(controller->flickrTransmitter(), nullptr);
    EXPECT_TRUE(controller->isAuthorising());
    EXPECT_TRUE(signVisible()) << "the sign shows while the requests run";
    ASSERT_TRUE(waitForAlert("FlickrAuthentication"));
    // isAuthorising covers only a request under way. While the person reads the page it is false,
    // and isWebViewActive is true instead.
    EXPECT_FALSE(controller->isAuthorising());
    EXPECT_TRUE(controller->isWebViewActive());
    EXPECT_FALSE(controller->isHelpDisplayed());
    EXPECT_EQ(alertMessages(), QStringList{text("FlickrAuthentication")});
    EXPECT_TRUE(web->isVisible());
    EXPECT_EQ(bar->title(), "Authorization");
    EXPECT_EQ(bar->backButton()->text(), "Return");
    EXPECT_TRUE(signVisible());

    // The service's own page, shown for real; its load ends the network sign.
    ASSERT_TRUE(waitForPage("/services/auth/")) << web->url().toString().toStdString();
    EXPECT_EQ(web->page()->title(), "Authorize Goopix");
    ASSERT_TRUE(spinUntil([&] { return !signVisible(); }));

    // Help cannot bury the authorisation page: its control has gone with the root item, and a
    // press of it (F1 from the menu does the same) changes nothing.
    EXPECT_FALSE(controller->ui().helpButton->isVisible());
    // click() works on a hidden button too, so this reaches the handler that the person no longer
    // can.
    controller->ui().helpButton->click();
    // Depth 2 is the root item and the authorisation page; help would have made it 3.
    EXPECT_EQ(bar->depth(), 2);
    EXPECT_EQ(bar->title(), "Authorization");
    EXPECT_FALSE(controller->isHelpDisplayed());
    EXPECT_EQ(requestsTo("/services/upload/").size(), 0);

    // The person presses the page's button; the page posts the approval to the service.
    dismissAll();
    // The script runs in the page's own time and the call returns at once, so the result is waited
    // for.
    web->page()->runJavaScript(QStringLiteral("document.getElementById('approve').click();"));
    ASSERT_TRUE(waitForPage("/services/auth/approve"));
    ASSERT_TRUE(spinUntil([&] { return web->page()->title() == "Authorized"; }));

    // Going back is what makes the application ask for the token: the approval on the page alone
    // starts nothing.
    bar->pressBack();
    EXPECT_FALSE(controller->isWebViewActive());
    EXPECT_TRUE(web->isHidden());
    EXPECT_EQ(bar->title(), "Goopix");
    EXPECT_EQ(bar->depth(), 1);
    EXPECT_TRUE(signVisible());
    // The message may come and go between two looks at the screen, so the history is asked. For
    // the same reason the checks below run only if it is still up.
    ASSERT_TRUE(spinUntil([&] { return wasShown("ReadyForFlickrUpload"); }));
    EXPECT_EQ(requestsTo("flickr.auth.getToken").size(), 1);
    if (AlertView *ready = alertSaying("ReadyForFlickrUpload")) {
        EXPECT_EQ(ready->buttonTitles(), QStringList{text("OkWait")});
        EXPECT_TRUE(controller->isUploadInProgress());
        EXPECT_TRUE(activity->isAnimating());
        EXPECT_TRUE(signVisible());
    }

    ASSERT_TRUE(waitForAlert("FlickrUploadComplete"));
    EXPECT_FALSE(controller->isUploadInProgress());
    EXPECT_FALSE(activity->isAnimating());
    EXPECT_FALSE(signVisible());
    EXPECT_EQ(alertMessages(), QStringList{text("FlickrUploadComplete")}) << "the waiting message has had its moment";
    AlertView *complete = alertSaying("FlickrUploadComplete");
    EXPECT_EQ(complete->buttonTitles(), (QStringList{text("No"), text("Yes")}));

    // The service has the picture, and the client its medium-size address.
    EXPECT_EQ(requestsTo("/services/upload/").size(), 1);
    const std::optional<QString> address = controller->flickrTransmitter()->getURL();
    ASSERT_TRUE(address.has_value());
    // The address is fetched from the service and decoded, which proves that it leads to a real
    // JPEG and is not merely well formed.
    const HttpResponse photo = FlickrTestService::get(QUrl(*address));
    EXPECT_EQ(photo.status, 200);
    EXPECT_FALSE(QImage::fromData(photo.body, "JPEG").isNull());

    // Index 1 is Yes, and the mail handler set in SetUp catches the link.
    complete->dismissWithClickedButtonIndex(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(mail.urls.size(), 1);
    const QUrl link = mail.urls.first();
    EXPECT_EQ(link.scheme(), "mailto");
    const QUrlQuery query(link);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), text("MailSubject"));
    const QString body = query.queryItemValue("body", QUrl::FullyDecoded);
    EXPECT_EQ(body, text("MailBody1") + "<p><img src=\"" + *address + "\" alt=\"Melted Image\" /></p>" + text("MailBody2"));
    EXPECT_TRUE(link.toEncoded().contains(address->toUtf8())) << "the address stands in the link as it is";
    EXPECT_FALSE(link.toEncoded().contains(' '));
}

// The application cannot see whether the person approved. It learns of the refusal by asking for
// the token once, as the single getToken request below shows.
TEST_F(SharingTest, ARefusedAuthorisationEndsWithAuthorizationFailed)
{
    choose(1);
    ASSERT_TRUE(waitForPage("/services/auth/"));
    dismissAll();

    bar->pressBack(); // without approving
    ASSERT_TRUE(waitForAlert("AuthorizationFailed"));
    EXPECT_EQ(alertMessages(), QStringList{text("AuthorizationFailed")});
    EXPECT_FALSE(signVisible());
    EXPECT_FALSE(controller->isUploadInProgress());
    EXPECT_TRUE(web->isHidden());
    // A condition that stays false makes this wait run its full 300 ms, time enough for an
    // unwanted upload to appear.
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(requestsTo("/services/upload/").size(), 0);
    EXPECT_EQ(requestsTo("flickr.auth.getToken").size(), 1);
}

TEST_F(SharingTest, AStoredTokenUploadsWithoutThePageAndNoOpensNothing)
{
    storeGrantedToken();
    // Granting the token may already have left page requests in the log, so the test compares with
    // the count before the choice.
    const qsizetype pagesBefore = requestsTo("/services/auth/").size();
    choose(1);
    ASSERT_TRUE(waitForAlert("FlickrUploadComplete"));
    EXPECT_TRUE(web->isHidden());
    EXPECT_EQ(bar->depth(), 1);
    // The whole history is compared, so the sign-in message cannot have flashed past unseen.
    EXPECT_EQ(shown.messages, (QStringList{text("ReadyForFlickrUpload"), text("FlickrUploadComplete")}));
    EXPECT_EQ(requestsTo("/services/auth/").size(), pagesBefore);
    EXPECT_TRUE(requestsTo("flickr.auth.getFrob").size() == 1); // only the earlier run's

    // Index 0 is No.
    alertSaying("FlickrUploadComplete")->dismissWithClickedButtonIndex(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(mail.urls.isEmpty());
    EXPECT_EQ(alertSaying("FlickrUploadComplete"), nullptr);
}

// An upload has two stages in which another may be asked for, the token check and the upload
// proper, and each is tried.
TEST_F(SharingTest, OnlyOneUploadAtATime)
{
    storeGrantedToken();
    choose(1);
    // A second request while the token is checked is refused as well.
    ASSERT_TRUE(controller->isAuthorising());
    choose(1);
    EXPECT_NE(alertSaying("AlreadyUploading"), nullptr);
    // The upload starts when the check ends: it waits for the main thread's capture, so it cannot
    // have ended before this test's next line.
    ASSERT_TRUE(spinUntil([&] { return controller->isUploadInProgress(); }));
    EXPECT_EQ(alertSaying("AlreadyUploading"), nullptr) << "the earlier message has had its moment";
    // Now the token check is over and the upload itself stands in the way.
    choose(1);
    EXPECT_NE(alertSaying("AlreadyUploading"), nullptr);
    EXPECT_EQ(alertSaying("AlreadyUploading")->buttonTitles(), QStringList{text("Ok")});
    EXPECT_TRUE(signVisible());

    ASSERT_TRUE(waitForAlert("FlickrUploadComplete"));
    // Three choices led to one upload: the refused ones were dropped, not queued for later.
    EXPECT_EQ(requestsTo("/services/upload/").size(), 1);
    EXPECT_FALSE(controller->isUploadInProgress());
}

// Without a frob there is no page to show, so the application goes on to the upload, and the
// failure is reported there.
TEST_F(SharingTest, WithoutTheServiceTheUploadStartsAndFails)
{
    service->stop();
    choose(1);
    ASSERT_TRUE(waitForAlert("FlickrUploadFailed"));
    EXPECT_TRUE(web->isHidden()); // no frob, so no page
    EXPECT_EQ(shown.messages, (QStringList{text("ReadyForFlickrUpload"), text("FlickrUploadFailed")}));
    EXPECT_EQ(alertMessages(), QStringList{text("FlickrUploadFailed")});
    EXPECT_EQ(alertSaying("FlickrUploadFailed")->buttonTitles(), QStringList{text("Oh")});
    EXPECT_FALSE(controller->isUploadInProgress());
    EXPECT_FALSE(signVisible());
    EXPECT_FALSE(activity->isAnimating());
}

TEST_F(SharingTest, AnAuthorisationAfterAnAbandonedOneNeverUsesTheOldFrob)
{
    choose(1);
    ASSERT_TRUE(waitForPage("/services/auth/"));
    dismissAll();
    bar->pressBack(); // without approving
    ASSERT_TRUE(waitForAlert("AuthorizationFailed"));
    dismissAll();
    // Waits until the first attempt has wholly ended, so the sign and the messages that follow
    // belong to the second.
    ASSERT_TRUE(spinUntil([&] { return !signVisible(); }));

    // The service is down now: no new frob comes, and the one from before is not used again.
    service->stop();
    // Marks the end of the first attempt's messages; mid(before) then yields only those of the
    // second.
    const qsizetype before = shown.messages.size();
    choose(1);
    ASSERT_TRUE(waitForAlert("FlickrUploadFailed"));
    EXPECT_TRUE(web->isHidden());
    EXPECT_EQ(shown.messages.mid(before), (QStringList{text("ReadyForFlickrUpload"), text("FlickrUploadFailed")}));
    // The first attempt did get a frob. Had it been kept, the second would have had one to
    // exchange.
    EXPECT_FALSE(controller->flickrTransmitter()->frob().has_value());
}

TEST_F(SharingTest, TheMailLinkSurvivesAMemoryWarningAndANewClientReadsTheToken)
{
    storeGrantedToken();
    choose(1);
    ASSERT_TRUE(waitForAlert("FlickrUploadComplete"));
    // Read now, because the client that holds it is gone after the memory warning.
    const QString address = *controller->flickrTransmitter()->getURL();

    // The warning drops the client while the alert still waits for its answer, so the mail link
    // must be built from an address kept elsewhere.
    controller->didReceiveMemoryWarning();
    ASSERT_EQ(controller->flickrTransmitter(), nullptr);
    alertSaying("FlickrUploadComplete")->dismissWithClickedButtonIndex(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(mail.urls.size(), 1);
    EXPECT_TRUE(QUrlQuery(mail.urls.first()).queryItemValue("body", QUrl::FullyDecoded).contains(address));

    dismissAll();
    choose(1);
    ASSERT_NE(controller->flickrTransmitter(), nullptr);
    // The new client has its token right after the choice, before any answer can have come, so it
    // was read from the store.
    EXPECT_TRUE(controller->flickrTransmitter()->token().has_value());
    ASSERT_TRUE(waitForAlert("FlickrUploadComplete"));
    EXPECT_EQ(requestsTo("/services/upload/").size(), 2);
}

TEST_F(SharingTest, ClosingTheScreenDuringAnUploadEndsItCleanly)
{
    storeGrantedToken();
    // Gone while the upload waits for the capture: the thread wakes up and ends. The screen
    // goes in an event queued as the upload's first message shows, so before the thread can
    // have asked for the capture.
    shown.onShow = [this](const QString &message) {
        if (message == text("ReadyForFlickrUpload")) {
            // Queued, because the message is shown from within the controller's own work, and
            // destroying it there would pull it from under the running call.
            QMetaObject::invokeMethod(qApp, [this] { controller.reset(); }, Qt::QueuedConnection);
        }
    };
    choose(1);
    ASSERT_TRUE(spinUntil([&] { return controller == nullptr; }));
    // Has to be cleared before the relaunch: the second upload shows the same message, and the
    // hook would close that screen too.
    shown.onShow = nullptr;
    spinUntil([] { return false; }, 300);
    EXPECT_TRUE(requestsTo("/services/upload/").isEmpty());

    // Gone while the upload's request is under way: the screen waits for its answer, and
    // nothing is delivered to it afterwards.
    relaunch();
    choose(1);
    ASSERT_TRUE(spinUntil([&] { return controller->isUploadInProgress(); }));
    // Set after the token check, so only the upload is slowed. The upload still needs the main
    // thread's capture, so its request cannot have gone out yet.
    ASSERT_TRUE(service->setDelay(1.0));
    // The request shows in the log while its answer is still held back, which is the moment to
    // close the screen.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/services/upload/").size() == 1; }));
    const qsizetype messagesBefore = shown.messages.size();
    QElapsedTimer clock;
    clock.start();
    controller.reset();
    const qint64 waited = clock.elapsed();
    ASSERT_TRUE(service->setDelay(0.0));
    // The answer takes a second; half of it is asked for, since some of the delay has passed
    // before the request is noticed.
    EXPECT_GE(waited, 500) << "the screen waited for the request under way";
    spinUntil([] { return false; }, 300);
    const QJsonArray log = service->log();
    QList<QJsonObject> uploads;
    for (const QJsonValue &entry : log) {
        if (entry.toObject().value("path").toString() == "/services/upload/") {
            uploads << entry.toObject();
        }
    }
    ASSERT_EQ(uploads.size(), 1);
    // An entry without the field reads as -1 and fails, so a missing value cannot pass for 0.
    EXPECT_EQ(uploads.first().value("error").toInt(-1), 0) << "the request was answered, not cut off";
    EXPECT_EQ(shown.messages.size(), messagesBefore) << shown.messages.join(" | ").toStdString();
    EXPECT_TRUE(mail.urls.isEmpty());
}


TEST_F(SharingTest, TheWindowKeepsRunningWhileASlowServiceAuthorises)
{
    // The service takes its time over every answer; the interface thread must not wait for it.
    ASSERT_TRUE(service->setDelay(1.0));
    int ticksWhileAuthorising = 0;
    QTimer tick;
    tick.setInterval(10);
    // Counts only the ticks that fall within a request. With one every 10 ms, a one-second answer
    // leaves room for about 100, so the 10 asked for below allow for a slow machine, while a
    // blocked thread would give hardly any.
    QObject::connect(&tick, &QTimer::timeout, [&] { ticksWhileAuthorising += controller->isAuthorising() ? 1 : 0; });
    tick.start();

    choose(1); // the frob request
    EXPECT_TRUE(controller->isAuthorising());
    EXPECT_TRUE(signVisible()) << "the sign shows while the request runs";
    EXPECT_TRUE(visibleAlerts().isEmpty());
    ASSERT_TRUE(waitForAlert("FlickrAuthentication"));
    EXPECT_GE(ticksWhileAuthorising, 10) << "the event loop turned while the frob was on its way";

    ASSERT_TRUE(waitForPage("/services/auth/"));
    dismissAll();
    // Starts afresh, so the ticks of the frob request cannot stand in for those of the token
    // request.
    ticksWhileAuthorising = 0;
    bar->pressBack(); // the token request, without approval
    EXPECT_TRUE(web->isHidden()) << "the page goes at once";
    EXPECT_TRUE(controller->isAuthorising());
    EXPECT_TRUE(signVisible());
    ASSERT_TRUE(waitForAlert("AuthorizationFailed"));
    EXPECT_GE(ticksWhileAuthorising, 10) << "the event loop turned while the token was asked for";
    EXPECT_FALSE(signVisible());
    ASSERT_TRUE(service->setDelay(0.0));
}

TEST_F(SharingTest, WithoutServiceSettingsItSaysSoAndWhereBeforeAnyRequest)
{
    // The four settings an upload cannot do without. The product site and the sign-in flow are not
    // among them.
    const char *const required[] = {"GOOPIX_SERVICE_API_KEY", "GOOPIX_SERVICE_SHARED_SECRET", "GOOPIX_SERVICE_API_ADDRESS",
                                    "GOOPIX_SERVICE_WEB_ADDRESS"};
    // Must be the same path that useService puts into GOOPIX_SERVICE_SETTINGS, as the message
    // names that file.
    const QString file = QDir(documents.path()).filePath("no-such-service.conf");
    for (const char *missing : required) {
        SCOPED_TRACE(missing);
        // Sets everything again before one is taken away, so each round lacks exactly one setting.
        useService(service->baseUrl());
        qunsetenv(missing);
        choose(1);
        const QString expected = text("ServiceNotSetUp").arg(QDir::toNativeSeparators(file));
        EXPECT_EQ(alertMessages(), QStringList{expected});
        EXPECT_TRUE(expected.contains(file));
        EXPECT_NE(text("ServiceNotSetUp"), "ServiceNotSetUp");
        EXPECT_EQ(controller->flickrTransmitter(), nullptr);
        EXPECT_FALSE(controller->isAuthorising());
        EXPECT_FALSE(signVisible());
        EXPECT_FALSE(wasShown("ReadyForFlickrUpload"));
        dismissAll();
    }
    // The log spans all four rounds, as the service runs through the whole test.
    EXPECT_TRUE(service->log().isEmpty()) << "not one request went out";
}
