// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/CurlHttp.h"

#include <QCoreApplication>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

// Carries out one blocking HTTP exchange on a curl handle made for that call alone. The request is
// checked before curl is touched, then turned into options, and the reply is collected through a
// callback into a size-limited sink on the caller's stack. Failures come back as text in the
// response's error, with an empty body. Only the one-time library initialisation is shared between
// calls.
struct ReplySink {
    QByteArray body;
    qint64 limit = 0;
    bool overflowed = false;
};

// Curl may call this many times for one reply, so the limit is tested against the running total
// before anything is appended. With a limit of 10 and 8 bytes held, 2 more are accepted, while 3
// more set overflowed and leave the 8 as they were.
size_t appendReply(char *data, size_t size, size_t count, void *userData)
{
    auto *sink = static_cast<ReplySink *>(userData);
    const size_t bytes = size * count;
    if (sink->body.size() + qint64(bytes) > sink->limit) {
        sink->overflowed = true;
        return 0; // makes curl stop with CURLE_WRITE_ERROR
    }
    sink->body.append(data, qsizetype(bytes));
    return bytes;
}

// curl_global_init has to run before the first handle is made; call_once makes simultaneous first
// calls wait until it has finished.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
struct MimeDeleter {
    void operator()(curl_mime *mime) const { curl_mime_free(mime); }
};

} // namespace

HttpResponse CurlHttp::send(const HttpRequest &request)
{
    HttpResponse response;
    const QString scheme = request.url.scheme().toLower();
    if (!request.url.isValid() || request.url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        // The query and user information are left out of the message because they can carry keys
        // or passwords.
        response.error = QCoreApplication::translate("CurlHttp", "not an http or https address: \"%1\"")
                             .arg(request.url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
        return response;
    }
    if (request.method.isEmpty() || request.method.contains(' ') || request.method.contains('\r')
        || request.method.contains('\n')) {
        response.error = QCoreApplication::translate("CurlHttp", "invalid HTTP method");
        return response;
    }
    // A line break in a field would end it early and let the rest pass as another header line; a
    // colon in the name would move the split between name and value.
    if (request.headerName.contains(':') || request.headerName.contains('\r') || request.headerName.contains('\n')
        || request.headerValue.contains('\r') || request.headerValue.contains('\n')
        || request.authorization.contains('\r') || request.authorization.contains('\n')) {
        response.error = QCoreApplication::translate("CurlHttp", "invalid header field");
        return response;
    }
    // A form is sent only as POST, and its content type must hold the boundary that libcurl picks,
    // so a caller's own Content-Type is refused.
    const bool isForm = !request.form.empty();
    if (isForm && (request.method != "POST" || request.headerName.compare("Content-Type", Qt::CaseInsensitive) == 0)) {
        response.error = QCoreApplication::translate("CurlHttp", "invalid header field");
        return response;
    }

    initialiseCurlOnce();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        response.error = QCoreApplication::translate("CurlHttp", "could not create an HTTP handle");
        return response;
    }

    // Kept in a named variable so that the bytes outlive the option call below.
    const QByteArray url = request.url.toEncoded(QUrl::FullyEncoded);
    ReplySink sink;
    sink.limit = request.maxReplyBytes;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Header fields: the caller's own, and none of curl's defaults that would add to the request
    // (a form content type for every POST, "Expect: 100-continue" for a large body).
    curl_slist *rawHeaders = nullptr;
    bool ownContentType = false;
    if (!request.headerName.isEmpty()) {
        rawHeaders = curl_slist_append(rawHeaders, (request.headerName + ": " + request.headerValue).constData());
        ownContentType = request.headerName.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    if (!request.authorization.isEmpty())
        rawHeaders = curl_slist_append(rawHeaders, ("Authorization: " + request.authorization).constData());
    // A form's content type, with its boundary, is libcurl's own.
    if (!ownContentType && !isForm)
        rawHeaders = curl_slist_append(rawHeaders, "Content-Type:");
    rawHeaders = curl_slist_append(rawHeaders, "Expect:");
    // Curl does not copy the header list, so this owner must live until the transfer is done. It
    // also frees the list on the early return in the form branch.
    std::unique_ptr<curl_slist, ListDeleter> headers(rawHeaders);

    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is handed back to the caller as an ordinary reply with its 3xx status, so the
    // authorization is not sent on to another address.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its time-outs, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(request.timeoutSeconds) * 1000L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(request.timeoutSeconds) * 1000L);
    // Stops early when the server announces a length over the limit; the sink catches replies
    // whose length is not known beforehand.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxReplyBytes));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendReply);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // A proxy from the environment is used for the network, never for this machine's own
    // services.
    const QString host = request.url.host().toLower();
    if (host == QLatin1String("localhost") || host.startsWith(QLatin1String("127.")) || host == QLatin1String("::1"))
        curl_easy_setopt(h, CURLOPT_NOPROXY, "*");

    std::unique_ptr<curl_mime, MimeDeleter> mime;
    if (isForm) {
        mime.reset(curl_mime_init(h));
        for (const HttpFormPart &field : request.form) {
            curl_mimepart *part = curl_mime_addpart(mime.get());
            // The data is passed with its size, so it may contain NUL bytes; curl copies it into
            // the part.
            if (!part || curl_mime_name(part, field.name.constData()) != CURLE_OK
                || curl_mime_data(part, field.data.constData(), size_t(field.data.size())) != CURLE_OK
                || (!field.fileName.isEmpty() && curl_mime_filename(part, field.fileName.constData()) != CURLE_OK)
                || (!field.contentType.isEmpty() && curl_mime_type(part, field.contentType.constData()) != CURLE_OK)) {
                response.error = QCoreApplication::translate("CurlHttp", "could not create an HTTP handle");
                return response;
            }
        }
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    } else if (request.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else {
        // Any other method carries the body, even an empty one (then "Content-Length: 0").
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // Curl keeps only this pointer, so the request's body must stay unchanged until the
        // transfer ends. The explicit size below lets it hold NUL bytes.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        if (request.method != "POST")
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }

    const CURLcode result = curl_easy_perform(h);
    // Read before the result is tested, so a reply cut off for its size still reports its status.
    // It is 0 when no response arrived.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    // An HTTP status such as 404 is not a failure here: it returns with its body and no error
    // text.
    if (result != CURLE_OK) {
        // The sink's flag is tested first, because curl itself would report the stopped transfer
        // only as a write error.
        if (sink.overflowed || result == CURLE_FILESIZE_EXCEEDED)
            response.error =
                QCoreApplication::translate("CurlHttp", "reply larger than %1 bytes").arg(request.maxReplyBytes);
        else if (errorBuffer[0] != '\0')
            response.error = QString::fromUtf8(errorBuffer);
        else
            response.error = QString::fromUtf8(curl_easy_strerror(result));
        response.body.clear();
        return response;
    }
    response.body = std::move(sink.body);
    return response;
}
