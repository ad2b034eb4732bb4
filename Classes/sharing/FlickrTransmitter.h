// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/sharing/ServiceSettings.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/XmlParser.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CredentialStore;
class Image;
class PropertyList;
class WebPageLoader;

// The client of the photo-sharing service: request signing, the web authorisation (frob, the
// service's page, token), token storage, the token check with its write permission, the photo
// upload and the link to the uploaded photo's medium-size copy.
//
// Every call is one blocking request; the reply's XML is read by the client itself (it is the
// parser's delegate), and a failure shows only as a field left empty or unchanged. A reply counts
// only when its HTTP status is 2xx and its root element is <rsp stat="ok">, and a field is taken
// only from the text directly inside its own element; a failed request is the last one of its
// operation. The callers run one operation of a client at a time.
class FlickrTransmitter : public XmlParserDelegate {
public:
    // Response-reader states: the last listed element that started.
    enum ReaderState : std::int32_t {
        TokenElement = 0,
        FrobElement = 1,
        AuthElement = 3,
        PermsElement = 4,
        PhotoIdElement = 5,
        SizeElement = 6,
    };

    // The credential-store key of the token, and the older plain file that may still hold one.
    static const QString kTokenKey;
    static const QString kOldTokenFile;
    // The credential-store key of the current sign-in's access token and its secret.
    static const QString kOAuthTokenKey;

    // initWithWebView: with the settings of ServiceSettings::load() and the application's
    // credential store. The web view is not owned.
    explicit FlickrTransmitter(WebPageLoader *webView);
    // The same with given settings and store.
    FlickrTransmitter(WebPageLoader *webView, ServiceSettings settings, std::shared_ptr<CredentialStore> store);
    ~FlickrTransmitter() override;

    FlickrTransmitter(const FlickrTransmitter &) = delete;
    FlickrTransmitter &operator=(const FlickrTransmitter &) = delete;

    // --- Authorisation ---
    bool checkAuthentication();
    bool authenticate();
    std::optional<QString> getFrob();
    bool authenticateWithFrob(const QString &frob);
    std::optional<QString> getTokenWithCurrentFrob();
    // The two halves of getTokenWithCurrentFrob: the request alone, which may run on any thread,
    // and the keyring write, which belongs on the thread that made the client.
    std::optional<QString> fetchTokenWithCurrentFrob();
    void storeCurrentToken();
    void readFlickrData(const PropertyList &data);
    // The current sign-in, when the settings name it (usesOAuth1): the whole exchange with the
    // approval in the browser, on the calling thread. The token is kept for storeCurrentToken.
    // 0 authorised, 1 no temporary credentials, 2 not authorised (OAuth1Authorisation::Outcome).
    int authenticateWithOAuth1(std::function<void(const QUrl &)> openInBrowser, int waitMs,
                               const std::function<bool()> &cancelled = {});

    // --- Upload and photo link ---
    std::optional<QString> uploadImage(const Image &picture);
    std::optional<QString> getPhotoURL();
    std::optional<QString> getURL() const { return mPhotoURL; }

    // --- Request forms ---
    using Parameters = std::vector<std::pair<QString, QString>>;
    // The signing rule: digest of the secret followed by every name and value, sorted by name.
    static QString signature(const QString &secret, Parameters parameters);
    // A parameter value as it stands in a request address.
    static QString queryValue(const QString &value);
    // The description of an uploaded photo, an HTML link to the product's site.
    static QString uploadDescription(const QString &productSiteAddress);
    // The form of an upload: the text fields in order, then the photo, a JPEG file. libcurl
    // frames it as multipart/form-data with a boundary of its own.
    static std::vector<HttpFormPart> uploadForm(const Parameters &fields, const QByteArray &jpeg);
    // The photo as JPEG at the encoder's highest quality, upright.
    static QByteArray jpegData(const Image &picture);

    // --- Response reader ---
    void parserDidStartElement(XmlParser &parser, const QString &elementName, const QString &namespaceURI,
                               const QString &qualifiedName, const QHash<QString, QString> &attributes) override;
    void parserFoundCharacters(XmlParser &parser, const QString &string) override;
    void parserDidEndElement(XmlParser &parser, const QString &elementName, const QString &namespaceURI,
                             const QString &qualifiedName) override;
    // Reads one reply body into the fields; an empty body, or one that is not a well-formed
    // successful reply, changes nothing.
    void readResponse(const QByteArray &body);

    // --- Read access, for the controller and tests ---
    const std::optional<QString> &token() const { return mToken; }
    const std::optional<QString> &frob() const { return mFrob; }
    std::int64_t photoID() const { return mPhotoID; }
    std::int32_t currentElement() const { return mCurrentElement; }
    bool writePermission() const { return mWritePermission; }
    WebPageLoader *webView() const { return mWebView; }
    const ServiceSettings &settings() const { return mSettings; }

private:
    void loadStoredToken();
    void storeToken(const QString &token);
    // Sends a signed REST call ("method", "api_key", then `further` in this order in the address)
    // and reads the reply. False, with nothing read, when no 2xx reply came.
    bool sendRestRequest(const QString &method, const Parameters &further);
    // The same signed with the current sign-in: the parameters in the address, the signature in
    // the Authorization field.
    bool sendOAuthRestRequest(const QString &method, const Parameters &further);
    std::optional<QString> uploadWithOAuth(const Image &picture);
    // Sends a built upload and asks for the new photo's address.
    std::optional<QString> sendUpload(const HttpRequest &request);
    // The element whose text the current state takes, or none.
    static const char *elementOfState(std::int32_t state);
    // Takes the whole text of the current state's element.
    void takeText(const QString &string);

    ServiceSettings mSettings;
    std::shared_ptr<CredentialStore> mStore;

    // The fields, in declaration order.
    QString mKey;
    QString mSecretKey;
    std::int64_t mPhotoID = 0;
    WebPageLoader *mWebView = nullptr;
    std::optional<QString> mToken;
    // The access token's secret, with the current sign-in only.
    QString mTokenSecret;
    std::optional<QString> mFrob;
    std::optional<QString> mPhotoURL;
    std::int32_t mCurrentElement = TokenElement;
    bool mWritePermission = false;

    // Within one reply: whether its root is <rsp stat="ok">, and the elements open now.
    bool mReplyAccepted = false;
    std::vector<QString> mOpenElements;
    // The text of the innermost open element so far, and how deep that element is.
    QString mText;
    size_t mTextDepth = 0;
};
