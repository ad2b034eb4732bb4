// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/CredentialStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>
#include <mutex>

namespace {

// Texts whose write to the keyring failed in this run, by service and key.
std::mutex memoryMutex;
QHash<QString, QString> &memoryCopies()
{
    static QHash<QString, QString> copies;
    return copies;
}

QString memoryKey(const QString &service, const QString &key) { return service + QChar(0) + key; }

struct JobResult {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString;
    QString text;
};

// Runs a job and waits for it on a local event loop. The job deletes itself when it finishes,
// also after a time-out, when nobody listens any more.
JobResult runJob(QKeychain::Job *job, int timeoutMilliseconds)
{
    auto result = std::make_shared<JobResult>();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [result, &loop](QKeychain::Job *finishedJob) {
        result->finished = true;
        result->error = finishedJob->error();
        result->errorString = finishedJob->errorString();
        if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(finishedJob))
            result->text = reader->textData();
        loop.quit();
    });
    QTimer::singleShot(timeoutMilliseconds, &loop, &QEventLoop::quit);
    job->start();
    if (!result->finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!result->finished)
        result->errorString = QStringLiteral("the keyring did not answer in time");
    return *result;
}

} // namespace

CredentialStore::CredentialStore(QString service, int timeoutMilliseconds)
    : mService(service.isEmpty() ? QCoreApplication::applicationName() : std::move(service))
    , mTimeoutMilliseconds(timeoutMilliseconds)
{
    if (mService.isEmpty())
        mService = QStringLiteral("goopix");
}

std::optional<QString> CredentialStore::read(const QString &key)
{
    {
        std::lock_guard lock(memoryMutex);
        const auto found = memoryCopies().constFind(memoryKey(mService, key));
        if (found != memoryCopies().constEnd())
            return *found;
    }
    auto *job = new QKeychain::ReadPasswordJob(mService);
    job->setKey(key);
    const JobResult result = runJob(job, mTimeoutMilliseconds);
    if (result.finished && result.error == QKeychain::NoError) {
        mLastError.clear();
        return result.text;
    }
    mLastError = result.errorString;
    return std::nullopt;
}

bool CredentialStore::write(const QString &key, const QString &text)
{
    auto *job = new QKeychain::WritePasswordJob(mService);
    job->setKey(key);
    job->setTextData(text);
    const JobResult result = runJob(job, mTimeoutMilliseconds);
    std::lock_guard lock(memoryMutex);
    if (result.finished && result.error == QKeychain::NoError) {
        mLastError.clear();
        memoryCopies().remove(memoryKey(mService, key));
        return true;
    }
    mLastError = result.errorString;
    memoryCopies().insert(memoryKey(mService, key), text);
    return false;
}

bool CredentialStore::remove(const QString &key)
{
    {
        std::lock_guard lock(memoryMutex);
        memoryCopies().remove(memoryKey(mService, key));
    }
    auto *job = new QKeychain::DeletePasswordJob(mService);
    job->setKey(key);
    const JobResult result = runJob(job, mTimeoutMilliseconds);
    if (result.finished && (result.error == QKeychain::NoError || result.error == QKeychain::EntryNotFound)) {
        mLastError.clear();
        return true;
    }
    mLastError = result.errorString;
    return false;
}
