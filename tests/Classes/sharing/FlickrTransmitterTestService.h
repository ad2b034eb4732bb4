// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/HttpTestProcess.h"

#include "Classes/sharing/ServiceSettings.h"
#include "Classes/sharing/WebPageLoader.h"
#include "platform/foundation/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>

// The stand-in photo service on loopback, with the key and secret that the client is given.
class FlickrTestService {
public:
    static constexpr const char *kKey = "0123456789abcdef0123456789abcdef";
    static constexpr const char *kSecret = "fedcba9876543210";

    FlickrTestService()
        : mProcess(std::make_unique<HttpTestProcess>(
              "tools/photo_service/photo_service.py",
              QStringList{"--api-key", kKey, "--shared-secret", kSecret, "--storage", mStorage.path(), "--lifetime",
                          "240"}))
    {
    }

    bool isListening() const { return mProcess->isListening(); }
    QString baseUrl() const { return mProcess->baseUrl(); }
    QString storagePath() const { return mStorage.path(); }
    bool stop() { return mProcess->stop(); }

    ServiceSettings settings(const QString &secret = kSecret, const QString &authFlow = QString()) const
    {
        ServiceSettings s;
        s.authFlow = authFlow;
        s.apiKey = kKey;
        s.sharedSecret = secret;
        s.apiAddress = baseUrl();
        s.webAddress = baseUrl();
        s.productSiteAddress = baseUrl() + "/goopix";
        return s;
    }

    // Every request that the service has seen, oldest first: {method, path, params}.
    QJsonArray log() const
    {
        HttpRequest r;
        r.url = QUrl(baseUrl() + "/_standin/log");
        return QJsonDocument::fromJson(HttpClient::send(r).body).array();
    }

    // Every answer from now on waits this long (the service stays reachable for its log).
    bool setDelay(double seconds) const
    {
        HttpRequest r;
        r.url = QUrl(baseUrl() + "/_standin/delay?seconds=" + QString::number(seconds));
        r.method = "POST";
        return HttpClient::send(r).status == 200;
    }

    // The next service answers carry these HTTP statuses, with their ordinary bodies.
    void forceStatuses(const QList<int> &codes) const
    {
        QUrlQuery query;
        for (int code : codes)
            query.addQueryItem("code", QString::number(code));
        QUrl url(baseUrl() + "/_standin/status");
        url.setQuery(query);
        get(url);
    }

    static HttpResponse get(const QUrl &url)
    {
        HttpRequest r;
        r.url = url;
        return HttpClient::send(r);
    }

    // What a person does on the authorisation page: press its approve button, which posts the
    // page's form. False when the page has no such form or the service refuses.
    static bool approve(const QString &baseUrl, const QByteArray &page)
    {
        const QString html = QString::fromUtf8(page);
        const auto action = QRegularExpression("<form method=\"post\" action=\"([^\"]+)\"").match(html);
        if (!action.hasMatch())
            return false;
        QUrlQuery form;
        auto inputs = QRegularExpression("<input type=\"hidden\" name=\"([^\"]+)\" value=\"([^\"]*)\">").globalMatch(html);
        while (inputs.hasNext()) {
            const auto m = inputs.next();
            form.addQueryItem(m.captured(1), m.captured(2));
        }
        const auto button = QRegularExpression("<button type=\"submit\" id=\"approve\" name=\"([^\"]+)\" value=\"([^\"]*)\"")
                                .match(html);
        if (!button.hasMatch())
            return false;
        form.addQueryItem(button.captured(1), button.captured(2));
        HttpRequest r;
        r.url = QUrl(baseUrl + action.captured(1));
        r.method = "POST";
        r.headerName = "Content-Type";
        r.headerValue = "application/x-www-form-urlencoded";
        r.body = form.toString(QUrl::FullyEncoded).toUtf8();
        const HttpResponse response = HttpClient::send(r);
        return response.completed() && response.status == 200;
    }

private:
    QTemporaryDir mStorage;
    std::unique_ptr<HttpTestProcess> mProcess;
};

// A page loader that loads for real: it fetches each address it is given over HTTP, the way the
// web view would, and keeps the address and the page.
class FetchingPageLoader : public WebPageLoader {
public:
    void loadUrl(const QUrl &url) override
    {
        urls.append(url);
        const HttpResponse response = FlickrTestService::get(url);
        lastStatus = response.status;
        lastPage = response.body;
    }
    QList<QUrl> urls;
    long lastStatus = 0;
    QByteArray lastPage;
};

// The system browser as the user drives it: it loads the address it is given, presses the page's
// approve button and follows the service's redirect to wherever it leads (the application's
// loopback callback), as a browser does. It runs on its own, so that the caller may wait.
class ScriptedBrowser {
public:
    ~ScriptedBrowser()
    {
        for (QProcess *p : processes) {
            p->waitForFinished(10000);
            delete p;
        }
    }
    void open(const QUrl &url)
    {
        urls.append(url);
        auto *p = new QProcess;
        p->start("python3", {"-c", R"PY(
import re, sys, urllib.parse, urllib.request
address = sys.argv[1]
page = urllib.request.urlopen(address, timeout=10).read().decode()
form = re.search(r'<form method="post" action="([^"]+)"', page)
if not form:
    sys.exit("no form")
fields = dict(re.findall(r'<input type="hidden" name="([^"]+)" value="([^"]*)">', page))
fields.update(re.findall(r'<button type="submit" id="approve" name="([^"]+)" value="([^"]*)"', page))
with urllib.request.urlopen(urllib.parse.urljoin(address, form.group(1)),
                            data=urllib.parse.urlencode(fields).encode(), timeout=10) as last:
    print(last.geturl())
    print(last.read().decode())
)PY", url.toString(QUrl::FullyEncoded)});
        processes.append(p);
    }
    // What the last page opened showed, once the browser is done.
    QString lastOutput()
    {
        if (processes.isEmpty())
            return {};
        processes.last()->waitForFinished(10000);
        return QString::fromUtf8(processes.last()->readAllStandardOutput());
    }
    QList<QUrl> urls;
    QList<QProcess *> processes;
};
