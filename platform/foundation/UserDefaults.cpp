// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AppFolders.h"

namespace {
// Built at the first call; setFile() assigns through the returned reference.
QString &settingsFile()
{
    static QString path;
    return path;
}

// A file named by setFile() wins over `path`, so open() and openState() then share one INI file.
std::unique_ptr<QSettings> openFile(const QString &path)
{
    return std::make_unique<QSettings>(settingsFile().isEmpty() ? path : settingsFile(), QSettings::IniFormat);
}
} // namespace

std::unique_ptr<QSettings> UserDefaults::open() { return openFile(AppFolders::settingsFile()); }

std::unique_ptr<QSettings> UserDefaults::openState() { return openFile(AppFolders::stateFile()); }

// Settings objects opened earlier keep their file.
void UserDefaults::setFile(const QString &path) { settingsFile() = path; }

QString UserDefaults::file() { return settingsFile(); }
