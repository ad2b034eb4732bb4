// SPDX-License-Identifier: GPL-3.0-or-later
// How long the window stops answering while the photo service authorises, against a stand-in
// service that takes 5 s over every answer.
//
//   B1  BM_AuthorisationStall  the longest gap between two turns of the event loop from the
//                              choice of the service to its page (the frob), and from the return
//                              to the answer (the token request)
//       BM_IdleLoopStall       floor: the longest gap of the same loop, idle, over as long
//
// The loop's turns are counted by a zero-time timer, which fires once per turn. Counters are in
// milliseconds. Run: build/bench/bench_authorisation (offscreen; needs python3).
#include "Classes/app/GoopixViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/NavigationBar.h"
#include "platform/web/WebView.h"
#include "ui_GoopixViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace {

constexpr double kServiceDelaySeconds = 5.0;
constexpr const char *kKey = "0123456789abcdef0123456789abcdef"; // the stand-in's, for this run only
constexpr const char *kSecret = "fedcba9876543210";

// Runs the loop until the condition holds (or the limit); returns the longest gap between turns.
double longestStallUntil(const std::function<bool()> &done, int limitMs)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    double longest = 0.0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, (now - last) / 1e6);
        last = now;
        if ((done && done()) || clock.elapsed() > limitMs) {
            loop.quit();
        }
    });
    turn.start();
    loop.exec();
    return longest;
}

bool alertSaying(GoopixViewController &screen, const char *key)
{
    for (AlertView *alert : screen.findChildren<AlertView *>()) {
        if (alert->isVisible() && alert->message() == LocalizedStrings::text(QString::fromLatin1(key))) {
            return true;
        }
    }
    return false;
}

void BM_AuthorisationStall(benchmark::State &state)
{
    QTemporaryDir storage;
    QProcess service;
    service.start(QStringLiteral("python3"),
                  {QStringLiteral(GOOPIX_SOURCE_DIR "/tools/photo_service/photo_service.py"), QStringLiteral("--delay"),
                   QString::number(kServiceDelaySeconds), QStringLiteral("--storage"), storage.path(),
                   QStringLiteral("--api-key"), QString::fromLatin1(kKey), QStringLiteral("--shared-secret"),
                   QString::fromLatin1(kSecret),
                   QStringLiteral("--lifetime"), QStringLiteral("120")});
    if (!service.waitForReadyRead(10000)) {
        state.SkipWithError("the stand-in service did not start");
        return;
    }
    const QByteArray line = service.readLine().trimmed();
    const QByteArray base = line.mid(line.indexOf("http://"));
    qputenv("GOOPIX_SERVICE_SETTINGS", (storage.path() + "/none.conf").toUtf8());
    qputenv("GOOPIX_SERVICE_API_KEY", kKey);
    qputenv("GOOPIX_SERVICE_SHARED_SECRET", kSecret);
    qputenv("GOOPIX_SERVICE_API_ADDRESS", base);
    qputenv("GOOPIX_SERVICE_WEB_ADDRESS", base);

    for (auto _ : state) {
        GoopixViewController screen;
        screen.setFixedSize(320, 460);
        screen.viewDidLoad();
        screen.show();
        QCoreApplication::processEvents();

        screen.actionSheetClickedButtonAtIndex(nullptr, 1); // the frob request
        const double toPage = longestStallUntil([&] { return alertSaying(screen, "FlickrAuthentication"); }, 30000);
        for (AlertView *alert : screen.findChildren<AlertView *>()) {
            alert->dismissWithClickedButtonIndex(0);
        }
        screen.ui().upBar->pressBack(); // the token request
        const double toAnswer = longestStallUntil([&] { return alertSaying(screen, "AuthorizationFailed"); }, 30000);
        state.counters["frob_stall_ms"] = toPage;
        state.counters["token_stall_ms"] = toAnswer;
        state.counters["longest_stall_ms"] = std::max(toPage, toAnswer);
    }
    service.terminate();
    service.waitForFinished(5000);
}
BENCHMARK(BM_AuthorisationStall)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdleLoopStall(benchmark::State &state)
{
    GoopixViewController screen;
    screen.setFixedSize(320, 460);
    screen.viewDidLoad();
    screen.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.counters["longest_stall_ms"] = longestStallUntil({}, static_cast<int>(2 * kServiceDelaySeconds * 1000));
    }
}
BENCHMARK(BM_IdleLoopStall)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:"); // never the user's keyring
    WebView::prepareApplication();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
