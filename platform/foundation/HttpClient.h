// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <vector>

// One part of a multipart/form-data body: a field, or a file when it has a file name. libcurl
// frames the parts and chooses the boundary.
struct HttpFormPart {
    QByteArray name;
    QByteArray data;
    QByteArray fileName;    // empty: a plain field
    QByteArray contentType; // empty: none of its own
};

// One HTTP request: a method, at most one header field of its own and an Authorization field, a
// body and a time-out.
struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    // Empty name: no header field of the caller's own.
    QByteArray headerName;
    QByteArray headerValue;
    // The Authorization field's value, beside the field above; empty: none.
    QByteArray authorization;
    QByteArray body;
    // When not empty, the body is this form instead (method POST, multipart/form-data with a
    // boundary of libcurl's; no Content-Type of the caller's own then).
    std::vector<HttpFormPart> form;
    // Whole exchange, connection included.
    int timeoutSeconds = 30;
    // A longer reply is cut off and reported as an error.
    qint64 maxReplyBytes = 8 * 1024 * 1024;
};

struct HttpResponse {
    // The HTTP status, 0 when no response arrived.
    long status = 0;
    QByteArray body;
    // Empty when the exchange completed; otherwise says what went wrong.
    QString error;

    bool completed() const { return error.isEmpty(); }
    // The exchange completed with a 2xx status: anything else is a failure, whatever the body.
    bool succeeded() const { return completed() && status >= 200 && status <= 299; }
};

// Blocking HTTP on libcurl. Callable from any thread; each call has its own connection.
// Only http and https are spoken, TLS peers are verified, and redirects are not followed, so the
// signed query of a request never travels to a host the caller did not name.
class HttpClient {
public:
    static HttpResponse send(const HttpRequest &request);
};
