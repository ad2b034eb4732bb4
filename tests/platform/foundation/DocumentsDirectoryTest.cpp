// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentsDirectory.h"

#include "platform/foundation/AppFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Leaves no override and the environment variable as it found them.
class DocumentsDirectoryTest : public ::testing::Test {
protected:
    // Clears both the variable and the override after saving them, so a test starts from the
    // default folder whatever the shell or an earlier test had set.
    void SetUp() override
    {
        mSavedEnvironment = qgetenv(DocumentsDirectory::kEnvironmentVariable);
        // qgetenv() gives an empty array for an unset variable and for one set to nothing; this
        // flag tells them apart, so TearDown can unset or restore.
        mHadEnvironment = qEnvironmentVariableIsSet(DocumentsDirectory::kEnvironmentVariable);
        qunsetenv(DocumentsDirectory::kEnvironmentVariable);
        mSavedOverride = DocumentsDirectory::overridePath();
        DocumentsDirectory::setOverride(QString());
        ASSERT_TRUE(mTemp.isValid());
    }
    void TearDown() override
    {
        DocumentsDirectory::setOverride(mSavedOverride);
        if (mHadEnvironment) {
            qputenv(DocumentsDirectory::kEnvironmentVariable, mSavedEnvironment);
        } else {
            qunsetenv(DocumentsDirectory::kEnvironmentVariable);
        }
        // Switched off here because the tests that turn test mode on leave it on.
        QStandardPaths::setTestModeEnabled(false);
    }

    QTemporaryDir mTemp;

private:
    QByteArray mSavedEnvironment;
    bool mHadEnvironment = false;
    QString mSavedOverride;
};

// The variable stays set while the override comes and goes, so the last step shows the override
// hiding the variable without erasing it.
TEST_F(DocumentsDirectoryTest, OverrideBeatsEnvironmentBeatsTheDataFolder)
{
    // Test mode points QStandardPaths at separate test locations, away from the user's real data.
    QStandardPaths::setTestModeEnabled(true);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    ASSERT_FALSE(data.isEmpty());
    EXPECT_EQ(DocumentsDirectory::path(), QDir::cleanPath(data + QStringLiteral("/goopix")));

    qputenv(DocumentsDirectory::kEnvironmentVariable, mTemp.filePath("from-env").toUtf8());
    EXPECT_EQ(DocumentsDirectory::path(), mTemp.filePath("from-env"));

    DocumentsDirectory::setOverride(mTemp.filePath("from-option"));
    EXPECT_EQ(DocumentsDirectory::path(), mTemp.filePath("from-option"));

    DocumentsDirectory::setOverride(QString());
    EXPECT_EQ(DocumentsDirectory::path(), mTemp.filePath("from-env"));
}

// The melt's state (its undo history) is in the state folder beside the usual Documents
// directory, and in an overridden one beside its melt.
TEST_F(DocumentsDirectoryTest, TheMeltsStateGoesWhereTheDocumentsDirectoryGoes)
{
    QStandardPaths::setTestModeEnabled(true);
    EXPECT_EQ(DocumentsDirectory::statePath(), QDir::cleanPath(AppFolders::state()));
    EXPECT_NE(DocumentsDirectory::statePath(), DocumentsDirectory::path());

    qputenv(DocumentsDirectory::kEnvironmentVariable, mTemp.filePath("from-env").toUtf8());
    EXPECT_EQ(DocumentsDirectory::statePath(), mTemp.filePath("from-env"));
    DocumentsDirectory::setOverride(mTemp.filePath("a/from-option"));
    EXPECT_EQ(DocumentsDirectory::statePath(), mTemp.filePath("a/from-option"));
    EXPECT_EQ(DocumentsDirectory::createState(), mTemp.filePath("a/from-option"));
    // Checks the parent "a", which createState() had to make on the way to the leaf. None of the
    // three masked bits may be set: mode 0700 passes, 0755 fails.
    EXPECT_EQ(QFileInfo(mTemp.filePath("a")).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
}

TEST_F(DocumentsDirectoryTest, RelativeAndHomePathsBecomeAbsolute)
{
    // The ".." is folded before the current directory is put in front: "melts/../melts2" becomes
    // "melts2".
    DocumentsDirectory::setOverride(QStringLiteral("melts/../melts2"));
    EXPECT_EQ(DocumentsDirectory::path(), QDir::current().absoluteFilePath(QStringLiteral("melts2")));
    DocumentsDirectory::setOverride(QStringLiteral("~/goopix-docs"));
    EXPECT_EQ(DocumentsDirectory::path(), QDir::homePath() + QStringLiteral("/goopix-docs"));
}

TEST_F(DocumentsDirectoryTest, CreateMakesTheFolderWithItsParents)
{
    const QString target = mTemp.filePath("a/b/Documents");
    DocumentsDirectory::setOverride(target);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(DocumentsDirectory::create(), target);
    EXPECT_TRUE(QFileInfo(target).isDir());
    // A second call finds the folder there and must still return its path, not fail.
    EXPECT_EQ(DocumentsDirectory::create(), target);
}

TEST_F(DocumentsDirectoryTest, CreateGivesNothingWhereNoFolderCanBe)
{
    // Opening for writing creates the file, so its name is taken by something that is not a
    // folder.
    QFile blocker(mTemp.filePath("plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DocumentsDirectory::setOverride(mTemp.filePath("plain-file"));
    EXPECT_TRUE(DocumentsDirectory::create().isEmpty());
    // Here the parent is the plain file, so the folder below it cannot be made either.
    DocumentsDirectory::setOverride(mTemp.filePath("plain-file/below"));
    EXPECT_TRUE(DocumentsDirectory::create().isEmpty());
}

TEST_F(DocumentsDirectoryTest, FilePathTakesPlainNamesOnly)
{
    EXPECT_EQ(DocumentsDirectory::filePath(QStringLiteral("/d"), QStringLiteral("mesh_data.dat")), QStringLiteral("/d/mesh_data.dat"));
    // Each entry is empty, a dot name, has a separator of either kind, or holds a zero character.
    // The length 3 keeps that zero inside the string; without it fromUtf16() would stop there and
    // give "a", a plain name.
    for (const QString &bad : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../x"),
                               QStringLiteral("a/b"), QStringLiteral("/etc/passwd"), QStringLiteral("a\\b"),
                               QString::fromUtf16(u"a\0b", 3)}) {
        EXPECT_TRUE(DocumentsDirectory::filePath(QStringLiteral("/d"), bad).isEmpty()) << bad.toStdString();
    }
    // An acceptable name does not help when the folder is empty.
    EXPECT_TRUE(DocumentsDirectory::filePath(QString(), QStringLiteral("x")).isEmpty());
}

} // namespace
