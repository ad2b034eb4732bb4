// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentStore.h"

#include "platform/foundation/DocumentsDirectory.h"

#include "MessageCapture.h"
#include "PropertyListPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

class DocumentStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        mSavedOverride = DocumentsDirectory::overridePath();
        mDocuments = mTemp.filePath("Documents");
        DocumentsDirectory::setOverride(mDocuments);
    }
    void TearDown() override { DocumentsDirectory::setOverride(mSavedOverride); }

    QByteArray fileBytes(const QString &name) const
    {
        QFile file(mDocuments + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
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

TEST_F(DocumentStoreTest, WritingTwiceKeepsTheSecondContent)
{
    ASSERT_TRUE(DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), smallDictionary(40)));
    ASSERT_TRUE(DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), smallDictionary(57)));
    EXPECT_EQ(*DocumentStore::readDataFromFile(QStringLiteral("mesh_data.dat")), smallDictionary(57));
}

TEST_F(DocumentStoreTest, BackgroundWritesLandInOrderAndReadsAndWritesWaitForThem)
{
    const QString mesh = QStringLiteral("mesh_data.dat");
    const QString texture = QStringLiteral("temp_meltingData.dat");
    // Large enough that the writes are still under way when the next call comes.
    const QByteArray big(4 << 20, 'p');
    auto owner = std::make_shared<const QByteArray>(big);
    PropertyList pointing;
    pointing.insert(QStringLiteral("TextureData"),
                    PropertyList::data(QByteArray::fromRawData(owner->constData(), owner->size())));
    for (int k = 1; k <= 5; ++k) {
        ASSERT_TRUE(DocumentStore::writeDataToFileLater(texture, smallDictionary(k)));
    }
    ASSERT_TRUE(DocumentStore::writeDataToFileLater(texture, pointing, owner));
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
    putFile(QStringLiteral("blocker"), "x");
    DocumentsDirectory::setOverride(mDocuments + QStringLiteral("/blocker/Documents"));
    MessageCapture log;
    EXPECT_FALSE(DocumentStore::writeDataToFileLater(QStringLiteral("mesh_data.dat"), smallDictionary(3)));
    EXPECT_EQ(log.warnings(), QStringList{QStringLiteral("Documents directory not found!")});
}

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
    EXPECT_EQ(log.warnings().size(), 1);
}

TEST_F(DocumentStoreTest, FailedWriteLeavesThePreviousFile)
{
    ASSERT_TRUE(DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), smallDictionary(40)));
    const QByteArray before = fileBytes(QStringLiteral("mesh_data.dat"));
    PropertyList unwritable;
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
    EXPECT_FALSE(QFileInfo::exists(mTemp.filePath("escaped.dat")));
    EXPECT_FALSE(DocumentStore::readDataFromFile(QStringLiteral("../escaped.dat")));
}

TEST_F(DocumentStoreTest, ReadsXmlAndRefusesDamagedOrOversizedFiles)
{
    putFile(QStringLiteral("xml.dat"), "<plist><dict><key>nDimension</key><integer>40</integer></dict></plist>");
    EXPECT_EQ(*DocumentStore::readDataFromFile(QStringLiteral("xml.dat")), smallDictionary(40));

    putFile(QStringLiteral("damaged.dat"), "bplist00 this is not a property list at all, only text");
    QString error;
    EXPECT_FALSE(DocumentStore::readDataFromFile(QStringLiteral("damaged.dat"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("binary property list"))) << error.toStdString();

    putFile(QStringLiteral("huge.dat"), "bplist00");
    QFile huge(mDocuments + QStringLiteral("/huge.dat"));
    ASSERT_TRUE(huge.resize(DocumentStore::kMaxFileSize + 1)); // sparse: costs no disk
    EXPECT_FALSE(DocumentStore::readDataFromFile(QStringLiteral("huge.dat"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("larger than"))) << error.toStdString();
}

} // namespace
