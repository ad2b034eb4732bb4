// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

// The source tree, for tests that read its files: GOOPIX_SOURCE_DIR (the test main sets it).
inline QString sourceDirectory()
{
    const QString configured = qEnvironmentVariable("GOOPIX_SOURCE_DIR");
    if (!configured.isEmpty()) {
        return configured;
    }
    QDir dir = QFileInfo(QStringLiteral(__FILE__)).absoluteDir();
    dir.cdUp();
    dir.cdUp();
    return dir.path();
}
