// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentWriteQueue.h"

#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentsDirectory.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class DocumentWriteQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        mSavedOverride = DocumentsDirectory::overridePath();
        DocumentsDirectory::setOverride(mTemp.filePath("Documents"));
    }
    void TearDown() override
    {
        DocumentWriteQueue::shared().finish();
        DocumentsDirectory::setOverride(mSavedOverride);
    }

    QTemporaryDir mTemp;
    QString mSavedOverride;
};

// A state number and a payload large enough that a write takes a moment.
PropertyList state(int k)
{
    PropertyList dict;
    dict.insert(QStringLiteral("state"), PropertyList::integer(k));
    dict.insert(QStringLiteral("payload"), PropertyList::data(QByteArray(256 * 1024, char(k))));
    return dict;
}

std::optional<qint64> stateIn(const QString &name)
{
    const auto read = DocumentStore::readDataFromFile(name);
    const PropertyList *value = read ? read->value(QStringLiteral("state")) : nullptr;
    return value ? value->toInteger() : std::nullopt;
}

// What the work saw, in the order it ran.
struct Log {
    std::mutex mutex;
    std::vector<QString> entries;
    DocumentWriteQueue::Work note(const QString &entry)
    {
        return [this, entry](QString *) {
            std::lock_guard lock(mutex);
            entries.push_back(entry);
            return true;
        };
    }
    std::vector<QString> taken()
    {
        std::lock_guard lock(mutex);
        return entries;
    }
};

std::vector<QString> names(std::initializer_list<const char *> list)
{
    std::vector<QString> out;
    for (const char *name : list) {
        out.push_back(QString::fromLatin1(name));
    }
    return out;
}

} // namespace

// Work runs in the order it was asked for; a waiting replacement of a file gives way to a newer
// one, in its place, even with other files' replacements between them, but never across other
// work (which is neither overtaken nor overtakes).
TEST_F(DocumentWriteQueueTest, WorkRunsInOrderAndAWaitingReplacementGivesWayUpToOtherWork)
{
    DocumentWriteQueue queue;
    Log log;
    int toldFirst = 0;
    queue.hold();
    queue.replace(QStringLiteral("a"), log.note(QStringLiteral("a1")), [&](bool, const QString &) { ++toldFirst; });
    queue.replace(QStringLiteral("a"), log.note(QStringLiteral("a2")));
    queue.run(log.note(QStringLiteral("x")));
    queue.replace(QStringLiteral("a"), log.note(QStringLiteral("a3")));
    queue.replace(QStringLiteral("b"), log.note(QStringLiteral("b1")));
    queue.replace(QStringLiteral("a"), log.note(QStringLiteral("a4")));
    queue.replace(QStringLiteral("a"), log.note(QStringLiteral("a5")));
    queue.finish();
    EXPECT_EQ(log.taken(), names({"a2", "x", "a5", "b1"}));
    EXPECT_EQ(toldFirst, 0) << "a write that gave way is not told";
}

// The latest state of each file is on disk after a finish, whole, through the document store.
TEST_F(DocumentWriteQueueTest, TheLatestStateOfEachFileIsOnDiskAfterAFinish)
{
    std::atomic<int> written{0};
    std::atomic<int> failed{0};
    auto count = [&](bool done, const QString &) { ++(done ? written : failed); };
    DocumentWriteQueue::shared().hold(); // all of it waits, so what gives way is known
    for (int k = 1; k <= 30; ++k) {
        ASSERT_TRUE(DocumentStore::writeDataToFileLater(QStringLiteral("a.dat"), state(k), {}, count));
        ASSERT_TRUE(DocumentStore::writeDataToFileLater(QStringLiteral("b.dat"), state(100 + k), {}, count));
    }
    for (int k = 31; k <= 60; ++k) {
        ASSERT_TRUE(DocumentStore::writeDataToFileLater(QStringLiteral("a.dat"), state(k), {}, count));
    }
    DocumentWriteQueue::shared().finish();
    EXPECT_EQ(stateIn(QStringLiteral("a.dat")), 60);
    EXPECT_EQ(stateIn(QStringLiteral("b.dat")), 130);
    EXPECT_EQ(written.load(), 2) << "alternating writes merge too: no backlog builds behind a slow disk";
    EXPECT_EQ(failed.load(), 0);
}

// Read while it writes: every read finds a whole file, and the states only ever go forward.
TEST_F(DocumentWriteQueueTest, AReaderOnlyEverSeesWholeFilesInOrder)
{
    ASSERT_TRUE(DocumentStore::writeDataToFileLater(QStringLiteral("mesh.dat"), state(0)));
    DocumentStore::finishWrites();
    qint64 seen = 0;
    for (int k = 1; k <= 200; ++k) {
        ASSERT_TRUE(DocumentStore::writeDataToFileLater(QStringLiteral("mesh.dat"), state(k)));
        const auto now = stateIn(QStringLiteral("mesh.dat"));
        ASSERT_TRUE(now) << "a torn or missing file after write " << k;
        EXPECT_EQ(*now, k) << "a read waits for the writes asked for before it";
        EXPECT_GE(*now, seen);
        seen = *now;
    }
}

TEST_F(DocumentWriteQueueTest, EndingFinishesWhatIsQueuedEvenWhenHeld)
{
    auto queue = std::make_unique<DocumentWriteQueue>();
    Log log;
    queue->hold();
    for (int k = 1; k <= 5; ++k) {
        queue->run(log.note(QString::number(k)));
    }
    queue.reset();
    EXPECT_EQ(log.taken(), names({"1", "2", "3", "4", "5"}));
}

// Held work waits until released; a finish (a read, a quit) lifts the hold; work may read
// through the store from the queue's own thread without waiting for itself.
TEST_F(DocumentWriteQueueTest, HeldWorkWaitsForItsReleaseOrAFinish)
{
    DocumentWriteQueue queue;
    Log log;
    queue.hold();
    queue.run(log.note(QStringLiteral("first")));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(log.taken().empty()) << "nothing runs while it is held";
    queue.release();
    queue.finish();
    EXPECT_EQ(log.taken(), names({"first"}));

    queue.hold();
    queue.run([&queue, &log](QString *) {
        queue.finish(); // from inside: returns at once
        log.note(QStringLiteral("second"))(nullptr);
        return true;
    });
    queue.finish();
    EXPECT_EQ(log.taken(), names({"first", "second"}));

    // A hold asked for while another thread waits does not keep that thread waiting.
    queue.hold();
    queue.run(log.note(QStringLiteral("third")));
    std::thread waiter([&queue] { queue.finish(); });
    waiter.join();
    EXPECT_EQ(log.taken(), names({"first", "second", "third"}));
    queue.release();
}

// The work's failure is told with its reason, just after it, on the queue's thread; the form
// for the interface tells only failures, on the application's thread.
TEST_F(DocumentWriteQueueTest, FailuresAreToldToWhoeverAsked)
{
    DocumentWriteQueue queue;
    std::mutex mutex;
    std::vector<std::pair<bool, QString>> told;
    std::thread::id toldOn;
    auto remember = [&](bool done, const QString &error) {
        std::lock_guard lock(mutex);
        told.emplace_back(done, error);
        toldOn = std::this_thread::get_id();
    };
    queue.run([](QString *error) { *error = QStringLiteral("disk full"); return false; }, remember);
    queue.run([](QString *) { return true; }, remember);
    queue.finish();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], std::make_pair(false, QStringLiteral("disk full")));
    EXPECT_EQ(told[1], std::make_pair(true, QString()));
    EXPECT_NE(toldOn, std::this_thread::get_id());

    QStringList onInterface;
    QThread *interfaceThread = nullptr;
    auto failure = DocumentWriteQueue::failureOnInterfaceThread([&](const QString &error) {
        onInterface << error;
        interfaceThread = QThread::currentThread();
    });
    queue.run([](QString *error) { *error = QStringLiteral("no room"); return false; }, failure);
    queue.run([](QString *) { return true; }, failure);
    queue.finish();
    EXPECT_TRUE(onInterface.isEmpty()) << "told through the event loop, not from the queue";
    QCoreApplication::processEvents();
    EXPECT_EQ(onInterface, QStringList{QStringLiteral("no room")});
    EXPECT_EQ(interfaceThread, QCoreApplication::instance()->thread());
}

TEST_F(DocumentWriteQueueTest, AWriteThatCannotBeDoneIsToldAndLeavesNothing)
{
    // The Documents "folder" is a file: nothing can be written into it.
    QFile blocker(mTemp.filePath("NotAFolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DocumentsDirectory::setOverride(blocker.fileName());
    std::vector<bool> told;
    EXPECT_FALSE(DocumentStore::writeDataToFileLater(QStringLiteral("mesh.dat"), state(1), {},
                                                     [&told](bool done, const QString &) { told.push_back(done); }));
    EXPECT_EQ(told, std::vector<bool>{false}) << "told at once";
    DocumentStore::finishWrites();
    EXPECT_EQ(told.size(), 1u);
}
