// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpTestProcess.h"

#include "platform/foundation/HttpClient.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Runs HttpClient::send() against a local Python server that echoes each request as JSON, and
// checks both what arrived there and what the caller gets back. The fixture's tests share one
// server process, started before the first of them and stopped after the last; they build requests
// with request() and read the echoed fields through headers(). The plain tests at the end need no
// shared server: they use a stopped one, addresses that must be refused, a bad header field, or a
// TLS server of their own. A failed exchange shows as completed() being false with a text in
// error, while an HTTP error status still counts as completed.
const char *kServer = "tests/platform/foundation/HttpEchoServer.py";

// The server is shared because starting a Python process for each test would be slow; the tests
// therefore must not stop it or depend on one another's requests.
class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new HttpTestProcess(kServer, {"--lifetime", "120"}); }
    // Deleting the object runs its destructor, which stops the process and waits for it.
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    // A fatal failure in SetUp makes googletest skip the test body, so no test sends to a server
    // without a port.
    void SetUp() override { ASSERT_TRUE(server->isListening()) << "the echo server did not start"; }

    // The base URL has no trailing slash, so path must begin with one. Fields not set here keep
    // the defaults of HttpRequest.
    static HttpRequest request(const QString &path)
    {
        HttpRequest r;
        r.url = QUrl(server->baseUrl() + path);
        return r;
    }

    // The echoed request's header fields, names in lower case.
    static QHash<QString, QString> headers(const QJsonObject &echo)
    {
        // The echo lists the fields as [name, value] pairs. A field sent twice keeps its last
        // value here, so this table cannot show duplicates.
        QHash<QString, QString> table;
        for (const QJsonValue &pair : echo.value("headers").toArray())
            table.insert(pair.toArray().at(0).toString().toLower(), pair.toArray().at(1).toString());
        return table;
    }

    static HttpTestProcess *server;
};

HttpTestProcess *HttpClientTest::server = nullptr;

TEST_F(HttpClientTest, PostSendsTheBodyAndTheOneHeaderFieldExactly)
{
    // The escaped "%26" must arrive as written; decoded to "&" it would change the query.
    HttpRequest r = request("/echo?a=1&b=%26");
    r.method = "POST";
    r.headerName = "Content-Type";
    r.headerValue = "multipart/form-data; boundary=--------------0xKhTmLbOuNdArY";
    // The length is given because the data holds a zero byte: 4 + 2 + 1 + 6 + 1 = 14. Without it
    // the array would end after "line\r\n", at 6 bytes.
    r.body = QByteArray("line\r\n\0binary\xff", 14);
    const HttpResponse response = HttpClient::send(r);
    ASSERT_TRUE(response.completed()) << response.error.toStdString();
    EXPECT_EQ(response.status, 200);
    const QJsonObject echo = QJsonDocument::fromJson(response.body).object();
    EXPECT_EQ(echo.value("method").toString(), "POST");
    EXPECT_EQ(echo.value("path").toString(), "/echo?a=1&b=%26");
    // The echo carries each body byte as one character of the same value, so toLatin1() gives the
    // bytes back, 0x00 and 0xff included.
    EXPECT_EQ(echo.value("body").toString().toLatin1(), r.body);
    const auto fields = headers(echo);
    EXPECT_EQ(fields.value("content-type"), QString::fromLatin1(r.headerValue));
    EXPECT_EQ(fields.value("content-length"), "14");
    EXPECT_FALSE(fields.contains("expect"));
}

// libcurl gives a POST a form content type by default; the client has to suppress that, yet still
// send a length of 0 for the empty body.
TEST_F(HttpClientTest, PostWithoutHeaderAddsNoContentTypeOfItsOwn)
{
    HttpRequest r = request("/echo");
    r.method = "POST";
    const HttpResponse response = HttpClient::send(r);
    ASSERT_TRUE(response.completed()) << response.error.toStdString();
    const QJsonObject echo = QJsonDocument::fromJson(response.body).object();
    EXPECT_EQ(echo.value("method").toString(), "POST");
    EXPECT_EQ(echo.value("body").toString(), "");
    const auto fields = headers(echo);
    EXPECT_FALSE(fields.contains("content-type"));
    EXPECT_EQ(fields.value("content-length"), "0");
}

// A form goes out as multipart/form-data framed by libcurl; Python's multipart reader, an
// independent parser, reads the same fields and file back from the bytes that arrived.
TEST_F(HttpClientTest, AFormIsSentAsMultipartThatAnIndependentParserReadsBack)
{
    // As 7 and 256 share no factor, i * 7 % 256 runs through all 256 byte values before it
    // repeats. The dashes added after the loop look like the start of a boundary line, which a
    // careless framing would take for the end of the part.
    QByteArray file;
    for (int i = 0; i < 70000; ++i)
        file += char(i * 7 % 256);
    file += "\r\n--------------------------\r\n";
    HttpRequest r = request("/echo");
    r.method = "POST";
    // Each part is name, data, file name and content type. The values cover quotes and markup,
    // UTF-8 beyond ASCII, a line break inside a value, an empty value and a binary file.
    r.form = {{"api_key", "k", {}, {}},
              {"description", QString::fromUtf8("<a href=\"http://h/?a=1&b=\xc3\xa9\">x\r\ny</a>").toUtf8(), {}, {}},
              {"empty", {}, {}, {}},
              {"photo", file, "goopix_img.jpg", "image/jpeg"}};
    const HttpResponse response = HttpClient::send(r);
    ASSERT_TRUE(response.succeeded()) << response.error.toStdString();
    const QJsonObject echo = QJsonDocument::fromJson(response.body).object();
    const auto fields = headers(echo);
    const QString type = fields.value("content-type");
    // The whole value is needed below: the parser finds the parts by the boundary it names.
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=")) << type.toStdString();
    EXPECT_FALSE(fields.contains("expect"));
    const QByteArray body = echo.value("body").toString().toLatin1();
    EXPECT_EQ(fields.value("content-length"), QString::number(body.size()));

    QProcess python;
    // The script gets the content type as its argument and the raw body on standard input, and
    // puts a header before the body so that the email parser sees a full message. Values come back
    // in hex because JSON cannot carry raw bytes. A failed assert ends it with a nonzero exit
    // code.
    python.start("python3", {"-c", R"(
import email.parser, email.policy, json, sys
body = sys.stdin.buffer.read()
header = b"Content-Type: " + sys.argv[1].encode() + b"\r\nMIME-Version: 1.0\r\n\r\n"
message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(header + body)
assert message.is_multipart() and not message.defects, message.defects
parts = []
for part in message.iter_parts():
    assert not part.defects, part.defects
    parts.append({"name": part.get_param("name", header="content-disposition"),
                  "filename": part.get_filename(), "type": part.get_content_type(),
                  "value": (part.get_payload(decode=True) or b"").hex()})
print(json.dumps(parts))
)",
                             type});
    python.write(body);
    // The script reads until end of input; without this it would wait on and waitForFinished()
    // would run into its 30 seconds.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray parts = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // Fatal, because the loop uses the index of each parsed part to look into r.form.
    ASSERT_EQ(parts.size(), qsizetype(r.form.size()));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QJsonObject part = parts.at(i).toObject();
        const HttpFormPart &sent = r.form[size_t(i)];
        SCOPED_TRACE(sent.name.toStdString());
        EXPECT_EQ(part.value("name").toString().toUtf8(), sent.name);
        EXPECT_EQ(QByteArray::fromHex(part.value("value").toString().toLatin1()), sent.data);
        // A part without a file name comes back as JSON null, which toString() turns into an empty
        // string, equal to the empty name that was sent.
        EXPECT_EQ(part.value("filename").toString().toUtf8(), sent.fileName);
    }
    EXPECT_EQ(parts.at(3).toObject().value("type").toString(), "image/jpeg");
}

// Both refusals come from send() itself as a failed response. The method is set back to POST
// before the second, so only the caller's own Content-Type is left as the reason.
TEST_F(HttpClientTest, AFormGoesOnlyAsAPostWithItsOwnContentType)
{
    HttpRequest r = request("/echo");
    r.form = {{"a", "b", {}, {}}};
    r.method = "PUT";
    EXPECT_FALSE(HttpClient::send(r).completed());
    r.method = "POST";
    r.headerName = "Content-Type";
    r.headerValue = "text/plain";
    EXPECT_FALSE(HttpClient::send(r).completed());
}

TEST_F(HttpClientTest, LargeBodyGoesOutWholeWithoutWaitingForContinue)
{
    HttpRequest r = request("/echo");
    r.method = "POST";
    r.headerName = "Content-Type";
    r.headerValue = "application/octet-stream";
    // 3 MiB is large enough for libcurl to ask for "Expect: 100-continue" on its own unless told
    // not to.
    r.body = QByteArray(3 * 1024 * 1024, 'z');
    const HttpResponse response = HttpClient::send(r);
    ASSERT_TRUE(response.completed()) << response.error.toStdString();
    const QJsonObject echo = QJsonDocument::fromJson(response.body).object();
    EXPECT_EQ(echo.value("body").toString().size(), r.body.size());
    // "Expect: 100-continue" would make a plain HTTP/1.0 server wait a second for nothing.
    EXPECT_FALSE(headers(echo).contains("expect"));
}

TEST_F(HttpClientTest, GetAndStatusAreReported)
{
    const HttpResponse ok = HttpClient::send(request("/bytes?n=5"));
    EXPECT_TRUE(ok.completed());
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "xxxxx");

    // An error status is a completed exchange; the caller decides what it means.
    const HttpResponse missing = HttpClient::send(request("/status?code=503"));
    EXPECT_TRUE(missing.completed());
    EXPECT_EQ(missing.status, 503);
}

// The caller must see the 302 and its own body, not the reply of the place it points to.
TEST_F(HttpClientTest, RedirectIsNotFollowed)
{
    HttpRequest r = request("/redirect");
    r.method = "POST";
    const HttpResponse response = HttpClient::send(r);
    EXPECT_TRUE(response.completed());
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.body, "moved");
}

// The limit is inclusive: with 100000 allowed, 100001 bytes fail and exactly 100000 pass. On
// failure the part already received is dropped, and the error names the limit.
TEST_F(HttpClientTest, ReplyBeyondTheLimitIsAnError)
{
    HttpRequest r = request("/bytes?n=100001");
    r.maxReplyBytes = 100000;
    const HttpResponse over = HttpClient::send(r);
    EXPECT_FALSE(over.completed());
    EXPECT_TRUE(over.body.isEmpty());
    EXPECT_TRUE(over.error.contains("100000")) << over.error.toStdString();

    // Only the address changes; the limit set above stays in r.
    r.url = QUrl(server->baseUrl() + "/bytes?n=100000");
    const HttpResponse exact = HttpClient::send(r);
    EXPECT_TRUE(exact.completed()) << exact.error.toStdString();
    EXPECT_EQ(exact.body.size(), 100000);
}

TEST_F(HttpClientTest, TimeOutEndsTheRequest)
{
    // The reply is asked to take 4 seconds and the limit is 1, so an end before 3 seconds shows
    // that the limit, not the reply, ended the request.
    HttpRequest r = request("/slow?s=4");
    r.timeoutSeconds = 1;
    QElapsedTimer clock;
    clock.start();
    const HttpResponse response = HttpClient::send(r);
    EXPECT_FALSE(response.completed());
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_TRUE(response.error.contains("timed out", Qt::CaseInsensitive)) << response.error.toStdString();
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST_F(HttpClientTest, RequestsFromManyThreadsAtOnce)
{
    // Sized before the threads start, so each writes its own element and the vector never
    // reallocates under them.
    std::vector<HttpResponse> responses(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&responses, i] {
            // Each thread asks for a different size, so replies mixed up between threads would
            // show: thread 3 must get 1003 bytes.
            HttpRequest r = request(QStringLiteral("/bytes?n=%1").arg(1000 + i));
            r.method = "POST";
            responses[i] = HttpClient::send(r);
        });
    }
    // All are joined before any response is read; destroying a joinable std::thread would also end
    // the program.
    for (auto &t : threads)
        t.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(responses[i].completed()) << i << ": " << responses[i].error.toStdString();
        EXPECT_EQ(responses[i].body.size(), 1000 + i);
    }
}

TEST(HttpClient, RefusedConnectionIsAnErrorWithoutStatus)
{
    // The port of a server that has just stopped.
    int port = 0;
    {
        // The inner scope ends the server before the request is sent; the port is copied out
        // first.
        HttpTestProcess stopped(kServer, {"--lifetime", "30"});
        ASSERT_TRUE(stopped.isListening());
        port = stopped.port();
    }
    HttpRequest r;
    r.url = QUrl(QStringLiteral("http://127.0.0.1:%1/services/rest/").arg(port));
    r.method = "POST";
    r.timeoutSeconds = 5;
    const HttpResponse response = HttpClient::send(r);
    EXPECT_FALSE(response.completed());
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.error.isEmpty());
}

TEST(HttpClient, OnlyHttpAndHttpsAddressesAreUsed)
{
    // Two foreign schemes, a relative path, an empty address and an http address without a host.
    for (const char *address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "/services/rest/", "", "http:///nohost"}) {
        HttpRequest r;
        r.url = QUrl(address);
        const HttpResponse response = HttpClient::send(r);
        EXPECT_FALSE(response.completed()) << address;
        EXPECT_TRUE(response.body.isEmpty()) << address;
    }
}

TEST(HttpClient, HeaderFieldCannotCarryALineBreak)
{
    HttpRequest r;
    r.url = QUrl("http://127.0.0.1:9/");
    r.headerName = "Content-Type";
    // Passed on as it is, the line break would begin a second header field. The error must speak
    // of the header, which tells this refusal from a failed connection.
    r.headerValue = "text/plain\r\nX-Injected: 1";
    const HttpResponse response = HttpClient::send(r);
    EXPECT_FALSE(response.completed());
    EXPECT_TRUE(response.error.contains("header")) << response.error.toStdString();
}

// TLS peers are verified: a server with a certificate that no authority signed is refused.
TEST(HttpClient, UnverifiedCertificateIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cert = dir.filePath("cert.pem");
    const QString key = dir.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                              "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key,
                              "-out", cert});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    HttpTestProcess tlsServer(kServer, {"--tls", cert, key, "--lifetime", "60"});
    ASSERT_TRUE(tlsServer.isListening());
    HttpRequest r;
    r.url = QUrl(QStringLiteral("https://127.0.0.1:%1/echo").arg(tlsServer.port()));
    r.method = "POST";
    const HttpResponse response = HttpClient::send(r);
    EXPECT_FALSE(response.completed());
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_TRUE(response.error.contains("certificate", Qt::CaseInsensitive)) << response.error.toStdString();
}

} // namespace
