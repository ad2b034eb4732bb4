// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/sharing/OAuth1Authorisation.h"

#include "Classes/sharing/LoopbackRedirect.h"
#include "Classes/sharing/OAuth1Signer.h"
#include "platform/foundation/HttpClient.h"

#include <QUrlQuery>

namespace {

// Carries out the three-legged OAuth 1.0a sign-in as one blocking sequence. run starts the
// loopback listener, since its address is part of the first signed request, then obtains a
// temporary token, sends the user to the approval page, waits for the redirect and trades the
// verifier for the access token. Both service calls go through signedPost, which carries its extra
// parameters in the Authorization header and sets no body, and both replies are read by
// formFields. One signer serves the whole run and takes on the temporary token between the two
// calls.
HttpResponse signedPost(const OAuth1Signer &signer, const QUrl &url, const OAuth1Signer::Parameters &extra)
{
    HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.authorization = signer.authorizationHeader("POST", url, signer.protocolParameters(extra));
    return HttpClient::send(request);
}

} // namespace

OAuth1Authorisation::OAuth1Authorisation(ServiceSettings settings, std::function<void(const QUrl &)> openInBrowser)
    : mSettings(std::move(settings)), mOpenInBrowser(std::move(openInBrowser))
{
}

std::optional<std::map<QString, QString>> OAuth1Authorisation::formFields(const QByteArray &body,
                                                                          const QStringList &wanted)
{
    std::map<QString, QString> fields;
    // "+" becomes a space before the percent escapes are decoded, so an escaped plus survives:
    // "a+b%2Bc" reads as "a b+c".
    const QUrlQuery query(QString::fromUtf8(body).replace(QLatin1Char('+'), QLatin1Char(' ')));
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        fields.emplace(name, value);
    for (const QString &name : wanted) {
        const auto it = fields.find(name);
        if (it == fields.end() || it->second.isEmpty())
            return std::nullopt;
    }
    return fields;
}

OAuth1Authorisation::Outcome OAuth1Authorisation::run(int waitMs, const std::function<bool()> &cancelled)
{
    // An earlier run's credentials are dropped first, so credentials() holds a value only if the
    // latest run ended in Authorised.
    mCredentials.reset();
    LoopbackRedirect redirect;
    if (!redirect.listen())
        return Outcome::NoRequestToken;
    OAuth1Signer signer(mSettings.apiKey, mSettings.sharedSecret);
    const HttpResponse temporary =
        signedPost(signer, QUrl(mSettings.apiAddress + QStringLiteral("/services/oauth/request_token")),
                   {{"oauth_callback", redirect.callbackUrl().toString()}});
    const auto granted = temporary.succeeded()
        ? formFields(temporary.body, {"oauth_token", "oauth_token_secret", "oauth_callback_confirmed"})
        : std::nullopt;
    // A service that did not take the callback would send the user somewhere else.
    if (!granted || granted->at("oauth_callback_confirmed") != QLatin1String("true"))
        return Outcome::NoRequestToken;
    // formFields returns a map only when it holds every wanted name, so at() cannot throw here or
    // further down.
    const QString requestToken = granted->at("oauth_token");

    QUrl page(mSettings.webAddress + QStringLiteral("/services/oauth/authorize"));
    QUrlQuery pageQuery;
    // addQueryItem reads percent sequences as escapes, so a token that itself contains "%41" must
    // go in as "%2541" or it would turn into "A".
    pageQuery.addQueryItem(QStringLiteral("oauth_token"), QString::fromLatin1(QUrl::toPercentEncoding(requestToken)));
    pageQuery.addQueryItem(QStringLiteral("perms"), QStringLiteral("write"));
    page.setQuery(pageQuery);
    // The listener is already open, so a browser that returns before waitForRedirect starts waits
    // in the socket's queue.
    if (mOpenInBrowser)
        mOpenInBrowser(page);

    const auto back = redirect.waitForRedirect({"oauth_token", "oauth_verifier"}, waitMs, cancelled);
    // Only the redirect for this sign-in counts.
    if (!back || back->at("oauth_token") != requestToken)
        return Outcome::NotAuthorised;

    // From here the signer sends the temporary token and signs with its secret as well; the first
    // request had neither.
    signer.setToken(requestToken, granted->at("oauth_token_secret"));
    const HttpResponse access =
        signedPost(signer, QUrl(mSettings.apiAddress + QStringLiteral("/services/oauth/access_token")),
                   {{"oauth_verifier", back->at("oauth_verifier")}});
    const auto token = access.succeeded() ? formFields(access.body, {"oauth_token", "oauth_token_secret"}) : std::nullopt;
    if (!token)
        return Outcome::NotAuthorised;
    mCredentials = Credentials{token->at("oauth_token"), token->at("oauth_token_secret")};
    return Outcome::Authorised;
}
