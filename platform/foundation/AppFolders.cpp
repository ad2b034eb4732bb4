// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/AppFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// Builds each path from a base folder that Qt or the environment names, then passes it through one
// helper that appends the program's folder name. An empty base stays empty, so it cannot turn into
// a folder at the file system's root. Nothing here creates a folder or checks that one exists.
QString inside(const QString &base)
{
    return base.isEmpty() ? QString() : QDir::cleanPath(base + QLatin1Char('/') + QLatin1String(AppFolders::kName));
}

} // namespace

QString AppFolders::data() { return inside(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)); }

QString AppFolders::config()
{
    return inside(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString AppFolders::cache() { return inside(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)); }

QString AppFolders::state()
{
    // Qt 6.4 has no state location; the XDG base directory rule, with a relative
    // value ignored as it says.
    if (QStandardPaths::isTestModeEnabled()) {
        return inside(QDir::homePath() + QStringLiteral("/.qttest/state"));
    }
    const QString fromEnvironment = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset variable reads as empty, so it also falls through to the default. For example,
    // /srv/st gives /srv/st/goopix.
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment)) {
        return inside(fromEnvironment);
    }
    return inside(QDir::homePath() + QStringLiteral("/.local/state"));
}

QString AppFolders::settingsFile() { return config() + QStringLiteral("/goopix.conf"); }

QString AppFolders::stateFile() { return state() + QStringLiteral("/state.conf"); }
