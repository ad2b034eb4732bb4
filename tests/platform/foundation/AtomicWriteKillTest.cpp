// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Kills a child process at random moments while it rewrites one document, then reads that document
// in the parent. Each version is filled with a single byte value that is also stored as
// RenderWidth, for example 98 for 'b', so a mix of two versions shows up within the data or
// between the two fields.
PropertyList version(char fill, int size)
{
    PropertyList file;
    file.insert(QStringLiteral("TextureData"), PropertyList::data(QByteArray(size, fill)));
    file.insert(QStringLiteral("RenderWidth"), PropertyList::integer(fill));
    return file;
}

} // namespace

// A writer killed at any moment leaves the old file or the new one, never a torn one.
TEST(AtomicWriteKillTest, AKilledWriterLeavesAWholeFile)
{
    QTemporaryDir dir;
    DocumentsDirectory::setOverride(dir.path());
    // The destructor also runs when an ASSERT returns early, and before the temporary folder is
    // deleted, as it is declared later.
    struct Restore {
        ~Restore() { DocumentsDirectory::setOverride(QString()); }
    } restore;
    const QString name = QStringLiteral("temp_meltingData.dat");
    // A whole file exists before the first fork, so a child killed before it finishes any write
    // still leaves something to read.
    ASSERT_TRUE(DocumentStore::writeDataToFile(name, version('a', 3 << 20)));

    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int killedMidWrite = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child writes new versions for ever, until it is killed.
            for (char fill = 'b';; fill = fill == 'y' ? 'b' : char(fill + 1)) {
                DocumentStore::writeDataToFile(name, version(fill, 3 << 20));
            }
        }
        usleep(static_cast<useconds_t>(delayUs(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting for the child's end comes before the read; otherwise a dying writer could still
        // be changing the folder.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ++killedMidWrite;

        QString error;
        std::optional<PropertyList> read = DocumentStore::readDataFromFile(name, &error);
        ASSERT_TRUE(read) << "round " << round << ": " << error.toStdString();
        const QByteArray data = read->value(QStringLiteral("TextureData"))->toData();
        ASSERT_EQ(data.size(), 3 << 20) << "round " << round;
        const char fill = data.at(0);
        EXPECT_EQ(data.count(fill), data.size()) << "round " << round << ": a torn file";
        EXPECT_EQ(read->value(QStringLiteral("RenderWidth"))->toInteger(), qint64(fill));
    }
    EXPECT_EQ(killedMidWrite, 40);
}
