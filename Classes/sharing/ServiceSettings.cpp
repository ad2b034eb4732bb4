// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/sharing/ServiceSettings.h"

#include "platform/foundation/KeyValueFile.h"

#include <QStandardPaths>
#include <QtDebug>

namespace {

// Each row of this table ties a file key and an environment variable to the ServiceSettings member
// they fill. fromFile() looks rows up by key and load() then walks them by variable, so a new
// setting needs a field and a row, and both sources pick it up.
struct Entry {
    const char *key;
    const char *environment;
    QString ServiceSettings::*field;
};

const Entry kEntries[] = {
    {"service_api_key", "GOOPIX_SERVICE_API_KEY", &ServiceSettings::apiKey},
    {"service_shared_secret", "GOOPIX_SERVICE_SHARED_SECRET", &ServiceSettings::sharedSecret},
    {"service_api_address", "GOOPIX_SERVICE_API_ADDRESS", &ServiceSettings::apiAddress},
    {"service_web_address", "GOOPIX_SERVICE_WEB_ADDRESS", &ServiceSettings::webAddress},
    {"product_site_address", "GOOPIX_PRODUCT_SITE_ADDRESS", &ServiceSettings::productSiteAddress},
    {"service_auth_flow", "GOOPIX_SERVICE_AUTH_FLOW", &ServiceSettings::authFlow},
};

// Addresses are joined with paths that begin with "/", so a trailing slash would double it.
void trimAddresses(ServiceSettings &settings)
{
    for (QString *address : {&settings.apiAddress, &settings.webAddress}) {
        *address = address->trimmed();
        // Strips repeated slashes too: "host//" ends as "host", and a lone "/" ends empty, which
        // isComplete() counts as not set. productSiteAddress is not in this loop and keeps its
        // slash.
        while (address->endsWith(QLatin1Char('/')))
            address->chop(1);
    }
    settings.apiKey = settings.apiKey.trimmed();
    settings.sharedSecret = settings.sharedSecret.trimmed();
    settings.productSiteAddress = settings.productSiteAddress.trimmed();
    // Lower case lets "OAuth1" pass the exact comparison in usesOAuth1().
    settings.authFlow = settings.authFlow.trimmed().toLower();
}

} // namespace

QString ServiceSettings::settingsFilePath()
{
    // A variable that is set but empty falls through to the default path, unlike the overrides in
    // load().
    const QString named = qEnvironmentVariable("GOOPIX_SERVICE_SETTINGS");
    if (!named.isEmpty())
        return named;
    // GenericConfigLocation is $XDG_CONFIG_HOME, or ~/.config when that is unset.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/goopix/service.conf");
}

ServiceSettings ServiceSettings::fromFile(const QString &path)
{
    ServiceSettings settings;
    if (path.isEmpty())
        return settings;
    QStringList problems;
    QString error;
    bool missing = false;
    const auto lines = KeyValueFile::read(path, &problems, &error, &missing);
    if (!lines) {
        // No file is no settings; a file that is there but cannot be read is worth a word.
        if (!missing)
            qWarning("goopix: the service settings are not read: %s", qPrintable(error));
        return settings;
    }
    for (const QString &problem : problems)
        qWarning("goopix: %s: %s", qPrintable(path), qPrintable(problem));
    // Lines are applied in order, so when a key is repeated the last one wins.
    for (const KeyValueFile::Entry &line : *lines) {
        const Entry *known = nullptr;
        for (const Entry &entry : kEntries) {
            if (line.key == QLatin1String(entry.key))
                known = &entry;
        }
        // Only the key is named: a value may be the secret.
        if (!known)
            qWarning("goopix: %s: line %d: unknown key “%s”", qPrintable(path), line.line, qPrintable(line.key));
        else
            settings.*known->field = line.value;
    }
    trimAddresses(settings);
    return settings;
}

ServiceSettings ServiceSettings::load()
{
    // With no readable file this is all empty strings, so the environment alone can supply the
    // settings.
    ServiceSettings settings = fromFile(settingsFilePath());
    for (const Entry &entry : kEntries) {
        // Tests for being set, not for having text: an empty variable blanks the file's value.
        if (qEnvironmentVariableIsSet(entry.environment))
            settings.*entry.field = qEnvironmentVariable(entry.environment);
    }
    // The file's values were trimmed in fromFile(), but the overrides arrive raw; trimming twice
    // changes nothing.
    trimAddresses(settings);
    return settings;
}

bool ServiceSettings::isComplete() const
{
    // The product site and the sign-in may stay empty.
    return !apiKey.isEmpty() && !sharedSecret.isEmpty() && !apiAddress.isEmpty() && !webAddress.isEmpty();
}

bool ServiceSettings::usesOAuth1() const
{
    return authFlow == QLatin1String("oauth1");
}
