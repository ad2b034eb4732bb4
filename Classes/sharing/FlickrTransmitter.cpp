// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/sharing/FlickrTransmitter.h"

#include "Classes/engine/FileUtils.h"
#include "Classes/sharing/OAuth1Authorisation.h"
#include "Classes/sharing/WebPageLoader.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/PropertyList.h"

#include <QFile>
#include <QUrlQuery>

// The settings decide which entry holds the sign-in. With OAuth 1 the token and its secret share
// the third key's entry; otherwise the bare token is stored under the first. The first key also
// names the token inside the old file, which is consulted only when the store has no token to
// offer.
const QString FlickrTransmitter::kTokenKey = QStringLiteral("tokenData");
const QString FlickrTransmitter::kOldTokenFile = QStringLiteral("flickrData.dat");
const QString FlickrTransmitter::kOAuthTokenKey = QStringLiteral("oauthTokenData");

FlickrTransmitter::FlickrTransmitter(WebPageLoader *webView)
    : FlickrTransmitter(webView, ServiceSettings::load(), std::make_shared<CredentialStore>())
{
}

// The members are initialised in the order the class declares them, so mSettings is filled before
// the two keys are copied from it. They must read mSettings, as the argument has been moved from
// by then.
FlickrTransmitter::FlickrTransmitter(WebPageLoader *webView, ServiceSettings settings,
                                     std::shared_ptr<CredentialStore> store)
    : mSettings(std::move(settings))
    , mStore(std::move(store))
    , mKey(mSettings.apiKey)
    , mSecretKey(mSettings.sharedSecret)
    , mWebView(webView)
{
    loadStoredToken();
}

FlickrTransmitter::~FlickrTransmitter() = default;

void FlickrTransmitter::loadStoredToken()
{
    // This branch always returns, so a token of the older sign-in is never taken for an OAuth 1
    // one.
    if (mSettings.usesOAuth1()) {
        // The token and its secret, form-encoded in one entry.
        const std::optional<QString> stored = mStore ? mStore->read(kOAuthTokenKey) : std::nullopt;
        const auto fields = stored ? OAuth1Authorisation::formFields(stored->toUtf8(), {"oauth_token", "oauth_token_secret"})
                                   : std::nullopt;
        if (fields) {
            mToken = fields->at("oauth_token");
            mTokenSecret = fields->at("oauth_token_secret");
        }
        return;
    }
    if (mStore) {
        // An empty stored string counts as no token, and the search goes on to the old file.
        if (std::optional<QString> stored = mStore->read(kTokenKey); stored && !stored->isEmpty()) {
            mToken = std::move(stored);
            return;
        }
    }
    // Earlier installations kept the token in the clear in the Documents folder: take it over
    // into the credential store and remove the file.
    const std::optional<PropertyList> oldData = FileUtils::readDataFromFile(kOldTokenFile);
    if (!oldData)
        return;
    // Leaves mToken unset when the entry is missing, empty or not a string; the old file then
    // stays where it is.
    readFlickrData(*oldData);
    if (!mToken)
        return;
    storeToken(*mToken);
    const QString oldFile = DocumentsDirectory::filePath(DocumentsDirectory::path(), kOldTokenFile);
    if (!oldFile.isEmpty())
        QFile::remove(oldFile);
}

void FlickrTransmitter::readFlickrData(const PropertyList &data)
{
    const PropertyList *entry = data.value(kTokenKey);
    if (entry && entry->isString() && !entry->toString().isEmpty())
        mToken = entry->toString();
}

void FlickrTransmitter::storeToken(const QString &token)
{
    // A failed write is not reported; the store then keeps the token in memory for this run.
    if (mStore)
        mStore->write(kTokenKey, token);
}

// First half of the frob sign-in. True means that a frob came and the approval page was requested,
// not that the user agreed; the token is fetched afterwards with getTokenWithCurrentFrob.
bool FlickrTransmitter::authenticate()
{
    getFrob();
    if (!mFrob)
        return false;
    return authenticateWithFrob(*mFrob);
}

std::optional<QString> FlickrTransmitter::getFrob()
{
    // Every authorisation starts here: a reply that fails or holds no frob leaves none, never
    // the one an earlier, abandoned authorisation was given.
    mFrob.reset();
    // The frob comes back through the parser callbacks, which fill mFrob during this blocking
    // call.
    sendRestRequest(QStringLiteral("flickr.auth.getFrob"), {});
    return mFrob;
}

bool FlickrTransmitter::authenticateWithFrob(const QString &frob)
{
    // Signs the same three parameters that the address carries, but with their plain values;
    // percent-encoding is applied only in the address. Adding or changing a parameter in one place
    // requires the same in the other.
    const QString sig = signature(mSecretKey, {{"api_key", mKey}, {"frob", frob}, {"perms", "write"}});
    const QString address = mSettings.webAddress + QStringLiteral("/services/auth/?api_key=") + queryValue(mKey)
        + QStringLiteral("&perms=write&frob=") + queryValue(frob) + QStringLiteral("&api_sig=") + sig;
    // The values are already percent-encoded, so the address is parsed as encoded to avoid
    // encoding them twice.
    if (mWebView)
        mWebView->loadUrl(QUrl::fromEncoded(address.toUtf8()));
    return true;
}

// Fetches and stores in one call, for callers that do both on the thread that made the client.
std::optional<QString> FlickrTransmitter::getTokenWithCurrentFrob()
{
    if (!fetchTokenWithCurrentFrob())
        return std::nullopt;
    storeCurrentToken();
    return mToken;
}

std::optional<QString> FlickrTransmitter::fetchTokenWithCurrentFrob()
{
    // Without a frob the request still goes out, with an empty value. The token in the reply lands
    // in mToken, and nothing is written to the store here.
    sendRestRequest(QStringLiteral("flickr.auth.getToken"), {{"frob", mFrob.value_or(QString())}});
    return mToken;
}

void FlickrTransmitter::storeCurrentToken()
{
    if (!mToken)
        return;
    if (!mSettings.usesOAuth1()) {
        storeToken(*mToken);
        return;
    }
    QUrlQuery pair;
    // Encoded by hand because QUrlQuery does not escape a plus sign, which form decoding may read
    // as a space: "a+b" is kept as "a%2Bb". An ampersand or equals sign in a value likewise cannot
    // split the pair.
    pair.addQueryItem(QStringLiteral("oauth_token"), QString::fromLatin1(QUrl::toPercentEncoding(*mToken)));
    pair.addQueryItem(QStringLiteral("oauth_token_secret"), QString::fromLatin1(QUrl::toPercentEncoding(mTokenSecret)));
    if (mStore)
        mStore->write(kOAuthTokenKey, pair.toString(QUrl::FullyEncoded));
}

int FlickrTransmitter::authenticateWithOAuth1(std::function<void(const QUrl &)> openInBrowser, int waitMs,
                                              const std::function<bool()> &cancelled)
{
    OAuth1Authorisation authorisation(mSettings, std::move(openInBrowser));
    const OAuth1Authorisation::Outcome outcome = authorisation.run(waitMs, cancelled);
    if (outcome == OAuth1Authorisation::Outcome::Authorised) {
        // The credentials are read only after an Authorised outcome; with the others the token
        // already held stays as it was. The new one is in memory only until storeCurrentToken is
        // called.
        mToken = authorisation.credentials()->token;
        mTokenSecret = authorisation.credentials()->secret;
        // A permission found for an earlier token says nothing about this one, so it stays false
        // until checkAuthentication asks the service.
        mWritePermission = false;
    }
    return int(outcome);
}

bool FlickrTransmitter::checkAuthentication()
{
    // With no token there is nothing to check, and no request is sent.
    if (!mToken)
        return false;
    if (mSettings.usesOAuth1()) {
        sendOAuthRestRequest(QStringLiteral("flickr.auth.oauth.checkToken"), {});
        // The reply reader sets this field while the request runs, so it is read only after the
        // call returns.
        return mWritePermission;
    }
    sendRestRequest(QStringLiteral("flickr.auth.checkToken"), {{"auth_token", *mToken}});
    return mWritePermission;
}
