// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <utility>
#include <vector>

// Request signing of the service's current sign-in (OAuth 1.0a with HMAC-SHA1): the signature
// base string of a request, its signature, and the Authorization header that carries it.
//
// The secrets are only ever used as the HMAC key; nothing here prints them.
class OAuth1Signer {
public:
    using Parameters = std::vector<std::pair<QString, QString>>;

    OAuth1Signer(QString consumerKey, QString consumerSecret);

    // The token of the request (empty before the temporary credentials exist) and its secret.
    void setToken(const QString &token, const QString &tokenSecret);

    // Percent-encoding of the protocol: UTF-8, everything but ALPHA, DIGIT, "-", ".", "_", "~".
    static QString encode(const QString &value);
    // The base string URI: scheme and host in lower case, the default port left out, no query.
    static QString baseStringUri(const QUrl &url);
    // Method, base string URI and the normalised parameters: those of the address's query, the
    // body's (form-encoded) ones and the protocol's, sorted by encoded name then value.
    static QString baseString(const QByteArray &method, const QUrl &url, const Parameters &parameters);
    // Base64 of HMAC-SHA1 over text keyed with encode(consumerSecret) & encode(tokenSecret).
    static QString signature(const QString &baseString, const QString &consumerSecret, const QString &tokenSecret);

    // The protocol parameters of one request with a fresh nonce and the current time, plus any
    // extra ones (oauth_callback, oauth_verifier), unsigned.
    Parameters protocolParameters(const Parameters &extra = {}) const;
    // The Authorization header value for a request: protocol parameters (from protocolParameters)
    // signed with the request's own query and form parameters.
    QByteArray authorizationHeader(const QByteArray &method, const QUrl &url, Parameters protocol,
                                   const Parameters &formParameters = {}) const;

    const QString &token() const { return mToken; }

private:
    QString mConsumerKey;
    QString mConsumerSecret;
    QString mToken;
    QString mTokenSecret;
};
