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

#include <future>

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
