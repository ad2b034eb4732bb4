// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/PluginLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPluginLoader>
#include <QThread>

namespace {

QString pluginFile(const QString &name)
{
    // A bare name: nothing can point it at a file outside the plugin folders.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/'))) {
        return {};
    }
    for (const QString &folder : PluginLoader::searchPath()) {
        const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".so");
        if (QFileInfo(file).isFile()) {
            return file;
        }
    }
    return {};
}

} // namespace

QStringList PluginLoader::searchPath()
{
    QStringList folders;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString programFolder = QFileInfo(program).absolutePath();
    folders << QDir::cleanPath(programFolder + QStringLiteral("/" GOOPIX_PLUGIN_DIR_FROM_BINARY));
    // A program of the build (the app, a test, a benchmark) takes the build's plugins, never an
    // installed program: the build folder may not even exist where it is installed.
    const QString build = QFileInfo(QStringLiteral(GOOPIX_BUILD_DIR)).canonicalFilePath();
    if (!build.isEmpty() && program.startsWith(build + QLatin1Char('/'))) {
        folders.prepend(QStringLiteral(GOOPIX_PLUGIN_BUILD_DIR));
    }
    return folders;
}

QObject *PluginLoader::instance(const QString &name, QString *error)
{
    static QMutex mutex;
    static QHash<QString, QObject *> loaded;
    QMutexLocker lock(&mutex);
    if (QObject *root = loaded.value(name)) {
        return root;
    }
    const QString file = pluginFile(name);
    if (file.isEmpty()) {
        *error = QCoreApplication::translate("PluginLoader", "The Goopix component %1 is not installed (looked in %2).")
                     .arg(name, searchPath().join(QStringLiteral(", ")));
        return nullptr;
    }
    // Kept loaded for the whole run: objects the plugin made may live until the end.
    QPluginLoader loader(file);
    QObject *root = loader.instance();
    if (!root) {
        *error = QCoreApplication::translate("PluginLoader", "The Goopix component in %1 could not be loaded: %2")
                     .arg(file, loader.errorString());
        return nullptr;
    }
    // The root object only makes things; it belongs with the application, not with a worker
    // thread that happened to ask first and may end.
    if (QCoreApplication::instance() && root->thread() != QCoreApplication::instance()->thread()) {
        root->moveToThread(QCoreApplication::instance()->thread());
    }
    loaded.insert(name, root);
    return root;
}
