// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlickrTransmitterTestService.h"
#include "FlickrTransmitterTestSupport.h"

#include "Classes/sharing/LoopbackRedirect.h"
#include "Classes/sharing/OAuth1Authorisation.h"
#include "platform/graphics/Image.h"

#include <QElapsedTimer>
#include <QImage>
#include <thread>

namespace {

Image picture()
{
    QImage pixels(64, 48, QImage::Format_RGB32);
    pixels.fill(QColor(200, 60, 30));
    return Image(pixels);
}

class FlickrTransmitterOAuth : public FlickrTransmitterFixture {
protected:
    void SetUp() override
    {
        FlickrTransmitterFixture::SetUp();
        service = std::make_unique<FlickrTestService>();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // service that is not there.
        ASSERT_TRUE(service->isListening()) << "the stand-in service did not start";
    }
    // Keeps the log's order, so index 0 is the earliest request to that exact path; the array is
    // empty when there was none.
    QJsonArray requests(const QString &path) const
    {
        QJsonArray seen;
        for (const QJsonValue &entry : service->log())
            if (entry.toObject().value("path").toString() == path)
                seen.append(entry);
        return seen;
    }
    static QString authorization(const QJsonObject &request)
    {
        // Each header is a [name, value] pair. HTTP names ignore case, so the comparison does too;
        // without a match the result is a null string, which fails the "OAuth " check below.
        for (const QJsonValue &header : request.value("headers").toArray())
            if (header.toArray().at(0).toString().compare("Authorization", Qt::CaseInsensitive) == 0)
                return header.toArray().at(1).toString();
        return {};
    }
    std::unique_ptr<FlickrTestService> service;
};

TEST_F(FlickrTransmitterOAuth, SignInInTheBrowserThenSignedCheckUploadAndPhotoLink)
{
    ScriptedBrowser browser;
    auto transmitter = client(service->settings(FlickrTestService::kSecret, "oauth1"));
    EXPECT_FALSE(transmitter->checkAuthentication()) << "no token yet";
    // 0 means the exchange ended with a token; the failure cases below expect 1 and 2.
    ASSERT_EQ(transmitter->authenticateWithOAuth1([&](const QUrl &url) { browser.open(url); }, 20000), 0);

    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls[0].toString(QUrl::RemoveQuery), service->baseUrl() + "/services/oauth/authorize");
    EXPECT_EQ(QUrlQuery(browser.urls[0]).queryItemValue("perms"), "write");
    // The browser ended on the application's own page at the loopback callback.
    const QString shown = browser.lastOutput();
    // The prefix stops at the colon, so whichever port the listener got is accepted.
    EXPECT_TRUE(shown.startsWith("http://127.0.0.1:")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("You are signed in")) << shown.toStdString();
    const QJsonArray temporary = requests("/services/oauth/request_token");
    ASSERT_EQ(temporary.size(), 1);
    EXPECT_TRUE(authorization(temporary[0].toObject()).contains("oauth_callback=\"http%3A%2F%2F127.0.0.1%3A"));

    ASSERT_TRUE(transmitter->token().has_value());
    EXPECT_TRUE(transmitter->checkAuthentication());
    const std::optional<QString> url = transmitter->uploadImage(picture());
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(FlickrTestService::get(QUrl(*url)).body, FlickrTransmitter::jpegData(picture()));

    // Every call after the sign-in was signed in the Authorization field, none with api_sig,
    // and no secret went out.
    for (const QJsonValue &entry : service->log()) {
        const QJsonObject request = entry.toObject();
        const QString path = request.value("path").toString();
        // The sign-in's own requests use other paths and are skipped. The upload count after the
        // loop shows that the loop did have an upload to check.
        if (path != "/services/rest/" && path != "/services/upload/")
            continue;
        EXPECT_TRUE(authorization(request).startsWith("OAuth ")) << path.toStdString();
        EXPECT_FALSE(request.value("params").toObject().contains("api_sig"));
        EXPECT_EQ(request.value("error").toInt(), 0) << path.toStdString();
        EXPECT_FALSE(request.value("request_line").toString().contains(FlickrTestService::kSecret));
        EXPECT_FALSE(authorization(request).contains(FlickrTestService::kSecret));
    }
    EXPECT_EQ(requests("/services/upload/").size(), 1);
}

// Each way the exchange can fail ends without a token, with what the caller is told.
TEST_F(FlickrTransmitterOAuth, FailedExchangesGiveNoToken)
{
    struct Case {
        const char *name;
        QString secret;
        bool browserApproves;
        int outcome;
    };
    // Both rows use one service and each logs one temporary-token request, so a new row also
    // changes the count and indexes checked after the loop.
    const std::vector<Case> cases{
        {"wrong consumer secret", "0000000000000000", true, 1},
        {"the user never comes back", FlickrTestService::kSecret, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedBrowser browser;
        auto transmitter = client(service->settings(c.secret, "oauth1"));
        const auto open = [&](const QUrl &url) {
            // When the address is dropped no redirect can arrive, and the wait runs to its limit;
            // that is why the limit below is short.
            if (c.browserApproves)
                browser.open(url);
        };
        EXPECT_EQ(transmitter->authenticateWithOAuth1(open, 1500), c.outcome);
        EXPECT_FALSE(transmitter->token().has_value());
        EXPECT_EQ(transmitter->uploadImage(picture()), std::nullopt);
    }
    // The refusals were the service's 401s.
    const QJsonArray temporary = requests("/services/oauth/request_token");
    ASSERT_EQ(temporary.size(), 2);
    EXPECT_EQ(temporary[0].toObject().value("error").toInt(), 401);
    // The second case got its temporary token without error, so its failure comes from the missing
    // redirect alone.
    EXPECT_EQ(temporary[1].toObject().value("error").toInt(), 0);
}

TEST_F(FlickrTransmitterOAuth, TheFrobFlowStaysTheDefault)
{
    FetchingPageLoader loader;
    auto transmitter = client(service->settings(), &loader);
    ASSERT_TRUE(transmitter->authenticate());
    // value(0) gives an empty QUrl when no page was loaded, so the check fails instead of reading
    // past the list.
    EXPECT_TRUE(loader.urls.value(0).path() == "/services/auth/");
    EXPECT_TRUE(requests("/services/oauth/request_token").isEmpty());
}

// The callback takes one complete redirect, answers stray requests with 404 and ends its wait in
// time when nobody comes back.
TEST(LoopbackRedirect, TakesOneRedirectAndIsBounded)
{
    LoopbackRedirect redirect;
    ASSERT_TRUE(redirect.listen());
    const QUrl callback = redirect.callbackUrl();
    EXPECT_EQ(callback.host(), "127.0.0.1");
    EXPECT_GT(callback.port(), 0);
    std::vector<long> statuses;
    // waitForRedirect() blocks this thread, so the requests it has to answer must come from
    // another one.
    std::thread visitor([&] {
        // In turn: a wrong path, the right path without the verifier, and the complete redirect.
        // Only the last may end the wait, which gives 404, 404, 200.
        for (const QString &suffix : {QString("/favicon.ico"), callback.path() + "?oauth_token=t",
                                      callback.path() + "?oauth_token=t&oauth_verifier=v%20w"}) {
            // The suffix is filled in last, so no later arg() can take its %20 for a place marker.
            const QUrl target(QStringLiteral("http://127.0.0.1:%1%2").arg(callback.port()).arg(suffix));
            statuses.push_back(FlickrTestService::get(target).status);
        }
    });
    const auto fields = redirect.waitForRedirect({"oauth_token", "oauth_verifier"}, 10000);
    // Joining first makes it safe to read statuses, which the visitor thread fills without a lock.
    visitor.join();
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->at("oauth_verifier"), "v w");
    EXPECT_EQ(statuses, (std::vector<long>{404, 404, 200}));
    EXPECT_EQ(FlickrTestService::get(callback).status, 0) << "it listens no more";

    LoopbackRedirect unanswered;
    ASSERT_TRUE(unanswered.listen());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(unanswered.waitForRedirect({"oauth_token"}, 300).has_value());
    // The callback returning true has to end this wait early; if it were ignored, the 60000 limit
    // would break the 5000 ms bound below.
    EXPECT_FALSE(unanswered.waitForRedirect({"oauth_token"}, 60000, [] { return true; }).has_value());
    EXPECT_LT(clock.elapsed(), 5000);
}

} // namespace
