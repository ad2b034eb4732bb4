// SPDX-License-Identifier: GPL-3.0-or-later
// The photo-service flow on its own screen (a plain widget, a page loader that fetches for real,
// a picture of the test's own), against the stand-in service on loopback.
#include "Classes/app/SharingFlow.h"
#include "SharingTest.h"
#include "TestPictures.h"

#include <QUrlQuery>
#include <QWidget>

#include <algorithm>

#include <string>
#include <vector>

namespace {

class SharingFlowTest : public SharingTest {
protected:
    void SetUp() override
    {
        SharingTest::SetUp();
        screenWidget = std::make_unique<QWidget>();
        SharingFlow::Screen screen;
        screen.widget = screenWidget.get();
        screen.pages = &pages;
        screen.signInPageLoading = [this] { events.push_back("page coming " + std::to_string(pages.urls.size())); };
        screen.showSignInPage = [this](const QString &title) { events.push_back("page shown: " + title.toStdString()); };
        screen.capture = [this]() -> std::optional<QImage> {
            events.push_back("captured");
            return picture;
        };
        screen.takeTouches = [this] { events.push_back("touches taken"); };
        flow = std::make_unique<SharingFlow>(std::move(screen));
    }
    void TearDown() override
    {
        flow.reset();
        screenWidget.reset();
        SharingTest::TearDown();
    }

    AlertView *flowAlertSaying(const char *key) const
    {
        for (AlertView *alert : screenWidget->findChildren<AlertView *>()) {
            if (alert->isVisible() && alert->message() == text(key)) {
                return alert;
            }
        }
        return nullptr;
    }

    FetchingPageLoader pages;
    std::optional<QImage> picture = TestPictures::quadrants(64, 48);
    std::vector<std::string> events;
    std::unique_ptr<QWidget> screenWidget;
    std::unique_ptr<SharingFlow> flow;
};

} // namespace

TEST_F(SharingFlowTest, TheSignInPageLoadsWithAFrobOfItsOwnAfterTheScreenIsToldItComes)
{
    flow->share();
    ASSERT_TRUE(spinUntil([&] { return !flow->isAuthorising(); }));
    ASSERT_EQ(pages.urls.size(), 1);
    ASSERT_NE(flow->client(), nullptr);
    ASSERT_TRUE(flow->client()->frob());
    EXPECT_EQ(QUrlQuery(pages.urls.front()).queryItemValue(QStringLiteral("frob")), *flow->client()->frob());
    EXPECT_EQ(pages.lastStatus, 200);
    // The screen marks its web view busy before the page loads, so the load shows the sign.
    EXPECT_EQ(events, (std::vector<std::string>{"page coming 0", "touches taken", "page shown: Authorization"}));
    EXPECT_NE(flowAlertSaying("FlickrAuthentication"), nullptr);

    // Approved on the page, the way back fetches the token and uploads the screen's picture.
    ASSERT_TRUE(FlickrTestService::approve(service->baseUrl(), pages.lastPage));
    flow->returnedFromAuthorisation();
    ASSERT_TRUE(spinUntil([&] { return flowAlertSaying("FlickrUploadComplete") != nullptr; }));
    EXPECT_EQ(requestsTo("/services/upload/").size(), 1);
    EXPECT_FALSE(flow->isUploadInProgress());
    EXPECT_EQ(std::count(events.begin(), events.end(), "captured"), 1);
}

TEST_F(SharingFlowTest, APictureThatCannotBeTakenIsNeverUploaded)
{
    storeGrantedToken();
    picture.reset();
    flow->share();
    ASSERT_TRUE(spinUntil([&] { return std::count(events.begin(), events.end(), "captured") == 1; }));
    ASSERT_TRUE(spinUntil([&] { return !flow->isUploadInProgress(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(requestsTo("/services/upload/").isEmpty());
    EXPECT_EQ(flowAlertSaying("FlickrUploadComplete"), nullptr);
    EXPECT_EQ(flowAlertSaying("FlickrUploadFailed"), nullptr);
    EXPECT_TRUE(pages.urls.isEmpty()) << "a stored token needs no page";
}

TEST_F(SharingFlowTest, TheFlowGoingDuringAnUploadEndsItsThreadWithoutReachingTheScreen)
{
    storeGrantedToken();
    ASSERT_TRUE(service->setDelay(1.0));
    flow->share();
    ASSERT_TRUE(spinUntil([&] { return flow->isUploadInProgress() && !events.empty(); }));
    flow.reset(); // waits for the request under way, then drops what it would hand back
    const auto seen = events;
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(events, seen);
}
