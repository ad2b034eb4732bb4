// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentStore.h"

#include "platform/foundation/DocumentsDirectory.h"

#include "MessageCapture.h"
#include "PropertyListPrinter.h"
#include "SmallDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Runs the store against a Documents folder inside a temporary directory, then looks at the disk
// behind its back: bytes, inodes, modes and folder listings. The fixture redirects
// DocumentsDirectory, a setting shared with the rest of the process, and puts it back afterwards.
// Direct and background writes are held to the same rules, in several tests by running one body
// for both. A background write must be followed by finishWrites, or by a read through the store,
// before a test looks at the disk itself.
class DocumentStoreTest : public ::testing::Test {
protected:
    // The override in force is saved before it is replaced, so TearDown can restore it. The
    // Documents folder is named but not created here: the store makes it on its first write, or
    // putFile does.
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        mSavedOverride = DocumentsDirectory::overridePath();
        mDocuments = mTemp.filePath("Documents");
        DocumentsDirectory::setOverride(mDocuments);
    }
    void TearDown() override { DocumentsDirectory::setOverride(mSavedOverride); }

    // Reads the disk directly and so does not wait for queued writes; call finishWrites first
    // after a background write. A file that cannot be opened gives the same empty array as an
    // empty file.
    QByteArray fileBytes(const QString &name) const
    {
        QFile file(mDocuments + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Writes past the store, so the store does not know that the file changed. An existing file is
    // emptied and refilled in place, which keeps its inode and mode. A failed ASSERT here leaves
    // this helper but not the test that called it.
    void putFile(const QString &name, const QByteArray &bytes) const
    {
        QDir().mkpath(mDocuments);
        QFile file(mDocuments + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir mTemp;
    QString mDocuments;

private:
    QString mSavedOverride;
};

// The number tells one version of a file from another: a test that writes 40 and then 57 can see
// which of them is on disk.
PropertyList smallDictionary(int n)
{
    PropertyList dict;
    dict.insert(QStringLiteral("nDimension"), PropertyList::integer(n));
    return dict;
}

TEST_F(DocumentStoreTest, WritesABinaryFileAndReadsItBack)
{
    MessageCapture log;
    ASSERT_TRUE(DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), smallDictionary(40)));
    EXPECT_TRUE(fileBytes(QStringLiteral("mesh_data.dat")).startsWith("bplist00"));
    const auto back = DocumentStore::readDataFromFile(QStringLiteral("mesh_data.dat"));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, smallDictionary(40));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(mDocuments).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("mesh_data.dat")});
    EXPECT_TRUE(log.warnings().isEmpty());
}

// A file of the melt's state goes to the state folder beside the usual Documents directory
// (in QStandardPaths' test mode, away from the user's own), never among the melt's files.
TEST_F(DocumentStoreTest, AStateFileGoesToTheStateFolder)
{
    // The fixture's override has to go first, since this test is about the usual places. The
    // environment variable checked next must be empty for the same reason.
    DocumentsDirectory::setOverride(QString());
    ASSERT_TRUE(qEnvironmentVariableIsEmpty(DocumentsDirectory::kEnvironmentVariable));
    // Test mode has to be on before the two paths below are built, or they would name the user's
    // real folders.
    QStandardPaths::setTestModeEnabled(true);
    const QString name = QStringLiteral("document_store_test_state.dat");
    const QString inState = QDir(DocumentsDirectory::statePath()).filePath(name);
    const QString inDocuments = QDir(DocumentsDirectory::path()).filePath(name);
    // EXPECT is used from here on because a failed ASSERT would return at once, leaving test mode
    // on for later tests and the file in the state folder.
    EXPECT_TRUE(DocumentStore::writeDataToFile(DocumentStore::Folder::State, name, smallDictionary(7)));
    EXPECT_TRUE(DocumentStore::writeDataToFileLater(DocumentStore::Folder::State, name, smallDictionary(8)));
    // The second write was merely queued, so finding 8 and not 7 also shows that a read from the
    // state folder waits for the queue.
    const auto back = DocumentStore::readDataFromFile(DocumentStore::Folder::State, name);
    EXPECT_TRUE(back && *back == smallDictionary(8));
    EXPECT_TRUE(QFileInfo(inState).isFile()) << inState.toStdString();
    EXPECT_FALSE(QFileInfo::exists(inDocuments));
    EXPECT_FALSE(DocumentStore::readDataFromFile(name).has_value());
    QFile::remove(inState);
    QStandardPaths::setTestModeEnabled(false);
}

TEST_F(DocumentStoreTest, WritingTwiceKeepsTheSecondContent)
{
    ASSERT_TRUE(DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), smallDictionary(40)));
    ASSERT_TRUE(DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), smallDictionary(57)));
    EXPECT_EQ(*DocumentStore::readDataFromFile(QStringLiteral("mesh_data.dat")), smallDictionary(57));
}

// The file's inode: a replaced file has a new one, a file left alone keeps its own.
ino_t inodeOf(const QString &path)
{
    struct stat info {};
    // Zero stands for a path that stat cannot look up, so a caller must rule it out before
    // comparing: two missing files would otherwise count as the same file.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(DocumentStoreTest, TheSameBytesAreNotWrittenAgainUnlessTheFileChangedSince)
{
    // Both ways of writing get one signature, so the loop can put them through the same steps. The
    // background form drains the queue before it returns, as the loop looks at the inode and the
    // bytes straight afterwards.
    const std::function<bool(const PropertyList &)> writes[] = {
        [](const PropertyList &data) { return DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), data); },
        [](const PropertyList &data) {
            const bool queued = DocumentStore::writeDataToFileLater(QStringLiteral("mesh_data.dat"), data);
            DocumentStore::finishWrites();
            return queued;
        },
    };
    for (const auto &write : writes) {
        // The first round leaves a file with 57 in it; removing it lets the second round start
        // without one, as the first did.
        QFile::remove(mDocuments + QStringLiteral("/mesh_data.dat"));
        const QString path = mDocuments + QStringLiteral("/mesh_data.dat");
        ASSERT_TRUE(write(smallDictionary(40)));
        const ino_t first = inodeOf(path);
        ASSERT_NE(first, 0u);
        ASSERT_TRUE(write(smallDictionary(40)));
        EXPECT_EQ(inodeOf(path), first) << "the same melt is left as it is on disk";

        ASSERT_TRUE(write(smallDictionary(57)));
        EXPECT_NE(inodeOf(path), first) << "a changed melt replaces the file";
        EXPECT_EQ(*DocumentStore::readDataFromFile(QStringLiteral("mesh_data.dat")), smallDictionary(57));

        // Someone else wrote the file since: the same melt as before is written again.
        const QByteArray ours = fileBytes(QStringLiteral("mesh_data.dat"));
        // The foreign content has exactly the length of the store's own, so comparing sizes would
        // not be enough to notice the change.
        putFile(QStringLiteral("mesh_data.dat"), QByteArray(ours.size(), 'x'));
        ASSERT_TRUE(write(smallDictionary(57)));
        EXPECT_EQ(fileBytes(QStringLiteral("mesh_data.dat")), ours);
        QFile::remove(path);
        ASSERT_TRUE(write(smallDictionary(57)));
        EXPECT_EQ(fileBytes(QStringLiteral("mesh_data.dat")), ours) << "a file removed since is written again";
    }
}

// Six versions of one file are queued and then read back, which must give the sixth. The second
// half queues 40 and then writes 57 directly: if the direct write ran first, the queued 40 would
// land on top of it.
TEST_F(DocumentStoreTest, BackgroundWritesLandInOrderAndReadsAndWritesWaitForThem)
{
    const QString mesh = QStringLiteral("mesh_data.dat");
    const QString texture = QStringLiteral("temp_meltingData.dat");
    // Large enough that the writes are still under way when the next call comes.
    const QByteArray big(4 << 20, 'p');
    auto owner = std::make_shared<const QByteArray>(big);
    PropertyList pointing;
    // fromRawData does not copy the bytes, it points at those of owner. The array must therefore
    // stay alive until the background write has used it, which is why owner is handed over along
    // with the data.
    pointing.insert(QStringLiteral("TextureData"),
                    PropertyList::data(QByteArray::fromRawData(owner->constData(), owner->size())));
    for (int k = 1; k <= 5; ++k) {
        ASSERT_TRUE(DocumentStore::writeDataToFileLater(texture, smallDictionary(k)));
    }
    ASSERT_TRUE(DocumentStore::writeDataToFileLater(texture, pointing, owner));
    // A weak pointer watches the array without keeping it alive. Once the test drops its own
    // reference, it expires as soon as the store lets go of the one it was given.
    std::weak_ptr<const QByteArray> watched = owner;
    owner.reset();
    // A read waits for the queue: it sees the last version, never an older one.
    const auto read = DocumentStore::readDataFromFile(texture);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value(QStringLiteral("TextureData"))->toData(), big);
    EXPECT_TRUE(watched.expired()) << "the memory the data pointed at is let go once written";

    // A direct write after a queued one is not overtaken by it.
    ASSERT_TRUE(DocumentStore::writeDataToFileLater(mesh, smallDictionary(40)));
    ASSERT_TRUE(DocumentStore::writeDataToFile(mesh, smallDictionary(57)));
    DocumentStore::finishWrites();
    EXPECT_EQ(*DocumentStore::readDataFromFile(mesh), smallDictionary(57));
    EXPECT_EQ(QDir(mDocuments).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{mesh, texture}));
}

TEST_F(DocumentStoreTest, ABackgroundWriteWithoutADocumentsDirectoryIsRefusedAtOnce)
{
    // A regular file stands where a parent folder would have to be, so the Documents folder cannot
    // be made. Unlike a permission, this stops root as well.
    putFile(QStringLiteral("blocker"), "x");
    DocumentsDirectory::setOverride(mDocuments + QStringLiteral("/blocker/Documents"));
    MessageCapture log;
    // The refusal is the return value of the call itself, and the warning is there without a
    // finishWrites: nothing was left for the queue to find out.
    EXPECT_FALSE(DocumentStore::writeDataToFileLater(QStringLiteral("mesh_data.dat"), smallDictionary(3)));
    EXPECT_EQ(log.warnings(), QStringList{QStringLiteral("Documents directory not found!")});
}

// A missing file is an ordinary answer, not a fault: the reason goes to the caller's error string
// and the log stays empty. The second read passes no string, which is allowed too.
TEST_F(DocumentStoreTest, MissingFileGivesNoneWithoutAMessage)
{
    MessageCapture log;
    QString error;
    EXPECT_FALSE(DocumentStore::readDataFromFile(QStringLiteral("nothing.dat"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(DocumentStore::readDataFromFile(QStringLiteral("nothing.dat")));
    EXPECT_TRUE(log.warnings().isEmpty());
}

TEST_F(DocumentStoreTest, NoDocumentsDirectoryLogsOnWriteOnly)
{
    putFile(QStringLiteral("blocker"), "x");
    DocumentsDirectory::setOverride(mDocuments + QStringLiteral("/blocker/Documents"));
    MessageCapture log;
    EXPECT_FALSE(DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), smallDictionary(40)));
    EXPECT_EQ(log.warnings(), QStringList{QStringLiteral("Documents directory not found!")});
    EXPECT_FALSE(DocumentStore::readDataFromFile(QStringLiteral("mesh_data.dat")));
    // Still the one warning from the write, so the failed read added none.
    EXPECT_EQ(log.warnings().size(), 1);
}

TEST_F(DocumentStoreTest, FailedWriteLeavesThePreviousFile)
{
    ASSERT_TRUE(DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), smallDictionary(40)));
    const QByteArray before = fileBytes(QStringLiteral("mesh_data.dat"));
    PropertyList unwritable;
    // The explicit length of 3 keeps the null character inside the string; without it fromUtf16
    // would stop after the "a". A string like this cannot be written as a property list, so the
    // write fails over its content and not over the disk.
    unwritable.insert(QStringLiteral("bad"), PropertyList::string(QString::fromUtf16(u"a\0b", 3)));
    MessageCapture log;
    EXPECT_FALSE(DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), unwritable));
    EXPECT_EQ(fileBytes(QStringLiteral("mesh_data.dat")), before);
    EXPECT_TRUE(log.warnings().isEmpty());

    // A folder in the file's place cannot be replaced.
    QDir().mkpath(mDocuments + QStringLiteral("/taken.dat"));
    EXPECT_FALSE(DocumentStore::writeDataToFile(QStringLiteral("taken.dat"), smallDictionary(1)));
    EXPECT_TRUE(QFileInfo(mDocuments + QStringLiteral("/taken.dat")).isDir());
}

TEST_F(DocumentStoreTest, NamesThatLeaveTheFolderAreRefused)
{
    EXPECT_FALSE(DocumentStore::writeDataToFile(QStringLiteral("../escaped.dat"), smallDictionary(1)));
    // From Documents, "../escaped.dat" leads to the temporary folder itself, so that is where an
    // escaped file would turn up.
    EXPECT_FALSE(QFileInfo::exists(mTemp.filePath("escaped.dat")));
    EXPECT_FALSE(DocumentStore::readDataFromFile(QStringLiteral("../escaped.dat")));
}

TEST_F(DocumentStoreTest, ReadsXmlAndRefusesDamagedOrOversizedFiles)
{
    putFile(QStringLiteral("xml.dat"), "<plist><dict><key>nDimension</key><integer>40</integer></dict></plist>");
    EXPECT_EQ(*DocumentStore::readDataFromFile(QStringLiteral("xml.dat")), smallDictionary(40));

    // The opening bytes mark the file as a binary property list, so it is read as one and the
    // error speaks of that format.
    putFile(QStringLiteral("damaged.dat"), "bplist00 this is not a property list at all, only text");
    QString error;
    EXPECT_FALSE(DocumentStore::readDataFromFile(QStringLiteral("damaged.dat"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("binary property list"))) << error.toStdString();

    putFile(QStringLiteral("huge.dat"), "bplist00");
    QFile huge(mDocuments + QStringLiteral("/huge.dat"));
    ASSERT_TRUE(huge.resize(DocumentStore::kMaxFileSize + 1)); // sparse: costs no disk
    // The file is one byte over the limit and begins like a binary list, so the wording of the
    // error shows that it was turned down for its size and not for its content.
    EXPECT_FALSE(DocumentStore::readDataFromFile(QStringLiteral("huge.dat"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("larger than"))) << error.toStdString();
}

// What stands in a state file's place and is not a regular file is refused at once, for reading
// and for writing, and is left as it was. Each case would block (a pipe), read for ever (a device)
// or replace what a link points at.
TEST_F(DocumentStoreTest, WhatIsNotARegularFileIsRefusedWithoutBlockingAndLeftAlone)
{
    QDir().mkpath(mDocuments);
    // The pipe lies outside Documents, so a case can link to it and the end of the test can check
    // that it is still a pipe.
    const QString pipe = mTemp.filePath("elsewhere.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A device of the test's own (the zero device's numbers), never a real one of the system:
    // a store that wrote through the link would replace only this node. Without the right to
    // make one, that case is left out.
    const QString device = mTemp.filePath("zero-device");
    const bool haveDevice = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;
    // One thing that can stand in the file's place: make puts it at the given path, and readError
    // is the wording a read must use for it. For a link, that wording names what the link points
    // at.
    struct Case {
        const char *name;
        std::function<void(const QString &)> make;
        const char *readError;
    };
    const Case cases[] = {
        {"a named pipe", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         "a named pipe"},
        {"a folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); }, "a folder"},
        {"a link to a device", [&device](const QString &path) { ASSERT_TRUE(QFile::link(device, path)); }, "a device"},
        {"a link to a pipe", [&pipe](const QString &path) { ASSERT_TRUE(QFile::link(pipe, path)); }, "a named pipe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!haveDevice && std::string(c.name) == "a link to a device") {
            continue;
        }
        const QString name = QStringLiteral("mesh_data.dat");
        const QString path = mDocuments + u'/' + name;
        c.make(path);
        QString error;
        EXPECT_FALSE(DocumentStore::readDataFromFile(name, &error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.readError))) << error.toStdString();
        error.clear();
        EXPECT_FALSE(DocumentStore::writeDataToFile(name, smallDictionary(40), &error));
        // A write gives the same wording in every case, while a read names the kind of thing it
        // found.
        EXPECT_TRUE(error.contains(QStringLiteral("not a file"))) << error.toStdString();
        const QFileInfo after(path);
        // isFile follows links, so a link to a pipe or a device is not a file either. It would be
        // true if the store had put a regular file at this path.
        EXPECT_FALSE(after.isFile()) << "nothing was written in its place";
        // Clears the path, since the next case uses the same name. QFile::remove takes away a link
        // and not its target, which is still needed for the checks after the loop.
        if (QFileInfo(path).isDir()) {
            QDir(path).removeRecursively();
        } else {
            QFile::remove(path);
        }
    }
    struct stat target {};
    if (haveDevice) {
        ASSERT_EQ(::stat(QFile::encodeName(device).constData(), &target), 0);
        EXPECT_TRUE(S_ISCHR(target.st_mode)) << "what a link pointed at is untouched";
    }
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &target), 0);
    EXPECT_TRUE(S_ISFIFO(target.st_mode)) << "what a link pointed at is untouched";
}

// The melt holds the user's picture: the files are the user's alone (0600), whatever mode an
// older file had and whatever the umask, and every folder made for them is 0700. A folder that
// was already there keeps its mode.
TEST_F(DocumentStoreTest, FilesAndFoldersAreTheUsersAlone)
{
    // With a mask of 0 the system takes no permission bits away, so the modes seen below are those
    // the store asked for. The mask belongs to the whole process and is put back at the end.
    const mode_t oldMask = ::umask(0);
    DocumentsDirectory::setOverride(mTemp.filePath("made/for/Documents"));
    ASSERT_TRUE(DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), smallDictionary(40)));
    // The mask 07777 drops the file type and keeps the permission bits. EXPECT is used because
    // ASSERT cannot return from a function that gives a value; if stat fails, the mode comes out
    // as 0 and matches none of those expected.
    auto mode = [](const QString &path) {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode(mTemp.filePath("made")), 0700u);
    EXPECT_EQ(mode(mTemp.filePath("made/for")), 0700u);
    EXPECT_EQ(mode(mTemp.filePath("made/for/Documents")), 0700u);
    EXPECT_EQ(mode(mTemp.filePath("made/for/Documents/mesh_data.dat")), 0600u);

    QDir().mkpath(mDocuments);
    // Sets a known mode that differs from the store's 0700, so the check for 0755 at the end shows
    // that an existing folder was left alone. In the same way the old file gets 0644 and must end
    // up as 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(mDocuments).constData(), 0755), 0);
    DocumentsDirectory::setOverride(mDocuments);
    putFile(QStringLiteral("temp_meltingData.dat"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(mDocuments + "/temp_meltingData.dat").constData(), 0644), 0);
    ASSERT_TRUE(DocumentStore::writeDataToFile(QStringLiteral("temp_meltingData.dat"), smallDictionary(1)));
    EXPECT_EQ(mode(mDocuments + "/temp_meltingData.dat"), 0600u);
    EXPECT_EQ(mode(mDocuments), 0755u);
    ::umask(oldMask);
}

} // namespace

// A state file that is a link to a file elsewhere: the write replaces the link itself with the
// user's own file, and what it pointed at keeps its bytes and its mode. The same for the
// background write.
TEST_F(DocumentStoreTest, ALinkInAStateFilesPlaceIsReplacedNeverWrittenThrough)
{
    QDir().mkpath(mDocuments);
    const QString outside = mTemp.filePath("outside.txt");
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "background write" : "write");
        {
            // The block closes the file, so its bytes are on disk before the store runs. The file
            // is written afresh in each round, so the second does not depend on what the first
            // left.
            QFile file(outside);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's other file");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0644), 0);
        const QString name = later ? QStringLiteral("temp_meltingData.dat") : QStringLiteral("mesh_data.dat");
        const QString path = mDocuments + u'/' + name;
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(outside, path));
        if (later) {
            ASSERT_TRUE(DocumentStore::writeDataToFileLater(name, smallDictionary(7)));
            DocumentStore::finishWrites();
        } else {
            ASSERT_TRUE(DocumentStore::writeDataToFile(name, smallDictionary(7)));
        }
        struct stat info {};
        // lstat looks at the path itself. stat would follow a link that was still there and report
        // the regular file behind it, and the check would pass wrongly.
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << "the link itself was replaced";
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(*DocumentStore::readDataFromFile(name), smallDictionary(7));
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("the user's other file"));
        ASSERT_EQ(::stat(QFile::encodeName(outside).constData(), &info), 0);
        // The target was given 0644, which differs from the store's 0600, so a mode set through
        // the link would show here.
        EXPECT_EQ(info.st_mode & 07777, 0644u);
    }
}

// A full disk: the write fails before the old file is touched, leaves no temporary file, and
// says that the disk is full and which file it was.
TEST_F(DocumentStoreTest, AFullDiskLeavesTheOldFileAndSaysSo)
{
    SmallDisk disk(64);
    if (!disk.ok()) {
        GTEST_SKIP() << disk.why().toStdString();
    }
    // mDocuments moves along with the override because fileBytes and the checks below build their
    // paths from it.
    mDocuments = disk.filePath(QStringLiteral("Documents"));
    DocumentsDirectory::setOverride(mDocuments);
    ASSERT_TRUE(DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), smallDictionary(40)));
    const QByteArray before = fileBytes(QStringLiteral("mesh_data.dat"));
    PropertyList large;
    // The small dictionary written above has to fit on this disk, and these 200 KiB must not.
    large.insert(QStringLiteral("TextureData"), PropertyList::data(QByteArray(200 * 1024, 'x')));
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "background write" : "write");
        QString error;
        if (later) {
            bool told = false;
            // True means here that the write was accepted; that it failed is told later through
            // the callback. The callback fills error and told by reference, so finishWrites must
            // come before they are read and before they go out of scope.
            ASSERT_TRUE(DocumentStore::writeDataToFileLater(QStringLiteral("mesh_data.dat"), large, {},
                                                            [&](bool written, const QString &why) {
                EXPECT_FALSE(written);
                error = why;
                told = true;
            }));
            DocumentStore::finishWrites();
            EXPECT_TRUE(told);
        } else {
            EXPECT_FALSE(DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), large, &error));
        }
        EXPECT_TRUE(error.contains(QLatin1String("the disk is full"))) << error.toStdString();
        EXPECT_TRUE(error.contains(mDocuments + QStringLiteral("/mesh_data.dat"))) << error.toStdString();
        EXPECT_EQ(fileBytes(QStringLiteral("mesh_data.dat")), before);
        // Hidden files are listed too, so a temporary file left behind by the failed write would
        // be found even under a name with a leading dot.
        EXPECT_EQ(QDir(mDocuments).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("mesh_data.dat")});
    }
}
