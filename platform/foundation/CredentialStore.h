// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// Secrets in the desktop's protected store (Secret Service or KWallet, through QtKeychain),
// one text per key under the store's service name.
//
// When no keyring service runs, or the keyring is locked, a written text is kept in this
// process's memory only, for the rest of the run; it is never put in a plain file.
// Every call blocks until the keyring answers or the time-out passes. The keyring's replies
// arrive through the event loop of the calling thread, which must be a Qt thread or the main one.
class CredentialStore {
public:
    // An empty service name means the application's name.
    explicit CredentialStore(QString service = QString(), int timeoutMilliseconds = 10000);

    QString service() const { return mService; }

    // The text stored under the key: the one kept in memory after a failed write of this run,
    // else the keyring's. None when neither holds one; a locked or missing keyring reads as none.
    std::optional<QString> read(const QString &key);

    // True when the keyring took the text. Otherwise it is kept in memory, and false is returned.
    bool write(const QString &key, const QString &text);

    // Removes the text from the keyring and from memory. True when no entry is left behind.
    bool remove(const QString &key);

    // What the last keyring call said, for diagnostics; never contains a stored text.
    QString lastError() const { return mLastError; }

private:
    QString mService;
    int mTimeoutMilliseconds;
    QString mLastError;
};
