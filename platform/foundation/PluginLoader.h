// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>

// Loads Goopix's own plugins, the parts that pull in large libraries, when they are first used.
// A plugin is looked for only where Goopix put it: the install's plugin folder beside the
// program, or the build's plugin folder when the program itself runs from that build. Nothing
// from outside (no environment variable, no working folder) can make it load another file.
class PluginLoader {
public:
    // The folders looked in, in order.
    static QStringList searchPath();

    // The root object of plugin `name` (e.g. "goopix_webengine"), loaded on the first call and
    // kept for the rest of the run; null, with a plain message, when it cannot be loaded.
    static QObject *instance(const QString &name, QString *error);

    // The same, as the interface the plugin must provide.
    template <class Interface>
    static Interface *instance(const QString &name, QString *error)
    {
        QObject *root = instance(name, error);
        if (!root) {
            return nullptr;
        }
        auto *wanted = qobject_cast<Interface *>(root);
        if (!wanted) {
            *error = QCoreApplication::translate("PluginLoader",
                                                 "The plugin %1 is not the one this version of Goopix needs.")
                         .arg(name);
        }
        return wanted;
    }
};
