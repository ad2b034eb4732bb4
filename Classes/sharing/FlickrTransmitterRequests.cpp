// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/sharing/FlickrTransmitter.h"

#include "Classes/engine/FileUtils.h"
#include "Classes/sharing/OAuth1Signer.h"
#include "platform/foundation/HttpClient.h"

#include <algorithm>

namespace {

// Only an integer's leading digits count, as for a text's integer value: leading white space and
// a sign are taken, anything after the digits is ignored, and a number beyond the 64-bit range
// stops at its nearest limit.
std::int64_t leadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    std::uint64_t magnitude = 0;
    const std::uint64_t limit = negative ? std::uint64_t(INT64_MAX) + 1 : std::uint64_t(INT64_MAX);
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        const unsigned digit = unsigned(text.at(i).unicode() - '0');
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative)
        return magnitude == std::uint64_t(INT64_MAX) + 1 ? INT64_MIN : -std::int64_t(magnitude);
    return std::int64_t(magnitude);
}

} // namespace

QString FlickrTransmitter::signature(const QString &secret, Parameters parameters)
{
    std::stable_sort(parameters.begin(), parameters.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QString text = secret;
    for (const auto &[name, value] : parameters)
        text += name + value;
    return FileUtils::MD5ForString(text);
}

QString FlickrTransmitter::queryValue(const QString &value)
{
    // Everything but the unreserved characters is escaped, so that a value taken from a reply
    // cannot end its parameter and add another. Keys, frobs, tokens and ids of the service are
    // made of unreserved characters and go out unchanged; the signature is over the raw values.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

bool FlickrTransmitter::sendOAuthRestRequest(const QString &method, const Parameters &further)
{
    QString address = mSettings.apiAddress + QStringLiteral("/services/rest/?method=") + queryValue(method);
    for (const auto &[name, value] : further)
        address += QLatin1Char('&') + name + QLatin1Char('=') + queryValue(value);
    OAuth1Signer signer(mKey, mSecretKey);
    signer.setToken(mToken.value_or(QString()), mTokenSecret);
    HttpRequest request;
    request.url = QUrl::fromEncoded(address.toUtf8());
    request.method = "POST";
    request.authorization = signer.authorizationHeader("POST", request.url, signer.protocolParameters());
    const HttpResponse response = HttpClient::send(request);
    if (!response.succeeded())
        return false;
    readResponse(response.body);
    return true;
}

bool FlickrTransmitter::sendRestRequest(const QString &method, const Parameters &further)
{
    if (mSettings.usesOAuth1())
        return sendOAuthRestRequest(method, further);
    Parameters signedParameters{{"api_key", mKey}, {"method", method}};
    signedParameters.insert(signedParameters.end(), further.begin(), further.end());
    QString address = mSettings.apiAddress + QStringLiteral("/services/rest/?method=") + queryValue(method)
        + QStringLiteral("&api_key=") + queryValue(mKey);
    for (const auto &[name, value] : further)
        address += QLatin1Char('&') + name + QLatin1Char('=') + queryValue(value);
    address += QStringLiteral("&api_sig=") + signature(mSecretKey, signedParameters);

    HttpRequest request;
    request.url = QUrl::fromEncoded(address.toUtf8());
    request.method = "POST";
    // An error page (a proxy's 502, a server's 500) is no answer of the service, whatever it holds.
    const HttpResponse response = HttpClient::send(request);
    if (!response.succeeded())
        return false;
    readResponse(response.body);
    return true;
}

void FlickrTransmitter::readResponse(const QByteArray &body)
{
    if (body.isEmpty())
        return;
    mReplyAccepted = false;
    mOpenElements.clear();
    mText.clear();
    mTextDepth = 0;
    // What a reply gives is kept only when the whole reply is well-formed and the service's
    // success: a reply cut short or garbled after its token changes nothing.
    const auto token = mToken;
    const auto frob = mFrob;
    const auto photoURL = mPhotoURL;
    const std::int64_t photoID = mPhotoID;
    const bool writePermission = mWritePermission;
    XmlParser parser(body);
    parser.setDelegate(this);
    const bool wellFormed = parser.parse();
    if (!wellFormed || !mReplyAccepted) {
        mToken = token;
        mFrob = frob;
        mPhotoURL = photoURL;
        mPhotoID = photoID;
        mWritePermission = writePermission;
    }
    mOpenElements.clear();
    mText.clear();
}

const char *FlickrTransmitter::elementOfState(std::int32_t state)
{
    switch (state) {
    case TokenElement: return "token";
    case FrobElement: return "frob";
    case PermsElement: return "perms";
    case PhotoIdElement: return "photoid";
    default: return nullptr;
    }
}

void FlickrTransmitter::parserDidEndElement(XmlParser &, const QString &, const QString &, const QString &)
{
    // An element's text is all of it, read at its end (a comment or a reference may cut it in
    // pieces); an element with a child has none.
    const char *element = elementOfState(mCurrentElement);
    if (mReplyAccepted && element && !mOpenElements.empty() && mOpenElements.size() == mTextDepth
        && mOpenElements.back() == QLatin1String(element)) {
        takeText(mText);
    }
    mText.clear();
    mTextDepth = 0;
    if (!mOpenElements.empty())
        mOpenElements.pop_back();
}

void FlickrTransmitter::takeText(const QString &string)
{
    // A token or frob laid out on lines of its own is the text without that white space.
    switch (mCurrentElement) {
    case TokenElement:
        if (string.trimmed().size() > 5)
            mToken = string.trimmed();
        break;
    case FrobElement:
        if (string.trimmed().size() > 5)
            mFrob = string.trimmed();
        break;
    case PermsElement:
        if (string.compare(QLatin1String("write"), Qt::CaseInsensitive) == 0)
            mWritePermission = true;
        break;
    case PhotoIdElement:
        if (const std::int64_t id = leadingInteger(string); id != 0)
            mPhotoID = id;
        break;
    default:
        break;
    }
}

void FlickrTransmitter::parserDidStartElement(XmlParser &, const QString &elementName, const QString &,
                                              const QString &, const QHash<QString, QString> &attributes)
{
    if (mOpenElements.empty()) {
        // The service's answers, and only they, have the root <rsp stat="ok">.
        mReplyAccepted = elementName == QLatin1String("rsp") && attributes.value(QStringLiteral("stat")) == QLatin1String("ok");
    }
    mOpenElements.push_back(elementName);
    mText.clear();
    mTextDepth = mOpenElements.size();
    if (!mReplyAccepted)
        return;
    if (elementName == QLatin1String("token")) {
        mCurrentElement = TokenElement;
    } else if (elementName == QLatin1String("frob")) {
        mCurrentElement = FrobElement;
    } else if (elementName == QLatin1String("auth")) {
        mCurrentElement = AuthElement;
    } else if (elementName == QLatin1String("perms")) {
        mCurrentElement = PermsElement;
    } else if (elementName == QLatin1String("photoid")) {
        mCurrentElement = PhotoIdElement;
    } else if (elementName == QLatin1String("size")) {
        mCurrentElement = SizeElement;
        if (attributes.value(QStringLiteral("label")).compare(QLatin1String("Medium"), Qt::CaseInsensitive) == 0) {
            const auto source = attributes.constFind(QStringLiteral("source"));
            mPhotoURL = source == attributes.constEnd() ? std::nullopt : std::optional<QString>(*source);
        }
    }
}

void FlickrTransmitter::parserFoundCharacters(XmlParser &, const QString &string)
{
    // Only the text inside the element itself: not after its end, not in a child of it.
    if (mReplyAccepted && !mOpenElements.empty() && mOpenElements.size() == mTextDepth)
        mText += string;
}
