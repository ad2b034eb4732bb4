// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/FileManagerLink.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A file manager on the bus, as the desktop's answer ShowItems: it keeps what it was asked.
class StandInFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Collects the URIs of every call in order, so a repeated call would raise the size above the
    // one the test expects.
    QStringList shown;
public slots:
    // Qt exports this slot as a D-Bus method under the interface named in Q_CLASSINFO, so its name
    // and both parameter types must match what the caller sends.
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        shown << uris;
    }
};

// A private session bus of its own, a real dbus-daemon.
class FileManagerLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The address comes on standard output, where SetUp reads it. Without --nofork the daemon
        // could leave this process, and TearDown would have nothing to terminate.
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                     QStringLiteral("--print-address=1")});
        // A skip here leaves out the test body, but TearDown still runs.
        if (!daemon.waitForStarted(10000)) {
            GTEST_SKIP() << "needs dbus-daemon (scripts/setup.sh installs dbus)";
        }
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override
    {
        // The names must match those given to connectToBus in the test, since Qt keeps connections
        // by name for the whole process.
        QDBusConnection::disconnectFromBus(QStringLiteral("file manager"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        daemon.terminate();
        daemon.waitForFinished(10000);
    }
    QProcess daemon;
    QString address;
};

} // namespace

TEST_F(FileManagerLinkTest, TheFileManagerIsAskedToShowTheFile)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Melted photo.png"));
    QDBusConnection program = QDBusConnection::connectToBus(address, QStringLiteral("program"));
    ASSERT_TRUE(program.isConnected());
    // The service is registered further down, so this first call has to report failure.
    EXPECT_FALSE(FileManagerLink::showItem(file, program)) << "no file manager on the bus yet";

    QDBusConnection manager = QDBusConnection::connectToBus(address, QStringLiteral("file manager"));
    StandInFileManager standIn;
    ASSERT_TRUE(manager.registerObject(QLatin1String(FileManagerLink::kPath), &standIn, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(manager.registerService(QLatin1String(FileManagerLink::kService)));

    ASSERT_TRUE(FileManagerLink::showItem(file, program));
    QElapsedTimer clock;
    clock.start();
    // The slot runs from this thread's event loop, so without processEvents the request would
    // never reach standIn.
    while (standIn.shown.isEmpty() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(standIn.shown.size(), 1);
    // The file name has a space, so the URI is decoded to a local path before the comparison.
    EXPECT_EQ(QUrl(standIn.shown.first()).toLocalFile().toStdString(), file.toStdString());
}

#include "FileManagerLinkTest.moc"
