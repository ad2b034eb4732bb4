// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/PluginLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// One of the application's plugins, with the interface it offers.
const QString kEncoders = QStringLiteral("goopix_encoders");
// Kept as a plain C string because qt_metacast() takes one and compares it with the interface ids
// a class declares. The whole text has to match, the "/1" at its end included.
constexpr const char *kEncodersInterface = "org.goopix.AnimationEncoderPlugin/1";

// An interface no plugin of ours offers.
class UnofferedInterface {
public:
    virtual ~UnofferedInterface() = default;
};

} // namespace

// The macro specialises templates that Qt declares globally, so it has to stand outside the
// unnamed namespace.
Q_DECLARE_INTERFACE(UnofferedInterface, "org.goopix.test.UnofferedInterface/1")

TEST(PluginLoaderTest, LoadsAPluginOnceAndHandsOutItsInterface)
{
    QString error;
    QObject *first = PluginLoader::instance(kEncoders, &error);
    ASSERT_TRUE(first) << error.toStdString();
    // Comparing pointers shows that the second call hands back the object already made, not an
    // equal new one.
    EXPECT_EQ(PluginLoader::instance(kEncoders, &error), first);
    EXPECT_TRUE(first->qt_metacast(kEncodersInterface));
}

TEST(PluginLoaderTest, AMissingPluginOrTheWrongInterfaceIsAPlainMessage)
{
    struct Case {
        QString name;
        // Picks the templated call, which asks for UnofferedInterface; the plain call accepts
        // whatever object the plugin has.
        bool asUnoffered;
        QString says;
    };
    const Case cases[] = {
        {QStringLiteral("goopix_nonexistent"), false, QStringLiteral("goopix_nonexistent is not installed")},
        // A name can never reach outside the plugin folders.
        {QStringLiteral("../goopix_encoders"), false, QStringLiteral("not installed")},
        {QStringLiteral("../plugins/goopix_encoders"), false, QStringLiteral("not installed")},
        {QStringLiteral("/tmp/goopix_encoders"), false, QStringLiteral("not installed")},
        {kEncoders, true, QStringLiteral("not the one this version of Goopix needs")},
    };
    for (const Case &c : cases) {
        // Fresh for each case, so a message left from the case before cannot satisfy the check.
        QString error;
        const bool loaded = c.asUnoffered ? PluginLoader::instance<UnofferedInterface>(c.name, &error) != nullptr
                                          : PluginLoader::instance(c.name, &error) != nullptr;
        EXPECT_FALSE(loaded) << c.name.toStdString();
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
    }
}

// Run by the next test in a copy of this program.
TEST(PluginLoaderTest, PrintsItsSearchPath)
{
    // The test below reads this line back from the output of another process: the prefix, the "|"
    // between folders and the line break are a format both must keep.
    std::printf("search path: %s\n", qPrintable(PluginLoader::searchPath().join(QLatin1Char('|'))));
}

TEST(PluginLoaderTest, OnlyAProgramOfTheBuildLooksInTheBuild)
{
    const QStringList here = PluginLoader::searchPath();
    ASSERT_EQ(here.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(here.first() + QStringLiteral("/goopix_encoders.so"))) << here.first().toStdString();

    // The same program copied out of the build: only the folder beside it, as installed.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_TRUE(QDir().mkpath(outside.filePath(QStringLiteral("bin"))));
    const QString copy = outside.filePath(QStringLiteral("bin/plugin_loader_test"));
    // QFile::copy() carries the permissions over, so the copy can be run.
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess run;
    // The filter is needed to end the chain: without it the copy would run this test too and start
    // a copy of its own.
    run.start(copy, {QStringLiteral("--gtest_filter=PluginLoaderTest.PrintsItsSearchPath")});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
    const int at = out.indexOf(QStringLiteral("search path: "));
    ASSERT_GE(at, 0) << out.toStdString();
    // The prefix is 13 characters long, and section() keeps the text up to the line break, without
    // the rest of the test output. "search path: /a|/b" gives two folders; an empty path would
    // still give one empty entry, which the checks on its text below turn down.
    const QStringList there = out.mid(at + 13).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char('|'));
    ASSERT_EQ(there.size(), 1) << out.toStdString();
    // The temporary folder may be reached through a symbolic link, so its real path is compared.
    // The added slash keeps out a neighbour whose name only begins the same.
    EXPECT_TRUE(there.first().startsWith(QFileInfo(outside.path()).canonicalFilePath() + QLatin1Char('/')))
        << there.first().toStdString();
    EXPECT_TRUE(there.first().endsWith(QStringLiteral("/goopix"))) << there.first().toStdString();
}
