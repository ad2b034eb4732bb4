// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/sharing/OAuth1Signer.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The worked requests of RFC 5849 (sections 1.2 and 3.4.1) with their published base strings and
// signatures.
struct SigningCase {
    // Shown by SCOPED_TRACE when a check fails, so the output tells which row of the table broke.
    const char *name;
    QByteArray method;
    // Kept whole, with any query: the query's pairs are signed together with the parameters below,
    // while the base string's address part leaves them out.
    const char *url;
    // Given unsorted and unescaped. Some rows also carry "realm" or "oauth_signature", which the
    // expected base string lacks, so the signer has to leave both out by itself.
    OAuth1Signer::Parameters parameters;
    // Empty where no token has been issued yet. The signing key is the two escaped secrets joined
    // by "&", and that "&" stays even when this half is empty.
    const char *tokenSecret;
    const char *baseString;
    const char *signature; // empty where the document gives no secrets to check it with
};

// Used for each row that has a signature to compare, while the token secret varies by row.
const QString kConsumerSecret = "kd24iq12o263ja94";

std::vector<SigningCase> cases()
{
    // In the last row, "post" becomes "POST", the host is put in lower case and port 80 is
    // dropped. Pairs are sorted by escaped name, then by value: "c@" turns into "c%40" and comes
    // before "c2" because "%" sorts below "2", and a3 "2 q" comes before a3 "a". The joined text
    // is then escaped again, so the "r b" of a2 goes from "r%20b" to "r%2520b".
    return {
        {"temporary credentials", "POST", "https://photos.example.net/initiate",
         {{"realm", "Photos"},
          {"oauth_consumer_key", "dpf43f3p2l4k3l03"},
          {"oauth_signature_method", "HMAC-SHA1"},
          {"oauth_timestamp", "137131200"},
          {"oauth_nonce", "wIjqoS"},
          {"oauth_callback", "http://printer.example.com/ready"}},
         "",
         "POST&https%3A%2F%2Fphotos.example.net%2Finitiate&oauth_callback%3Dhttp%253A%252F%252Fprinter.example.com%252F"
         "ready%26oauth_consumer_key%3Ddpf43f3p2l4k3l03%26oauth_nonce%3DwIjqoS%26oauth_signature_method%3DHMAC-SHA1%26"
         "oauth_timestamp%3D137131200",
         "74KNZJeDHnMBp0EMJ9ZHt/XKycU="},
        {"token credentials", "POST", "https://photos.example.net/token",
         {{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
          {"oauth_token", "hh8y41x9cueuliin"},
          {"oauth_signature_method", "HMAC-SHA1"},
          {"oauth_timestamp", "137131201"},
          {"oauth_nonce", "walatlh"},
          {"oauth_verifier", "hfdp7dh39dks9884"},
          {"oauth_signature", "ignored"}},
         "hdhd0244k9j7ao03",
         "POST&https%3A%2F%2Fphotos.example.net%2Ftoken&oauth_consumer_key%3Ddpf43f3p2l4k3l03%26oauth_nonce%3Dwalatlh%26"
         "oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dhh8y41x9cueuliin%26"
         "oauth_verifier%3Dhfdp7dh39dks9884",
         "gKgrFCywp7rO0OXSjdot/IHF7IU="},
        {"protected resource, query in the address", "GET",
         "http://photos.example.net/photos?file=vacation.jpg&size=original",
         {{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
          {"oauth_token", "nnpp935s01sl7vtp"},
          {"oauth_signature_method", "HMAC-SHA1"},
          {"oauth_timestamp", "137131202"},
          {"oauth_nonce", "chapoH"}},
         "pfkkdhi9sl3r4s00",
         "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3Ddpf43f3p2l4k3l03%26"
         "oauth_nonce%3DchapoH%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D137131202%26oauth_token%3D"
         "nnpp935s01sl7vtp%26size%3Doriginal",
         "MdpQcU8iPSUjWoN/UDMsK2sui9I="},
        // Repeated names, escapes in the query, "+" in the form body, an empty value, a default port.
        {"parameter normalisation", "post", "HTTP://Example.COM:80/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b",
         {{"c2", ""},
          {"a3", "2 q"},
          {"realm", "Example"},
          {"oauth_consumer_key", "9djdj82h48djs9d2"},
          {"oauth_token", "kkg2d1bg8f75shh5"},
          {"oauth_signature_method", "HMAC-SHA1"},
          {"oauth_timestamp", "137131201"},
          {"oauth_nonce", "7d8f3e4a"}},
         "",
         "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D%26"
         "c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-SHA1"
         "%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5",
         ""},
    };
}

TEST(OAuth1Signer, BaseStringsAndSignaturesOfTheWorkedExamples)
{
    for (const SigningCase &c : cases()) {
        SCOPED_TRACE(c.name);
        // The query reaches the signer inside the QUrl rather than in the parameters, so this call
        // also tests that the two sets are merged.
        const QString base = OAuth1Signer::baseString(c.method, QUrl(QString::fromLatin1(c.url)), c.parameters);
        EXPECT_EQ(base.toStdString(), c.baseString);
        if (*c.signature) {
            // The signature is taken over the string just produced, not the expected one, so a
            // wrong base string makes this check fail as well; look at the first failure.
            EXPECT_EQ(OAuth1Signer::signature(base, kConsumerSecret, c.tokenSecret).toStdString(), c.signature);
        }
    }
}

TEST(OAuth1Signer, EncodingAndBaseStringUri)
{
    // Letters, digits and "-._~" pass unchanged. A space becomes "%20" and not "+", and other
    // characters are escaped byte by byte from their UTF-8 form in upper-case hex, so "é" gives
    // "%C3%A9". A different spelling of the same escape would change the signature.
    const std::vector<std::pair<QString, QString>> encodings{
        {"abcABC123-._~", "abcABC123-._~"}, {"a b+c", "a%20b%2Bc"}, {"=%&", "%3D%25%26"}, {QString::fromUtf8("é☃"), "%C3%A9%E2%98%83"}};
    for (const auto &[raw, encoded] : encodings)
        EXPECT_EQ(OAuth1Signer::encode(raw), encoded) << raw.toStdString();
    // Scheme and host go to lower case, but the path keeps its case and its escapes. The query is
    // dropped, an empty path becomes "/", and a port is left out only when it is the scheme's
    // default: 80 for http and 443 for https, while 8080 stays.
    const std::vector<std::pair<const char *, const char *>> uris{
        {"HTTP://EXAMPLE.COM:80/r%20v/X?id=123", "http://example.com/r%20v/X"},
        {"https://www.example.net:8080/?q=1", "https://www.example.net:8080/"},
        {"https://example.net:443", "https://example.net/"},
        {"http://127.0.0.1:41234/oauth/request_token", "http://127.0.0.1:41234/oauth/request_token"}};
    for (const auto &[url, uri] : uris)
        EXPECT_EQ(OAuth1Signer::baseStringUri(QUrl(QString::fromLatin1(url))).toStdString(), uri) << url;
}

// The header's own signature, checked by Python's hmac over the base string rebuilt from the
// header: the header carries everything the service needs, escaped.
TEST(OAuth1Signer, AuthorizationHeaderCarriesAFreshSignedSet)
{
    // The key and the secrets contain a space, "&" and "+" on purpose: the signing key must be
    // "sec%26ret&token%2Bsecret", and an unescaped part would give a signature that the script
    // below rejects.
    OAuth1Signer signer("key with space", "sec&ret");
    signer.setToken("tok/en", "token+secret");
    const QUrl url("http://127.0.0.1:8080/services/rest/?method=flickr.test");
    const OAuth1Signer::Parameters form{{"photo_id", "5000000000"}};
    const auto first = signer.protocolParameters();
    const auto second = signer.protocolParameters();
    // Index 1 is the nonce's place in the list, so this check and the next depend on the order in
    // which protocolParameters() returns its pairs.
    EXPECT_NE(first[1].second, second[1].second) << "a nonce is never repeated";
    EXPECT_EQ(first[1].second.size(), 32);
    // The form is signed but must not appear in the header: the script adds photo_id itself, so a
    // copy in the header would be counted twice and the signatures would differ.
    const QByteArray header = signer.authorizationHeader("POST", url, first, form);
    ASSERT_TRUE(header.startsWith("OAuth "));
    EXPECT_FALSE(header.contains("sec&ret")) << "no secret goes out";
    EXPECT_FALSE(header.contains("token+secret"));

    QProcess python;
    // The script takes oauth_signature out of the header's fields, adds the query and form pairs,
    // escapes and sorts them all, and signs the result with HMAC-SHA1. It shares no code with the
    // signer, so a mistake there can't cancel itself out here.
    python.start("python3", {"-c", R"PY(
import base64, hashlib, hmac, re, sys, urllib.parse as u
header, = sys.argv[1:]
q = lambda s: u.quote(s, safe='-._~')
fields = {k: u.unquote(v) for k, v in re.findall(r'(\w+)="([^"]*)"', header)}
sent = fields.pop('oauth_signature')
params = sorted([(q(k), q(v)) for k, v in fields.items()] + [('method', 'flickr.test'), ('photo_id', '5000000000')])
base = 'POST&' + q('http://127.0.0.1:8080/services/rest/') + '&' + q('&'.join(k + '=' + v for k, v in params))
key = (q('sec&ret') + '&' + q('token+secret')).encode()
print('ok' if hmac.compare_digest(base64.b64encode(hmac.new(key, base.encode(), hashlib.sha1).digest()).decode(), sent) else 'bad')
)PY", QString::fromLatin1(header)});
    // Also false when python3 can't be started, which ends the test before any output is read.
    ASSERT_TRUE(python.waitForFinished(30000));
    // A script that stops on an exception prints nothing to standard output, so the comparison
    // fails and the error text is shown. Trimming removes the newline that print adds.
    EXPECT_EQ(python.readAllStandardOutput().trimmed().toStdString(), "ok") << python.readAllStandardError().toStdString();
}

} // namespace
