// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/sharing/OAuth1Signer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>

// Builds the Authorization header of an OAuth 1.0a request signed with HMAC-SHA1. A caller sets
// the token if it has one, takes a fresh set from protocolParameters and passes it to
// authorizationHeader, which signs the text made by baseString and appends the signature. The
// token goes into the parameters and its secret into the key, so setToken must come before both
// calls. Each request needs its own set, as the nonce and timestamp are made there.
OAuth1Signer::OAuth1Signer(QString consumerKey, QString consumerSecret)
    : mConsumerKey(std::move(consumerKey)), mConsumerSecret(std::move(consumerSecret))
{
}

void OAuth1Signer::setToken(const QString &token, const QString &tokenSecret)
{
    mToken = token;
    mTokenSecret = tokenSecret;
}

QString OAuth1Signer::encode(const QString &value)
{
    // QUrl's unreserved set is exactly the protocol's.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString OAuth1Signer::baseStringUri(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    QString uri = scheme + QStringLiteral("://") + url.host(QUrl::FullyEncoded).toLower();
    const int port = url.port();
    const bool defaultPort = port < 0 || (scheme == QLatin1String("http") && port == 80)
        || (scheme == QLatin1String("https") && port == 443);
    if (!defaultPort)
        uri += QLatin1Char(':') + QString::number(port);
    const QString path = url.path(QUrl::FullyEncoded);
    uri += path.isEmpty() ? QStringLiteral("/") : path;
    return uri;
}

QString OAuth1Signer::baseString(const QByteArray &method, const QUrl &url, const Parameters &parameters)
{
    std::vector<std::pair<QString, QString>> encoded;
    // The address's own query counts with the given parameters; "+" there is a space, as in forms.
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Only the first "=" separates: "a=b=c" is the name "a" with the value "b=c", and a bare
        // "a" has an empty value.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? pair : pair.left(eq);
        const QString value = eq < 0 ? QString() : pair.mid(eq + 1);
        const auto decode = [](QString text) {
            return QUrl::fromPercentEncoding(text.replace(QLatin1Char('+'), QLatin1Char(' ')).toLatin1());
        };
        // Decoding and encoding again gives one spelling for equal values: "x+y" and "x%20y" both
        // become "x%20y".
        encoded.emplace_back(encode(decode(name)), encode(decode(value)));
    }
    for (const auto &[name, value] : parameters) {
        if (name == QLatin1String("oauth_signature") || name == QLatin1String("realm"))
            continue;
        encoded.emplace_back(encode(name), encode(value));
    }
    // Sorted in encoded form, by name and then by value, so that the order in which parameters
    // were given does not affect the signature.
    std::sort(encoded.begin(), encoded.end());
    QString normalised;
    for (const auto &[name, value] : encoded) {
        if (!normalised.isEmpty())
            normalised += QLatin1Char('&');
        normalised += name + QLatin1Char('=') + value;
    }
    // The joined list is encoded a second time: a = "x y" and b = "2" give "a=x%20y&b=2", which
    // goes in as "a%3Dx%2520y%26b%3D2".
    return QString::fromLatin1(method.toUpper()) + QLatin1Char('&') + encode(baseStringUri(url)) + QLatin1Char('&')
        + encode(normalised);
}

QString OAuth1Signer::signature(const QString &baseString, const QString &consumerSecret, const QString &tokenSecret)
{
    // The "&" stays even without a token secret: the consumer secret "s" alone gives the key "s&".
    const QByteArray key = (encode(consumerSecret) + QLatin1Char('&') + encode(tokenSecret)).toLatin1();
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(baseString.toUtf8(), key, QCryptographicHash::Sha1).toBase64());
}

OAuth1Signer::Parameters OAuth1Signer::protocolParameters(const Parameters &extra) const
{
    // 128 random bits: a nonce the service has never seen with this timestamp.
    QByteArray nonce(16, Qt::Uninitialized);
    // fillRange counts 32-bit words: 16 bytes are 4 of them, and 32 hex digits in the header.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(nonce.data()), nonce.size() / 4);
    Parameters protocol{
        {"oauth_consumer_key", mConsumerKey},
        {"oauth_nonce", QString::fromLatin1(nonce.toHex())},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", QString::number(QDateTime::currentSecsSinceEpoch())},
        {"oauth_version", "1.0"},
    };
    if (!mToken.isEmpty())
        protocol.emplace_back("oauth_token", mToken);
    protocol.insert(protocol.end(), extra.begin(), extra.end());
    return protocol;
}

QByteArray OAuth1Signer::authorizationHeader(const QByteArray &method, const QUrl &url, Parameters protocol,
                                             const Parameters &formParameters) const
{
    Parameters all = protocol;
    all.insert(all.end(), formParameters.begin(), formParameters.end());
    // Appended only after signing, since the signature cannot cover itself. The form parameters
    // are signed but not put in the header, so the caller has to send them in the body.
    protocol.emplace_back("oauth_signature", signature(baseString(method, url, all), mConsumerSecret, mTokenSecret));
    QByteArray header = "OAuth ";
    for (size_t i = 0; i < protocol.size(); ++i) {
        if (i)
            header += ", ";
        // Encoding also covers the signature's Base64 characters, "+" becoming "%2B", and leaves
        // no quote or comma that could end a value early.
        header += encode(protocol[i].first).toLatin1() + "=\"" + encode(protocol[i].second).toLatin1() + '"';
    }
    return header;
}
