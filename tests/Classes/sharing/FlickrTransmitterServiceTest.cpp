// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlickrTransmitterTestService.h"
#include "FlickrTransmitterTestSupport.h"

#include "platform/graphics/Image.h"

#include <QDir>
#include <QFile>
#include <QPainter>

namespace {

Image picture()
{
    QImage pixels(320, 460, QImage::Format_RGB32);
    pixels.fill(QColor(30, 120, 200));
    QPainter painter(&pixels);
    painter.fillRect(40, 40, 100, 200, QColor(250, 200, 20));
    return Image(pixels);
}

class FlickrTransmitterService : public FlickrTransmitterFixture {
protected:
    void SetUp() override
    {
        FlickrTransmitterFixture::SetUp();
        service = std::make_unique<FlickrTestService>();
        ASSERT_TRUE(service->isListening()) << "the stand-in service did not start";
    }

    // The frob, the page and the approval, as the user goes through them; the client then holds
    // the token.
    void authorise(FlickrTransmitter &transmitter, FetchingPageLoader &loader)
    {
        ASSERT_FALSE(transmitter.checkAuthentication());
        ASSERT_TRUE(transmitter.authenticate());
        ASSERT_EQ(loader.lastStatus, 200) << loader.lastPage.toStdString();
        ASSERT_TRUE(FlickrTestService::approve(service->baseUrl(), loader.lastPage));
        ASSERT_TRUE(transmitter.getTokenWithCurrentFrob().has_value());
    }

    qsizetype requestCount() const { return service->log().size(); }
    QJsonObject lastRequest() const { return service->log().last().toObject(); }

    std::unique_ptr<FlickrTestService> service;
};

TEST_F(FlickrTransmitterService, WholeFlowFromFrobToPhotoLink)
{
    FetchingPageLoader loader;
    auto transmitter = client(service->settings(), &loader);

    // Authorisation: the frob, then the signed page in the web view.
    ASSERT_TRUE(transmitter->authenticate());
    ASSERT_TRUE(transmitter->frob().has_value());
    ASSERT_EQ(loader.urls.size(), 1);
    const QUrl page = loader.urls.first();
    EXPECT_EQ(page.toString(QUrl::RemoveQuery), service->baseUrl() + "/services/auth/");
    const QUrlQuery query(page);
    EXPECT_EQ(query.queryItemValue("perms"), "write");
    EXPECT_EQ(query.queryItemValue("frob"), *transmitter->frob());
    EXPECT_EQ(query.queryItemValue("api_key"), FlickrTestService::kKey);
    EXPECT_EQ(query.queryItemValue("api_sig"),
              FlickrTransmitter::signature(FlickrTestService::kSecret,
                                           {{"api_key", FlickrTestService::kKey},
                                            {"frob", *transmitter->frob()},
                                            {"perms", "write"}}));
    ASSERT_EQ(loader.lastStatus, 200) << "the service refused the page: " << loader.lastPage.toStdString();

    // Before the approval the service gives no token.
    EXPECT_EQ(transmitter->getTokenWithCurrentFrob(), std::nullopt);
    ASSERT_TRUE(FlickrTestService::approve(service->baseUrl(), loader.lastPage));
    const std::optional<QString> token = transmitter->getTokenWithCurrentFrob();
    ASSERT_TRUE(token.has_value());
    EXPECT_GT(token->size(), 5);

    EXPECT_TRUE(transmitter->checkAuthentication());
    EXPECT_TRUE(transmitter->writePermission());

    // Upload: token check, upload, sizes, in this order.
    const qsizetype before = requestCount();
    const std::optional<QString> url = transmitter->uploadImage(picture());
    ASSERT_TRUE(url.has_value());
    const QJsonArray log = service->log();
    ASSERT_EQ(log.size(), before + 3);
    EXPECT_EQ(log.at(before).toObject().value("params").toObject().value("method").toString(), "flickr.auth.checkToken");
    const QJsonObject upload = log.at(before + 1).toObject();
    EXPECT_EQ(upload.value("path").toString(), "/services/upload/");
    const QJsonObject fields = upload.value("params").toObject();
    EXPECT_EQ(fields.value("description").toString(),
              FlickrTransmitter::uploadDescription(service->baseUrl() + "/goopix"));
    EXPECT_EQ(fields.value("tags").toString(), "Goopix iPhone");
    EXPECT_EQ(fields.value("title").toString(), "Goopix Image");
    EXPECT_EQ(fields.value("content_type").toString(), "1");
    const QJsonObject sizes = log.at(before + 2).toObject().value("params").toObject();
    EXPECT_EQ(sizes.value("method").toString(), "flickr.photos.getSizes");
    // The service's ids are beyond 32 bits and are written in full.
    EXPECT_EQ(sizes.value("photo_id").toString(), QString::number(transmitter->photoID()));
    EXPECT_GT(transmitter->photoID(), std::int64_t(1) << 32);

    EXPECT_EQ(transmitter->getURL(), url);
    EXPECT_TRUE(url->endsWith(QString::number(transmitter->photoID()) + ".jpg")) << url->toStdString();

    // The link leads to the very JPEG that was uploaded, and it shows the picture.
    const HttpResponse photo = FlickrTestService::get(QUrl(*url));
    ASSERT_EQ(photo.status, 200);
    QFile stored(QDir(service->storagePath()).filePath(QString::number(transmitter->photoID()) + ".jpg"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(photo.body, stored.readAll());
    EXPECT_EQ(photo.body, FlickrTransmitter::jpegData(picture()));
    const QImage shown = QImage::fromData(photo.body, "JPEG");
    ASSERT_EQ(shown.size(), QSize(320, 460));
    EXPECT_LE(qAbs(qRed(shown.pixel(80, 100)) - 250), 3);
}

TEST_F(FlickrTransmitterService, WrongSecretIsRefusedAndNoPageLoads)
{
    FetchingPageLoader loader;
    auto transmitter = client(service->settings("0000000000000000"), &loader);
    EXPECT_FALSE(transmitter->authenticate());
    EXPECT_EQ(transmitter->frob(), std::nullopt);
    EXPECT_TRUE(loader.urls.isEmpty());
    // The service saw the request and refused it; nothing else happened.
    EXPECT_EQ(lastRequest().value("params").toObject().value("method").toString(), "flickr.auth.getFrob");
    EXPECT_EQ(lastRequest().value("error").toInt(), 96);
}

TEST_F(FlickrTransmitterService, WithoutTokenNothingIsSent)
{
    auto transmitter = client(service->settings());
    const qsizetype before = requestCount();
    EXPECT_FALSE(transmitter->checkAuthentication());
    EXPECT_EQ(transmitter->uploadImage(picture()), std::nullopt);
    EXPECT_EQ(requestCount(), before);
}

TEST_F(FlickrTransmitterService, WritePermissionOutlivesTheService)
{
    FetchingPageLoader loader;
    auto transmitter = client(service->settings(), &loader);
    authorise(*transmitter, loader);
    ASSERT_TRUE(transmitter->checkAuthentication());
    const auto token = transmitter->token();

    ASSERT_TRUE(service->stop());
    EXPECT_TRUE(transmitter->checkAuthentication()) << "a check without a reply answers as it stood";
    // A failed token request leaves the token in place and returns it.
    EXPECT_EQ(transmitter->getTokenWithCurrentFrob(), token);
    // The upload goes nowhere: no id, no link.
    EXPECT_EQ(transmitter->uploadImage(picture()), std::nullopt);
    EXPECT_EQ(transmitter->getURL(), std::nullopt);
    EXPECT_EQ(transmitter->photoID(), 0);
}

TEST_F(FlickrTransmitterService, RefusedUploadAsksForNothingMore)
{
    FetchingPageLoader loader;
    auto transmitter = client(service->settings(), &loader);
    authorise(*transmitter, loader);
    // No picture: the body carries an empty photo, which the service refuses.
    EXPECT_EQ(transmitter->uploadImage(Image()), std::nullopt);
    EXPECT_EQ(transmitter->photoID(), 0);
    EXPECT_EQ(transmitter->getURL(), std::nullopt);
    EXPECT_EQ(lastRequest().value("path").toString(), "/services/upload/") << "no sizes request for photo 0";
}

// Replies whose body is the service's own, well formed, but whose HTTP status says failure: each
// is a failed request, its body is not read, and no request follows it.
TEST_F(FlickrTransmitterService, AStatusOtherThan2xxIsAFailure)
{
    for (const int code : {500, 502, 404, 302}) {
        SCOPED_TRACE(code);
        FetchingPageLoader loader;
        auto transmitter = client(service->settings(), &loader);
        service->forceStatuses({code});
        EXPECT_FALSE(transmitter->authenticate()) << "the frob of a failed reply is not used";
        EXPECT_EQ(transmitter->frob(), std::nullopt);
        EXPECT_TRUE(loader.urls.isEmpty());

        authorise(*transmitter, loader);
        const auto token = transmitter->token();
        // The upload's own reply fails: no sizes request for its photo id.
        service->forceStatuses({200, code});
        qsizetype before = requestCount();
        EXPECT_EQ(transmitter->uploadImage(picture()), std::nullopt);
        EXPECT_EQ(transmitter->photoID(), 0);
        EXPECT_EQ(requestCount(), before + 2) << "the check and the upload, nothing after";
        EXPECT_EQ(lastRequest().value("path").toString(), "/services/upload/");

        // A failed token check sends no upload.
        service->forceStatuses({code});
        before = requestCount();
        FetchingPageLoader other;
        auto fresh = client(service->settings(), &other);
        fresh->readResponse(("<rsp stat=\"ok\"><auth><token>" + token.value_or("none") + "</token></auth></rsp>").toUtf8());
        EXPECT_EQ(fresh->uploadImage(picture()), std::nullopt);
        EXPECT_EQ(requestCount(), before + 1);
        EXPECT_FALSE(fresh->writePermission());
    }
}

TEST_F(FlickrTransmitterService, NoFrobMeansNoPage)
{
    FetchingPageLoader loader;
    ServiceSettings unreachable = service->settings();
    unreachable.apiAddress = "http://127.0.0.1:1";
    auto transmitter = client(unreachable, &loader);
    EXPECT_FALSE(transmitter->authenticate());
    EXPECT_TRUE(loader.urls.isEmpty());
    EXPECT_EQ(transmitter->getTokenWithCurrentFrob(), std::nullopt);
}

// Values from a reply are escaped in the next request's address: a frob that tries to add
// parameters reaches the service as one value, under a signature that still matches it.
TEST_F(FlickrTransmitterService, ReplyCannotInjectParameters)
{
    auto transmitter = client(service->settings());
    const QString evil = "123456&api_key=ffffffffffffffffffffffffffffffff&method=flickr.auth.getFrob#";
    transmitter->readResponse(("<rsp stat=\"ok\"><frob>" + evil.toHtmlEscaped() + "</frob></rsp>").toUtf8());
    ASSERT_EQ(transmitter->frob(), evil);
    transmitter->getTokenWithCurrentFrob();
    const QJsonObject request = lastRequest().value("params").toObject();
    EXPECT_EQ(request.value("frob").toString(), evil);
    EXPECT_EQ(request.value("api_key").toString(), FlickrTestService::kKey);
    EXPECT_EQ(request.value("method").toString(), "flickr.auth.getToken");
    EXPECT_EQ(request.keys().size(), 4);
    EXPECT_EQ(lastRequest().value("error").toInt(), 108) << "signature accepted, frob unknown";
    EXPECT_EQ(transmitter->token(), std::nullopt);

    // In the page address as well.
    FetchingPageLoader loader;
    auto paged = client(service->settings(), &loader);
    paged->authenticateWithFrob(evil);
    ASSERT_EQ(loader.urls.size(), 1);
    EXPECT_EQ(QUrlQuery(loader.urls.first()).queryItemValue("frob", QUrl::FullyDecoded), evil);
    EXPECT_EQ(QUrlQuery(loader.urls.first()).queryItemValue("api_key"), FlickrTestService::kKey);
    EXPECT_EQ(loader.lastStatus, 400) << "signature accepted, frob unknown";
}

TEST_F(FlickrTransmitterService, AValueHoldingAPartBoundaryStaysOneValue)
{
    FetchingPageLoader loader;
    auto transmitter = client(service->settings(), &loader);
    authorise(*transmitter, loader);
    ASSERT_TRUE(transmitter->checkAuthentication());
    // A later check reply that hands over a token with a part boundary and a field of its own in it.
    transmitter->readResponse("<rsp stat=\"ok\"><auth><token>x\r\n----------------0xKhTmLbOuNdArY\r\nContent-Disposition: "
                              "form-data; name=\"title\"\r\n\r\nevil</token></auth></rsp>");
    const QString evil = transmitter->token().value_or(QString());
    ASSERT_TRUE(evil.contains("0xKhTmLbOuNdArY") && evil.contains("name=\"title\"")) << evil.toStdString();
    const qsizetype before = requestCount();
    // libcurl's boundary is its own, so the text cannot end a part: the service reads the whole
    // token as the token, and the title as the client wrote it (and refuses the unknown token).
    EXPECT_EQ(transmitter->uploadImage(picture()), std::nullopt);
    const QJsonArray log = service->log();
    qsizetype uploads = 0;
    for (qsizetype i = before; i < log.size(); ++i) {
        const QJsonObject entry = log.at(i).toObject();
        if (entry.value("path").toString() != "/services/upload/")
            continue;
        ++uploads;
        const QJsonObject fields = entry.value("params").toObject();
        EXPECT_EQ(fields.value("auth_token").toString(), evil);
        EXPECT_EQ(fields.value("title").toString(), "Goopix Image");
        EXPECT_EQ(entry.value("error").toInt(), 98) << "invalid auth token";
    }
    EXPECT_EQ(uploads, 1);
}

} // namespace

TEST_F(FlickrTransmitterService, RequestsGoOutInTheirExactFormWithNoHeaderOfTheirOwnButTheUploadsType)
{
    FetchingPageLoader loader;
    auto transmitter = client(service->settings(), &loader);
    authorise(*transmitter, loader);
    const QString token = *transmitter->token();
    ASSERT_TRUE(transmitter->checkAuthentication());
    ASSERT_TRUE(transmitter->uploadImage(picture()).has_value());

    // What the client must send, in the order it must send it; the signature is checked by the
    // service, so only its place is looked at here.
    const QString key = FlickrTestService::kKey;
    const QString frob = *transmitter->frob();
    const QString id = QString::number(transmitter->photoID());
    struct Expected {
        QString start; // the request line up to the signature
        QStringList ownHeaders;
    };
    const QString rest = "POST /services/rest/?method=";
    const QList<Expected> expected = {
        {rest + "flickr.auth.getFrob&api_key=" + key + "&api_sig=", {}},
        {rest + "flickr.auth.getToken&api_key=" + key + "&frob=" + frob + "&api_sig=", {}},
        {rest + "flickr.auth.checkToken&api_key=" + key + "&auth_token=" + token + "&api_sig=", {}},
        {rest + "flickr.auth.checkToken&api_key=" + key + "&auth_token=" + token + "&api_sig=", {}}, // the upload's own
        // The boundary is libcurl's own choice; the form is framed by it.
        {"POST /services/upload/ HTTP/1.1", {"Content-Type: multipart/form-data; boundary="}},
        {rest + "flickr.photos.getSizes&api_key=" + key + "&photo_id=" + id + "&api_sig=", {}},
    };
    // Host and Content-Length belong to the protocol and Accept to the HTTP library.
    const QStringList protocol = {"host", "content-length", "accept"};
    QList<QJsonObject> sent;
    for (const QJsonValue &entry : service->log()) {
        const QJsonObject request = entry.toObject();
        if (request.value("path").toString() != "/services/auth/" && request.value("path").toString() != "/services/auth/approve") {
            sent << request;
        }
    }
    ASSERT_EQ(sent.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].start.toStdString());
        const QString line = sent[i].value("request_line").toString();
        EXPECT_TRUE(line.startsWith(expected[i].start)) << line.toStdString();
        if (expected[i].start.contains("api_sig=")) {
            static const QRegularExpression tail("&api_sig=[0-9A-Fa-f]{32} HTTP/1\\.1$");
            EXPECT_TRUE(tail.match(line).hasMatch()) << line.toStdString();
        }
        QStringList own;
        for (const QJsonValue &header : sent[i].value("headers").toArray()) {
            const QString name = header.toArray().at(0).toString();
            if (!protocol.contains(name.toLower())) {
                own << name + ": " + header.toArray().at(1).toString();
            }
        }
        ASSERT_EQ(own.size(), expected[i].ownHeaders.size()) << own.join(" | ").toStdString();
        for (qsizetype k = 0; k < own.size(); ++k) {
            const QString &wanted = expected[i].ownHeaders[k];
            if (wanted.endsWith("boundary=")) {
                EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(wanted) + "[-0-9A-Za-z]{16,70}$").match(own[k]).hasMatch())
                    << own[k].toStdString();
            } else {
                EXPECT_EQ(own[k], wanted);
            }
        }
    }
}
