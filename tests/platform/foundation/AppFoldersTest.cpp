// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Sets the XDG variables and HOME for one test and puts them back after it.
class AppFoldersTest : public ::testing::Test {
protected:
    // The old values are saved before anything is changed, because TearDown puts back just what
    // mSaved and mSavedFile hold. HOME then points into the temporary folder and the three XDG
    // variables are unset, so a test starts from the defaults under HOME.
    void SetUp() override
    {
        ASSERT_TRUE(mRoot.isValid());
        for (const char *name : kNames) {
            // qgetenv gives an empty array both for an unset variable and for one set to nothing,
            // so wasSet keeps the two cases apart.
            mSaved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        }
        qputenv("HOME", QFile::encodeName(mRoot.path()));
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
            qunsetenv(name);
        }
        mSavedFile = UserDefaults::file();
        UserDefaults::setFile(QString());
    }
    void TearDown() override
    {
        for (const auto &saved : mSaved) {
            // A variable that was unset before is removed again, not left behind as a set but
            // empty one.
            saved.wasSet ? qputenv(saved.name, saved.value) : qunsetenv(saved.name);
        }
        UserDefaults::setFile(mSavedFile);
    }

    QString under(const char *relative) const { return QDir(mRoot.path()).filePath(QString::fromLatin1(relative)); }

    QTemporaryDir mRoot;

private:
    // SetUp saves these and TearDown restores them, so a variable that a test changes must be
    // listed here or the change leaks into later tests.
    static constexpr const char *kNames[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"};
    struct Saved {
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> mSaved;
    QString mSavedFile;
};

TEST_F(AppFoldersTest, EachFolderIsGoopixUnderItsBaseDirectory)
{
    EXPECT_EQ(AppFolders::data(), under(".local/share/goopix"));
    EXPECT_EQ(AppFolders::config(), under(".config/goopix"));
    EXPECT_EQ(AppFolders::state(), under(".local/state/goopix"));
    EXPECT_EQ(AppFolders::settingsFile(), under(".config/goopix/goopix.conf"));
    EXPECT_EQ(AppFolders::stateFile(), under(".local/state/goopix/state.conf"));

    qputenv("XDG_DATA_HOME", QFile::encodeName(under("d")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(under("c")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(under("s")));
    EXPECT_EQ(AppFolders::data(), under("d/goopix"));
    EXPECT_EQ(AppFolders::config(), under("c/goopix"));
    EXPECT_EQ(AppFolders::state(), under("s/goopix"));

    // A relative base is invalid and ignored, as the XDG base directory rules say.
    qputenv("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(AppFolders::state(), under(".local/state/goopix"));
}

TEST_F(AppFoldersTest, PreferencesAndStateGoToTheirOwnFilesUnlessOneFileIsNamed)
{
    UserDefaults::open()->setValue(QStringLiteral("shake_sensitivity"), 0.5);
    UserDefaults::openState()->setValue(QStringLiteral("recent_files"), QStringList{QStringLiteral("/a.jpg")});
    // A separate QSettings on the path itself shows which file the key landed in; asking
    // UserDefaults would show just that the key can be found again.
    EXPECT_TRUE(QSettings(AppFolders::settingsFile(), QSettings::IniFormat).contains(QStringLiteral("shake_sensitivity")));
    EXPECT_FALSE(QSettings(AppFolders::settingsFile(), QSettings::IniFormat).contains(QStringLiteral("recent_files")));
    EXPECT_TRUE(QSettings(AppFolders::stateFile(), QSettings::IniFormat).contains(QStringLiteral("recent_files")));

    const QString one = under("run.ini");
    UserDefaults::setFile(one);
    UserDefaults::open()->setValue(QStringLiteral("move_scale"), true);
    UserDefaults::openState()->setValue(QStringLiteral("last_folder"), QStringLiteral("/photos"));
    const QSettings named(one, QSettings::IniFormat);
    EXPECT_TRUE(named.contains(QStringLiteral("move_scale")));
    EXPECT_TRUE(named.contains(QStringLiteral("last_folder")));
    // The state file already holds recent_files from the first half, so the check looks for
    // last_folder, which was set after the single file was named.
    EXPECT_FALSE(QSettings(AppFolders::stateFile(), QSettings::IniFormat).contains(QStringLiteral("last_folder")));
}

} // namespace
