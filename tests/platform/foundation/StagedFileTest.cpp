// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A temporary file that a killed program left goes; one still being written, the files in their
// places and other hidden files stay.
TEST(StagedFileTest, OnlyAbandonedTemporaryFilesAreRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("mesh_data.dat")), "kept"));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral(".mesh_data.dat.Ab12Cd")), "abandoned"));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral(".Goopix 2027-01-02 10.00.00.png.x9Y8z7")), "abandoned"));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral(".hidden")), "the user's"));
    StagedFile living(dir.filePath(QStringLiteral("kept_photo.dat")));
    QString error;
    ASSERT_TRUE(living.stage("being written", &error)) << error.toStdString();

    EXPECT_EQ(StagedFile::removeAbandoned(folder), 2);
    const QStringList left = entries(folder);
    EXPECT_EQ(left.size(), 3) << left.join(' ').toStdString();
    EXPECT_TRUE(left.contains(QStringLiteral("mesh_data.dat")));
    EXPECT_TRUE(left.contains(QStringLiteral(".hidden")));
    ASSERT_TRUE(living.commit(&error)) << error.toStdString();
    EXPECT_EQ(contentOf(dir.filePath(QStringLiteral("kept_photo.dat"))), QByteArray("being written"));
    EXPECT_EQ(StagedFile::removeAbandoned(folder), 0);

    // In a folder the user shares, only ours go: a hidden file of theirs that looks like one stays.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral(".holiday.backup")), "the user's"));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral(".Goopix 2027-01-02 10.00.00.png.Q1w2E3")), "abandoned"));
    EXPECT_EQ(StagedFile::removeAbandoned(folder, QStringLiteral("Goopix ")), 1);
    EXPECT_EQ(contentOf(dir.filePath(QStringLiteral(".holiday.backup"))), QByteArray("the user's"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral(".Goopix 2027-01-02 10.00.00.png.Q1w2E3"))));
}

// A new name is taken only where nothing is: the file there stays, and the staged one can go to
// another name.
TEST(StagedFileTest, CommitAsNewNeverReplaces)
{
    QTemporaryDir dir;
    const QString taken = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(writeFile(taken, "first"));
    StagedFile file(taken, false);
    QString error;
    ASSERT_TRUE(file.stage("second", &error));
    bool isTaken = false;
    EXPECT_FALSE(file.commitAsNew(taken, &isTaken, &error));
    EXPECT_TRUE(isTaken);
    EXPECT_EQ(contentOf(taken), QByteArray("first"));
    const QString other = dir.filePath(QStringLiteral("a (2).png"));
    ASSERT_TRUE(file.commitAsNew(other, &isTaken, &error)) << error.toStdString();
    EXPECT_EQ(contentOf(other), QByteArray("second"));
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("a (2).png"), QStringLiteral("a.png")}));
}

} // namespace
