// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/RawFileName.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool writeRaw(const QByteArray &name, const QByteArray &bytes)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return fd >= 0 && ::close(fd) == 0 && ok;
}

// A file whose name is not UTF-8 opens through the name given back, and reads as itself; a UTF-8
// name comes back as it is; a name of no file gives none.
TEST(RawFileNameTest, ANameThatIsNotUtf8ReachesTheFileItNames)
{
    QTemporaryDir runtime;
    QTemporaryDir dir;
    ASSERT_TRUE(runtime.isValid() && dir.isValid());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QByteArray folder = QFile::encodeName(dir.path());

    struct Case {
        QByteArray name;
        bool decodes;
    };
    const Case cases[] = {
        {folder + "/caf\xe9.jpg", false},           // Latin-1
        {folder + "/holiday \xff\xfe.png", false},  // no encoding at all
        {folder + "/na\xc3\xafve.png", true},       // UTF-8
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toPercentEncoding().toStdString());
        const QByteArray content = "the bytes of " + c.name;
        ASSERT_TRUE(writeRaw(c.name, content));
        EXPECT_EQ(RawFileName::decodes(c.name), c.decodes);
        const QString reached = RawFileName::reachable(c.name);
        ASSERT_FALSE(reached.isEmpty());
        QFile file(reached);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), content);
        if (c.decodes) {
            EXPECT_EQ(reached, QFile::decodeName(c.name));
        } else {
            EXPECT_TRUE(reached.startsWith(runtime.path()));
            EXPECT_TRUE(QFileInfo(reached).fileName().contains(QChar(0xFFFD)));
        }
    }
    EXPECT_TRUE(RawFileName::reachable(folder + "/missing \xe9.jpg").isEmpty());
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

} // namespace
