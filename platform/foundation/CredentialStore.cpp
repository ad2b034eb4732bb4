// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/CredentialStore.h"

#include "platform/foundation/NetworkPlugin.h"
#include "platform/foundation/PluginLoader.h"

#include <QCoreApplication>
#include <QHash>

#include <memory>
#include <mutex>

namespace {

// Texts whose write to the keyring failed in this run, by service and key.
std::mutex memoryMutex;
// Callers hold memoryMutex for as long as they use the returned reference.
QHash<QString, QString> &memoryCopies()
{
    static QHash<QString, QString> copies;
    return copies;
}

// The NUL between the parts keeps pairs apart: "ab" with "c" and "a" with "bc" would otherwise
// both give "abc".
QString memoryKey(const QString &service, const QString &key) { return service + QChar(0) + key; }

KeyringReply callKeyring(NetworkPlugin::KeyringCall call, const QString &service, const QString &key,
                         const QString &text, int timeoutMilliseconds)
{
    KeyringReply reply;
    // When the plugin cannot be had, the reply goes back with the loader's reason in errorString.
    NetworkPlugin *network = PluginLoader::instance<NetworkPlugin>(QString::fromLatin1(NetworkPlugin::kName), &reply.errorString);
    return network ? network->keyring(call, service, key, text, timeoutMilliseconds) : reply;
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
        // The memory copy is looked up first because it is newer than the keyring's text: the
        // write meant to replace that one failed. The lock ends with this block, so a slow keyring
        // does not hold up other threads.
        std::lock_guard lock(memoryMutex);
        const auto found = memoryCopies().constFind(memoryKey(mService, key));
        if (found != memoryCopies().constEnd())
            return *found;
    }
    const KeyringReply result = callKeyring(NetworkPlugin::KeyringCall::Read, mService, key, QString(), mTimeoutMilliseconds);
    if (result.finished && result.succeeded) {
        mLastError.clear();
        return result.text;
    }
    mLastError = result.errorString;
    return std::nullopt;
}

bool CredentialStore::write(const QString &key, const QString &text)
{
    const KeyringReply result = callKeyring(NetworkPlugin::KeyringCall::Write, mService, key, text, mTimeoutMilliseconds);
    std::lock_guard lock(memoryMutex);
    if (result.finished && result.succeeded) {
        mLastError.clear();
        // An older memory copy has to go now, or read() would keep returning it instead of the
        // text just stored.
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
        // The memory copy goes whatever the keyring answers, so read() cannot bring it back after
        // a failed removal.
        std::lock_guard lock(memoryMutex);
        memoryCopies().remove(memoryKey(mService, key));
    }
    const KeyringReply result = callKeyring(NetworkPlugin::KeyringCall::Remove, mService, key, QString(), mTimeoutMilliseconds);
    // A missing entry counts as removed: a text whose write failed may have lived in memory only.
    if (result.finished && (result.succeeded || result.notFound)) {
        mLastError.clear();
        return true;
    }
    mLastError = result.errorString;
    return false;
}
