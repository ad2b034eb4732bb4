// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/UserDefaults.h"

namespace {
QString &settingsFile()
{
    static QString path;
    return path;
}
} // namespace

// The path is looked up on each call, so setFile affects only settings opened afterwards; a
// QSettings already handed out keeps its own store.
std::unique_ptr<QSettings> UserDefaults::open()
{
    if (!settingsFile().isEmpty()) {
        return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
    }
    return std::make_unique<QSettings>();
}

void UserDefaults::setFile(const QString &path) { settingsFile() = path; }

QString UserDefaults::file() { return settingsFile(); }
