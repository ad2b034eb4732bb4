// SPDX-License-Identifier: GPL-3.0-or-later
// The reasons given under an error, from the layers below the interface, in German too.
#include "platform/foundation/RegularFile.h"
#include "platform/graphics/ImageLoader.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/AppTranslations.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the German text a user reads when a picture does not open, a file cannot be read or the
// album folder cannot be made. The fixture installs the German translations before each test and
// removes them afterwards, and the tests put their files into a temporary folder. Each call has to
// fail and fill in its error string, which is then compared whole, file name or path included.
class GermanMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(AppTranslations::install(QStringLiteral("de")));
    }
    void TearDown() override
    {
        AppTranslations::remove();
        // The album directory is static state that outlives this fixture, so it is reset before
        // the temporary folder it points into is deleted.
        PhotoAlbum::setDirectory(QString());
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    void write(const char *name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
};

TEST_F(GermanMessagesTest, WhyAPictureDoesNotOpen)
{
    write("notes.png", "a shopping list, not a picture");
    // Two pixels wide and nine high: the height meets the minimum of 4 and the width does not, so
    // one short side is enough for a refusal.
    ASSERT_TRUE(QImage(2, 9, QImage::Format_RGB32).save(path("tiny.png")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Holiday")));
    struct Case {
        QString file;
        QString says;
    };
    const std::vector<Case> cases = {
        {path("Holiday"), QStringLiteral("„%1“ ist ein Ordner, kein Bild.").arg(path("Holiday"))},
        {path("missing.jpg"), QStringLiteral("„%1“ gibt es nicht.").arg(path("missing.jpg"))},
        {path("notes.png"), QStringLiteral("„notes.png“ ist kein Bild, das Goopix öffnen kann.")},
        {path("tiny.png"), QStringLiteral("„tiny.png“ ist zu klein zum Schmelzen (2 × 9 Pixel); Goopix braucht mindestens 4 × 4.")},
    };
    for (const Case &c : cases) {
        // A fresh string for each case, so a message left by the case before cannot satisfy the
        // comparison.
        QString error;
        EXPECT_FALSE(ImageLoader::load(c.file, &error));
        EXPECT_EQ(error.toStdString(), c.says.toStdString());
    }
}

TEST_F(GermanMessagesTest, WhyAFileCannotBeReadOrTheAlbumWritten)
{
    QString error;
    EXPECT_FALSE(RegularFile::read(dir.path(), 1024, &error));
    EXPECT_EQ(error.toStdString(), (dir.path() + QStringLiteral(": ist ein Ordner, keine Datei zum Lesen")).toStdString());

    // The album's folder cannot be made where a file stands.
    write("Album", "in the way");
    PhotoAlbum::setDirectory(path("Album"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    EXPECT_FALSE(PhotoAlbum::saveImage(picture, &error));
    EXPECT_EQ(error.toStdString(),
              QStringLiteral("Der Albumordner „%1“ kann nicht angelegt werden.").arg(path("Album")).toStdString());
}

} // namespace
