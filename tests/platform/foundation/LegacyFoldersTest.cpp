// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/LegacyFolders.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <map>

namespace {

// Yesterday's layout, as 0.1.0 left it: the melt and the kept photo under Goopix/Goopix, and one
// settings file that held the preferences and the remembered state together.
class LegacyFoldersTest : public ::testing::Test {
protected:
    // Writes the old layout to disk for each test, while the new places are only named: a test
    // that needs something there has to put it there.
    void SetUp() override
    {
        ASSERT_TRUE(mRoot.isValid());
        // The fields are data folder, settings file and state file. The old layout had no state
        // file of its own, so its third field is empty.
        mFrom = {path("share/Goopix/Goopix"), path("config/Goopix/Goopix.conf"), QString()};
        mTo = {path("share/goopix"), path("config/goopix/goopix.conf"), path("state/goopix/state.conf")};
        ASSERT_TRUE(QDir().mkpath(mFrom.dataFolder));
        for (const auto &[name, bytes] : mFiles) {
            write(QDir(mFrom.dataFolder).filePath(name), bytes);
        }
        QSettings old(mFrom.settingsFile, QSettings::IniFormat);
        for (const auto &[key, value] : mSettings) {
            old.setValue(key, value);
        }
        // Writes the file out now, so that status() can report a failed write here and not as a
        // puzzling failure of the move.
        old.sync();
        ASSERT_EQ(old.status(), QSettings::NoError);
    }

    QString path(const char *relative) const { return mRoot.filePath(QString::fromLatin1(relative)); }

    // Replaces what the file held. The ASSERT macros return from this function only, so after a
    // failure the calling test is marked failed but runs on.
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    // The "(missing)" text tells a file that cannot be opened from an empty one, and shows up
    // readably in a failed comparison.
    static QByteArray read(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
    }

    // A new folder for each test, removed with its contents when the fixture goes; all paths of
    // both layouts lie in it.
    QTemporaryDir mRoot;
    LegacyFolders::Layout mFrom;
    LegacyFolders::Layout mTo;
    // Short and long contents, with bytes that are not text. The photo's length of 10 is 3 marker
    // bytes, 6 characters and the literal's closing zero, so a copy that stopped at a zero byte
    // would differ.
    const std::map<QString, QByteArray> mFiles{
        {QStringLiteral("mesh_data.dat"), QByteArray("bplist00 mesh")},
        {QStringLiteral("temp_meltingData.dat"), QByteArray(70000, '\x7f')},
        {QStringLiteral("kept_photo.dat"), QByteArray("\xff\xd8\xff photo", 10)},
        {QStringLiteral("kept_photo.plist"), QByteArray("bplist00 recipe")},
        {QStringLiteral("flickrData.dat"), QByteArray("old token")},
    };
    // A mix of preferences and remembered state with different value types, among them a list and
    // bytes with a zero inside. stateKeys() decides which of the two new files each key belongs
    // in.
    const std::map<QString, QVariant> mSettings{
        {QStringLiteral("shake_sensitivity"), 0.4},
        {QStringLiteral("move_scale"), true},
        {QStringLiteral("tut_image"), true},
        {QStringLiteral("export_quality"), 80},
        {QStringLiteral("recent_files"), QStringList{QStringLiteral("/photos/a.jpg"), QStringLiteral("/melts/b.goopix")}},
        {QStringLiteral("last_folder"), QStringLiteral("/photos")},
        {QStringLiteral("export_folder"), QStringLiteral("/exports")},
        {QStringLiteral("window_geometry"), QByteArray("\x01\xd9\xd0\xcb\x00\x03", 6)},
    };
};

// Compares every file and key with the tables SetUp wrote from, so an entry added to those tables
// is checked here too.
TEST_F(LegacyFoldersTest, EveryFileAndKeyMovesOnceAndTheOldPlacesGo)
{
    QStringList problems;
    ASSERT_TRUE(LegacyFolders::move(mFrom, mTo, &problems)) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems.isEmpty());
    for (const auto &[name, bytes] : mFiles) {
        EXPECT_EQ(read(QDir(mTo.dataFolder).filePath(name)), bytes) << name.toStdString();
    }
    // Neither the group nor others may read the new data folder; the empty Permissions() means
    // that none of the masked bits is set.
    EXPECT_EQ(QFileInfo(mTo.dataFolder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    QSettings settings(mTo.settingsFile, QSettings::IniFormat);
    QSettings state(mTo.stateFile, QSettings::IniFormat);
    for (const auto &[key, value] : mSettings) {
        // Each key must be in exactly one file: with its value in the one stateKeys() picks, and
        // absent from the other.
        const bool isState = LegacyFolders::stateKeys().contains(key);
        EXPECT_EQ((isState ? state : settings).value(key), value) << key.toStdString();
        EXPECT_FALSE((isState ? settings : state).contains(key)) << key.toStdString();
    }
    // Both old folders are gone with their emptied parents.
    EXPECT_FALSE(QFileInfo::exists(path("share/Goopix")));
    EXPECT_FALSE(QFileInfo::exists(path("config/Goopix")));

    // A second start finds nothing to move and changes nothing.
    settings.setValue(QStringLiteral("shake_sensitivity"), 0.9);
    // The changed value has to be in the file before the second move, so that bringing back the
    // old 0.4 over 0.9 would show.
    settings.sync();
    ASSERT_TRUE(LegacyFolders::move(mFrom, mTo, &problems));
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(QSettings(mTo.settingsFile, QSettings::IniFormat).value(QStringLiteral("shake_sensitivity")), 0.9);
}

// One file and one key are present in both layouts with different contents; each has to be
// reported while the rest still moves.
TEST_F(LegacyFoldersTest, WhatTheNewPlacesHoldAlreadyIsNeitherOverwrittenNorLost)
{
    ASSERT_TRUE(QDir().mkpath(mTo.dataFolder));
    write(QDir(mTo.dataFolder).filePath(QStringLiteral("mesh_data.dat")), "newer mesh");
    {
        // The block destroys the QSettings at its end, which writes the value to disk before
        // move() runs.
        QSettings settings(mTo.settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("shake_sensitivity"), 0.7);
    }
    QStringList problems;
    // False means that something was left behind, not that nothing moved.
    EXPECT_FALSE(LegacyFolders::move(mFrom, mTo, &problems));
    // One entry for mesh_data.dat and one for shake_sensitivity.
    EXPECT_EQ(problems.size(), 2) << problems.join('\n').toStdString();

    // The clash stays on both sides, everything else moved.
    EXPECT_EQ(read(QDir(mTo.dataFolder).filePath(QStringLiteral("mesh_data.dat"))), QByteArray("newer mesh"));
    EXPECT_EQ(read(QDir(mFrom.dataFolder).filePath(QStringLiteral("mesh_data.dat"))), QByteArray("bplist00 mesh"));
    EXPECT_EQ(read(QDir(mTo.dataFolder).filePath(QStringLiteral("kept_photo.dat"))), mFiles.at(QStringLiteral("kept_photo.dat")));
    // The old folder is kept for the one file that clashed, and holds nothing else.
    EXPECT_EQ(QDir(mFrom.dataFolder).entryList(QDir::Files), QStringList{QStringLiteral("mesh_data.dat")});
    QSettings settings(mTo.settingsFile, QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("shake_sensitivity")), 0.7);
    // A key without a clash moves even though another key in the same file could not.
    EXPECT_EQ(settings.value(QStringLiteral("export_quality")), 80);
    // The old settings file is kept while one of its values is not in the new ones.
    EXPECT_EQ(QSettings(mFrom.settingsFile, QSettings::IniFormat).value(QStringLiteral("shake_sensitivity")), 0.4);
}

// Yesterday's layout of 0.2.0: its preferences file held the animation export's last folder
// and choices among the preferences.
TEST_F(LegacyFoldersTest, TheStateThatTheLastVersionKeptAmongThePreferencesMovesOnce)
{
    // State keys of two kinds, text and a number, written into the preferences file below.
    const std::map<QString, QVariant> remembered{
        {QStringLiteral("animation_export_folder"), QStringLiteral("/exports/wobbles")},
        {QStringLiteral("animation_export_format"), QStringLiteral("gif")},
        {QStringLiteral("animation_export_sizing"), QStringLiteral("width")},
        {QStringLiteral("animation_export_width"), 480},
    };
    {
        QSettings settings(mTo.settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("shake_sensitivity"), 0.6);
        for (const auto &[key, value] : remembered) {
            settings.setValue(key, value);
        }
        QSettings state(mTo.stateFile, QSettings::IniFormat);
        // The state file already holds an entry of its own, so the check below can show that the
        // moved keys are added to it and do not replace it.
        state.setValue(QStringLiteral("recent_files"), QStringList{QStringLiteral("/photos/c.jpg")});
    }
    QStringList problems;
    ASSERT_TRUE(LegacyFolders::moveStateKeys(mTo.settingsFile, mTo.stateFile, &problems))
        << problems.join('\n').toStdString();
    EXPECT_TRUE(problems.isEmpty());
    {
        // Both objects live in this block only, so they are gone before the raw bytes of the files
        // are read for comparison.
        QSettings settings(mTo.settingsFile, QSettings::IniFormat);
        QSettings state(mTo.stateFile, QSettings::IniFormat);
        for (const auto &[key, value] : remembered) {
            EXPECT_EQ(state.value(key), value) << key.toStdString();
            EXPECT_FALSE(settings.contains(key)) << key.toStdString();
        }
        EXPECT_EQ(settings.value(QStringLiteral("shake_sensitivity")), 0.6);
        EXPECT_EQ(state.value(QStringLiteral("recent_files")), QStringList{QStringLiteral("/photos/c.jpg")});
    }

    // Once moved nothing is left to move; one file named for both is left as it is.
    const QByteArray settingsBefore = read(mTo.settingsFile);
    // Comparing bytes is stricter than comparing keys: it also shows a file rewritten with the
    // same values.
    const QByteArray stateBefore = read(mTo.stateFile);
    ASSERT_TRUE(LegacyFolders::moveStateKeys(mTo.settingsFile, mTo.stateFile, &problems));
    // With one file as source and target, removing a key after copying it would lose the value.
    ASSERT_TRUE(LegacyFolders::moveStateKeys(mTo.stateFile, mTo.stateFile, &problems));
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(read(mTo.settingsFile), settingsBefore);
    EXPECT_EQ(read(mTo.stateFile), stateBefore);
}

// The two keys part ways: the format differs between the files, gif against mp4, and stays in
// both, while the width is missing from the state file and moves.
TEST_F(LegacyFoldersTest, AStateKeyTheStateFileHoldsOtherwiseStaysWhereItIs)
{
    {
        QSettings settings(mTo.settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("animation_export_format"), QStringLiteral("gif"));
        settings.setValue(QStringLiteral("animation_export_width"), 480);
        QSettings state(mTo.stateFile, QSettings::IniFormat);
        state.setValue(QStringLiteral("animation_export_format"), QStringLiteral("mp4"));
    }
    QStringList problems;
    EXPECT_FALSE(LegacyFolders::moveStateKeys(mTo.settingsFile, mTo.stateFile, &problems));
    ASSERT_EQ(problems.size(), 1);
    // The message has to name the key, so that the user can tell which value was left behind.
    EXPECT_TRUE(problems.first().contains(QStringLiteral("animation_export_format"))) << problems.first().toStdString();
    QSettings settings(mTo.settingsFile, QSettings::IniFormat);
    QSettings state(mTo.stateFile, QSettings::IniFormat);
    EXPECT_EQ(state.value(QStringLiteral("animation_export_format")), QStringLiteral("mp4"));
    EXPECT_EQ(settings.value(QStringLiteral("animation_export_format")), QStringLiteral("gif"));
    EXPECT_EQ(state.value(QStringLiteral("animation_export_width")), 480);
    EXPECT_FALSE(settings.contains(QStringLiteral("animation_export_width")));
}

// Yesterday's layout of 0.2.0 kept the undo history beside the melt; it is state.
TEST_F(LegacyFoldersTest, TheHistoryKeptBesideTheMeltMovesToTheStateFolderOnce)
{
    // SetUp creates neither folder. The test makes the data folder, and the state folder is left
    // for moveStateFiles() to create.
    const QString data = path("share/goopix");
    const QString state = path("state/goopix");
    const QString history = QStringLiteral("undo_history.dat");
    ASSERT_TRUE(QDir().mkpath(data));
    write(QDir(data).filePath(history), "bplist00 history");
    write(QDir(data).filePath(QStringLiteral("mesh_data.dat")), "bplist00 mesh");
    QStringList problems;
    // A listed file that does not exist is skipped: the result is still true and no problem is
    // added.
    ASSERT_TRUE(LegacyFolders::moveStateFiles({history, QStringLiteral("not_there.dat")}, data, state, &problems))
        << problems.join('\n').toStdString();
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(read(QDir(state).filePath(history)), QByteArray("bplist00 history"));
    EXPECT_FALSE(QFileInfo::exists(QDir(data).filePath(history)));
    // Only the files named in the list move; others in the same folder are not touched.
    EXPECT_EQ(read(QDir(data).filePath(QStringLiteral("mesh_data.dat"))), QByteArray("bplist00 mesh"))
        << "the melt stays";
    // A folder made by the move is closed to reading by the group and others, as the data folder
    // is.
    EXPECT_EQ(QFileInfo(state).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // Moved once: a history the state folder holds is never overwritten by one left in the data folder.
    ASSERT_TRUE(LegacyFolders::moveStateFiles({history}, data, state, &problems));
    // Puts a file of the same name back in the data folder, so both folders hold one with
    // different contents.
    write(QDir(data).filePath(history), "older history");
    EXPECT_FALSE(LegacyFolders::moveStateFiles({history}, data, state, &problems));
    // The list was empty until here, as the calls before added nothing, so the single entry is
    // this clash.
    EXPECT_EQ(problems.size(), 1);
    EXPECT_EQ(read(QDir(state).filePath(history)), QByteArray("bplist00 history"));
    EXPECT_EQ(read(QDir(data).filePath(history)), QByteArray("older history"));
    // One folder for both (an overridden Documents directory): nothing to move.
    problems.clear();
    // The history is still in this folder, so without a check for equal folders the file would
    // meet itself at the target and be reported as a clash.
    EXPECT_TRUE(LegacyFolders::moveStateFiles({history}, data, data, &problems));
    EXPECT_TRUE(problems.isEmpty());
}

// An empty target path tells move() to leave that old place as it is, and this is no failure. The
// state file still has a path here, yet the old settings file must stay, as its preferences have
// nowhere to go.
TEST_F(LegacyFoldersTest, AnOverriddenPlaceIsLeftAlone)
{
    LegacyFolders::Layout to = mTo;
    to.dataFolder.clear();
    to.settingsFile.clear();
    QStringList problems;
    EXPECT_TRUE(LegacyFolders::move(mFrom, to, &problems));
    // All 5 files of the table are still in the old folder.
    EXPECT_EQ(QDir(mFrom.dataFolder).entryList(QDir::Files).size(), int(mFiles.size()));
    EXPECT_TRUE(QFileInfo(mFrom.settingsFile).isFile());
    // The usual new data folder must not be created either, since the layout passed in did not
    // name it.
    EXPECT_FALSE(QFileInfo::exists(mTo.dataFolder));
}

} // namespace
