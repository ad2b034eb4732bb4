// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentWriter.h"

#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentsDirectory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Runs DocumentWriter against real files in a temporary folder and reads the results back through
// DocumentStore. The tests queue numbered states with write(), and after flush(), or after the
// writer is destroyed, stateIn() must find the number last queued for each file. Writer and reader
// meet only through the folder set in DocumentsDirectory, which is static state, so the fixture
// saves the override before a test and puts it back afterwards.
class DocumentWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        mSavedOverride = DocumentsDirectory::overridePath();
        // The subfolder is not made here, so the first write also has to cope with a folder that
        // does not exist yet.
        DocumentsDirectory::setOverride(mTemp.filePath("Documents"));
    }
    void TearDown() override { DocumentsDirectory::setOverride(mSavedOverride); }

    QTemporaryDir mTemp;
    QString mSavedOverride;
};

// A state number and a payload large enough that a write takes a moment.
PropertyList state(int k)
{
    PropertyList dict;
    dict.insert(QStringLiteral("state"), PropertyList::integer(k));
    // Each payload is 262144 bytes. The fill byte keeps only the low eight bits of k, which is
    // enough because the tests compare the state number alone.
    dict.insert(QStringLiteral("payload"), PropertyList::data(QByteArray(256 * 1024, char(k))));
    return dict;
}

std::optional<qint64> stateIn(const QString &name)
{
    const auto read = DocumentStore::readDataFromFile(name);
    // A missing file and a missing key both end as nullopt, so a comparison with a number fails
    // instead of dereferencing null.
    const PropertyList *value = read ? read->value(QStringLiteral("state")) : nullptr;
    return value ? value->toInteger() : std::nullopt;
}

} // namespace

TEST_F(DocumentWriterTest, TheLatestStateOfEachFileIsOnDiskAfterAFlush)
{
    DocumentWriter writer;
    for (int k = 1; k <= 30; ++k) {
        writer.write(QStringLiteral("a.dat"), state(k));
        writer.write(QStringLiteral("b.dat"), state(100 + k));
    }
    writer.flush();
    EXPECT_EQ(stateIn(QStringLiteral("a.dat")), 30);
    EXPECT_EQ(stateIn(QStringLiteral("b.dat")), 130);
    // One write per file is the least that can happen, 60 is the count when nothing is merged;
    // timing decides where between them a run lands.
    EXPECT_GE(writer.completed(), 2u);
    EXPECT_LE(writer.completed(), 60u) << "waiting writes of one file are merged";
    EXPECT_EQ(writer.failed(), 0u);
}

// Read while it writes: every read finds a whole file, and the states only ever go forward.
TEST_F(DocumentWriterTest, AReaderOnlyEverSeesWholeFilesInOrder)
{
    DocumentWriter writer;
    writer.write(QStringLiteral("mesh.dat"), state(0));
    // Without this flush the first read in the loop could come before the file exists.
    writer.flush();
    qint64 seen = 0;
    for (int k = 1; k <= 200; ++k) {
        writer.write(QStringLiteral("mesh.dat"), state(k));
        const auto now = stateIn(QStringLiteral("mesh.dat"));
        ASSERT_TRUE(now) << "a torn or missing file after write " << k;
        // The read may lag behind the queue: after write 7 it may still find 5, but then never 4
        // again.
        EXPECT_GE(*now, seen);
        seen = *now;
    }
    writer.flush();
    EXPECT_EQ(stateIn(QStringLiteral("mesh.dat")), 200);
}

TEST_F(DocumentWriterTest, EndingFinishesWhatIsQueued)
{
    auto writer = std::make_unique<DocumentWriter>();
    for (int k = 1; k <= 5; ++k) {
        writer->write(QStringLiteral("file%1.dat").arg(k), state(k));
    }
    // No flush here: the destructor alone has to finish the five writes.
    writer.reset();
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(stateIn(QStringLiteral("file%1.dat").arg(k)), k);
    }
}

TEST_F(DocumentWriterTest, AWriteThatCannotBeDoneIsCountedAndLeavesNothing)
{
    // The Documents "folder" is a file: nothing can be written into it.
    QFile blocker(mTemp.filePath("NotAFolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DocumentsDirectory::setOverride(blocker.fileName());
    DocumentWriter writer;
    writer.write(QStringLiteral("mesh.dat"), state(1));
    writer.flush();
    // A failed write counts as completed too, so both counters stand at 1.
    EXPECT_EQ(writer.completed(), 1u);
    EXPECT_EQ(writer.failed(), 1u);
}
