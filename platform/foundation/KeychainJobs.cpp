// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/KeychainJobs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// Runs a job and waits for it on a local event loop. The job deletes itself when it finishes,
// also after a time-out, when nobody listens any more.
KeyringReply runJob(QKeychain::Job *job, int timeoutMilliseconds)
{
    auto result = std::make_shared<KeyringReply>();
    job->setAutoDelete(true);
    // Without a usable keyring the job fails instead of keeping the secret in plain text.
    job->setInsecureFallback(false);
    QEventLoop loop;
    // The loop is the context of the connection, so when a time-out ends this function the
    // connection goes with it, and a late finish never calls into a loop that is gone.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [result, &loop](QKeychain::Job *finishedJob) {
        result->finished = true;
        result->succeeded = finishedJob->error() == QKeychain::NoError;
        result->notFound = finishedJob->error() == QKeychain::EntryNotFound;
        result->errorString = finishedJob->errorString();
        if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(finishedJob))
            result->text = reader->textData();
        loop.quit();
    });
    QTimer::singleShot(timeoutMilliseconds, &loop, &QEventLoop::quit);
    job->start();
    // If the job finished inside start(), its quit() came before the loop ran and had no effect;
    // entering the loop then would wait for the whole time-out. User input is held back while it
    // runs.
    if (!result->finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!result->finished)
        result->errorString = QCoreApplication::translate("KeychainJobs", "the keyring did not answer in time");
    return *result;
}

} // namespace

// Jobs are made with new because runJob() has them delete themselves. Only Write uses `text`, and
// only Read fills in the reply's text.
KeyringReply KeychainJobs::run(NetworkPlugin::KeyringCall call, const QString &service, const QString &key,
                               const QString &text, int timeoutMilliseconds)
{
    switch (call) {
    case NetworkPlugin::KeyringCall::Read: {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        return runJob(job, timeoutMilliseconds);
    }
    case NetworkPlugin::KeyringCall::Write: {
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(text);
        return runJob(job, timeoutMilliseconds);
    }
    case NetworkPlugin::KeyringCall::Remove: {
        auto *job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return runJob(job, timeoutMilliseconds);
    }
    }
    // Reached only by a value that is none of the three cases.
    return {};
}
