// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/InstanceHandoff.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// handToRunning blocks, and the running one answers from its event loop: the second instance
// runs on a thread of its own while this one turns the loop.
InstanceHandoff::Handoff handOver(const InstanceHandoff &second, const QStringList &files, int timeoutMs = 3000)
{
    auto result = std::async(std::launch::async, [&] { return second.handToRunning(files, timeoutMs); });
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return result.get();
}

class InstanceHandoffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(documents.isValid() && other.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir runtime;
    QTemporaryDir documents;
    QTemporaryDir other;
};

} // namespace

TEST_F(InstanceHandoffTest, ASecondInstanceHandsItsFilesToTheOneRunningOnTheSameMelt)
{
    InstanceHandoff running(documents.path());
    ASSERT_TRUE(running.listen());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(running.serverName()).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the user's alone";

    QSignalSpy received(&running, &InstanceHandoff::filesReceived);
    const InstanceHandoff second(documents.path());
    QDir::setCurrent(documents.path());
    EXPECT_EQ(handOver(second, {QStringLiteral("relative.jpg"), QStringLiteral("/tmp/a b.goopix")}),
              InstanceHandoff::Handoff::Taken);
    ASSERT_TRUE(received.count() == 1 || received.wait(2000));
    EXPECT_EQ(received.at(0).at(0).toStringList(),
              (QStringList{QDir(documents.path()).absoluteFilePath(QStringLiteral("relative.jpg")), QStringLiteral("/tmp/a b.goopix")}));

    // No files: the running one is only brought to the front.
    EXPECT_EQ(handOver(second, {}), InstanceHandoff::Handoff::Taken);
    ASSERT_TRUE(received.count() == 2 || received.wait(2000));
    EXPECT_TRUE(received.at(1).at(0).toStringList().isEmpty());

    // Another melt folder is another instance.
    EXPECT_EQ(handOver(InstanceHandoff(other.path()), {QStringLiteral("/x.jpg")}), InstanceHandoff::Handoff::NoneRunning);
}

TEST_F(InstanceHandoffTest, NobodyRunningAStaleSocketAndAnOversizedMessage)
{
    const InstanceHandoff second(documents.path());
    EXPECT_EQ(second.handToRunning({QStringLiteral("/x.jpg")}, 500), InstanceHandoff::Handoff::NoneRunning);

    // A socket file left by a killed instance: nobody answers, and the next one takes its place.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(second.serverName());
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    EXPECT_EQ(second.handToRunning({QStringLiteral("/x.jpg")}, 500), InstanceHandoff::Handoff::NoneRunning);
    InstanceHandoff running(documents.path());
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &InstanceHandoff::filesReceived);
    EXPECT_EQ(handOver(second, {QStringLiteral("/y.jpg")}), InstanceHandoff::Handoff::Taken);

    // More than a message may hold is refused without an answer, and nothing is opened.
    QStringList many;
    const QString longName = QStringLiteral("/") + QString(1100, QLatin1Char('n'));
    for (int k = 0; k < InstanceHandoff::kMaxFiles; ++k) {
        many << longName + QString::number(k);
    }
    received.clear();
    EXPECT_EQ(handOver(second, many, 1500), InstanceHandoff::Handoff::NoAnswer);
    QTest::qWait(50);
    EXPECT_EQ(received.count(), 0);
}

namespace {

int connectRaw(const QString &name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// A name arrives as it was, even one with a newline in it (which once split into two names, the
// second one another file).
TEST_F(InstanceHandoffTest, NamesArriveWholeWhateverBytesTheyHold)
{
    InstanceHandoff running(documents.path());
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &InstanceHandoff::filesReceived);
    const InstanceHandoff second(documents.path());
    const QString withNewline = QStringLiteral("/pictures/holiday.jpg\n/pictures/yellow.jpg");
    const QString accented = QStringLiteral("/pictures/café \u2014 été.jpg");
    ASSERT_EQ(handOver(second, {withNewline, QStringLiteral("/pictures/plain.png"), accented}), InstanceHandoff::Handoff::Taken);
    ASSERT_EQ(received.count(), 1);
    const QStringList files = received.first().first().toStringList();
    EXPECT_EQ(files, (QStringList{withNewline, QStringLiteral("/pictures/plain.png"), accented}));
}

// Idle peers by the hundred neither stop a later start from handing over its file nor make the
// running one spin; a full queue makes the second start give up in time instead of waiting for
// ever.
TEST_F(InstanceHandoffTest, IdlePeersAndAFullQueueNeverBlockAHandOver)
{
    InstanceHandoff running(documents.path());
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &InstanceHandoff::filesReceived);
    std::vector<int> idle;
    for (int k = 0; k < 300; ++k) {
        int fd = -1;
        for (int tries = 0; tries < 200 && fd < 0; ++tries) {
            fd = connectRaw(running.serverName());
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ASSERT_GE(fd, 0) << k;
        idle.push_back(fd);
    }
    const InstanceHandoff second(documents.path());
    EXPECT_EQ(handOver(second, {QStringLiteral("/pictures/after-the-crowd.jpg")}), InstanceHandoff::Handoff::Taken);
    ASSERT_EQ(received.count(), 1);
    for (int fd : idle) {
        ::close(fd);
    }

    // A listener that never accepts, its queue full: the start gives up within its time limit.
    QTemporaryDir stuckDocuments;
    const InstanceHandoff blocked(stuckDocuments.path());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(blocked.serverName());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    std::vector<int> queued;
    for (int fd; (fd = connectRaw(blocked.serverName())) >= 0 && queued.size() < 64;) {
        queued.push_back(fd);
    }
    auto result = std::async(std::launch::async, [&] { return blocked.handToRunning({QStringLiteral("/x.jpg")}, 500); });
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the start never gave up";
    EXPECT_EQ(result.get(), InstanceHandoff::Handoff::NoAnswer);
    for (int fd : queued) {
        ::close(fd);
    }
    ::close(listener);
}

// Something planted at the socket's path is left alone, and listening says it failed, so that
// the program does not start a second window on the melt.
TEST_F(InstanceHandoffTest, AFolderAtTheSocketsPathIsLeftAndListeningFails)
{
    InstanceHandoff running(documents.path());
    ASSERT_TRUE(QDir().mkpath(running.serverName()));
    EXPECT_FALSE(running.listen());
    EXPECT_TRUE(QFileInfo(running.serverName()).isDir());
}
