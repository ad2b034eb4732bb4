// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QString>

// "Show in Folder": asks the desktop's file manager, over its D-Bus interface
// (org.freedesktop.FileManager1), to open the file's folder with the file selected; where no
// file manager answers there, the folder is opened as a URL instead.
class FileManagerLink {
public:
    static constexpr const char *kService = "org.freedesktop.FileManager1";
    static constexpr const char *kPath = "/org/freedesktop/FileManager1";

    // True when a file manager on `bus` took the request.
    static bool showItem(const QString &path, const QDBusConnection &bus);
    // The file manager on the session bus, or the folder opened; false when neither could be.
    static bool show(const QString &path);
};
