// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

// These tests run only inside scripts/with-test-keyring.sh, which gives them a private keyring
// and private HOME and XDG folders.
inline QString keyringMode() { return qEnvironmentVariable("GOOPIX_TEST_KEYRING"); }

#define REQUIRE_KEYRING_MODE(...)                                                                  \
    do {                                                                                           \
        const QStringList wanted{__VA_ARGS__};                                                     \
        ASSERT_TRUE(wanted.contains(keyringMode()))                                                \
            << "run through scripts/with-test-keyring.sh (mode now: \""                           \
            << keyringMode().toStdString() << "\")";                                               \
    } while (false)

// The private folder that the wrapper made: HOME's parent.
inline QString privateRoot() { return QDir(qEnvironmentVariable("HOME")).absoluteFilePath(".."); }

// Files under the private folder whose bytes contain `needle`, one per line.
inline std::string filesContaining(const QByteArray &needle)
{
    QStringList found;
    QDirIterator it(privateRoot(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.size() > 64 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
            continue;
        if (file.readAll().contains(needle))
            found << file.fileName();
    }
    return found.join('\n').toStdString();
}
