// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/sharing/ServiceSettings.h"

#include <QString>
#include <QUrl>

#include <QStringList>

#include <functional>
#include <map>
#include <optional>

// The service's current sign-in (OAuth 1.0a): temporary credentials with a loopback callback, the
// user's approval in the system browser, and their exchange for the access token and its secret.
//
// run() blocks on the thread it is called on, whose event loop takes the browser's redirect.
class OAuth1Authorisation {
public:
    struct Credentials {
        QString token;
        QString secret;
    };
    enum class Outcome {
        Authorised,
        // The service gave no temporary credentials (or no callback could be had): nothing was shown.
        NoRequestToken,
        // The user did not come back in time, or the exchange was refused.
        NotAuthorised,
    };

    // openInBrowser shows the service's approval page; it is called once, on run()'s thread.
    OAuth1Authorisation(ServiceSettings settings, std::function<void(const QUrl &)> openInBrowser);

    // Waits at most waitMs for the browser's return; `cancelled` ends the wait early.
    Outcome run(int waitMs, const std::function<bool()> &cancelled = {});
    const std::optional<Credentials> &credentials() const { return mCredentials; }

    // The form-encoded pairs of a reply, or none when a wanted one is missing or empty.
    static std::optional<std::map<QString, QString>> formFields(const QByteArray &body, const QStringList &wanted);

private:
    ServiceSettings mSettings;
    std::function<void(const QUrl &)> mOpenInBrowser;
    std::optional<Credentials> mCredentials;
};
