// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerFixture.h"

#include "SmallDisk.h"
#include "TestPictures.h"
#include "platform/foundation/DocumentsDirectory.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <map>

namespace {

// Every file in the folder with its bytes.
std::map<QString, QByteArray> filesIn(const QString &folder)
{
    std::map<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(folder + u'/' + name);
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    }
    return files;
}

// Takes the disk's free space down to `leave` bytes (or as near as its blocks allow).
void fill(const QString &path, qint64 leave)
{
    QFile filler(path);
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(64 * 1024, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    ASSERT_TRUE(filler.resize(qMax<qint64>(0, filler.size() - leave)));
}

class FullDiskTest : public ControllerFixture {
protected:
    void TearDown() override
    {
        ControllerFixture::TearDown();
        DocumentsDirectory::setOverride(QString());
    }

    void drag(float x, float y, float dx, float dy)
    {
        view()->sendTouchesBegan({Touch{1, x, y, x, y}});
        view()->sendTouchesMoved({Touch{1, x + dx, y + dy, x, y}});
        view()->sendTouchesEnded({Touch{1, x + dx, y + dy, x + dx, y + dy}});
    }
    // A picture from a file, as the picker hands it on, shown until its first frame is drawn.
    void openPicture(const QString &path)
    {
        const QImage picture(path);
        ASSERT_FALSE(picture.isNull());
        controller->setNewImage(Image(picture), KeptPhoto::Source{path, {}, {}, {}});
        view()->drawView();
        QCoreApplication::processEvents();
    }
    void settle()
    {
        for (int k = 0; k < 5; ++k) {
            advance(1.5);
            controller->flushAutosave();
            QCoreApplication::processEvents();
        }
    }
};

// A new picture on a disk without room for it: the earlier melt's files stay exactly as they
// were (texture, grid, kept photo), nothing half-written is left, and the user is told that the
// disk is full, where, and that the earlier melt is kept. With no room at all and with a little
// room left (enough for the grid, not for the picture).
TEST_F(FullDiskTest, ANewPictureOnAFullDiskLeavesTheEarlierMeltAsItWas)
{
    for (const qint64 leave : {qint64(0), qint64(200 * 1024)}) {
        SCOPED_TRACE(leave);
        SmallDisk disk(16384);
        if (!disk.ok()) {
            GTEST_SKIP() << disk.why().toStdString();
        }
        const QString documents = disk.filePath(QStringLiteral("Documents"));
        DocumentsDirectory::setOverride(documents);
        launch();
        QImage first(800, 600, QImage::Format_RGB32);
        first.fill(QColor(200, 40, 40));
        ASSERT_TRUE(TestPictures::writeFile(QDir(this->documents.path()).filePath(QStringLiteral("first.jpg")),
                                            TestPictures::jpegWithOrientation(first, 1)));
        openPicture(QDir(this->documents.path()).filePath(QStringLiteral("first.jpg")));
        drag(150, 230, 40, 20);
        settle();
        controller->flushAutosave();
        const auto before = filesIn(documents);
        QStringList names;
        for (const auto &[name, bytes] : before) {
            names << name;
        }
        ASSERT_TRUE(before.count(QStringLiteral("kept_photo.dat"))) << names.join(u' ').toStdString();
        ASSERT_TRUE(before.count(QStringLiteral("mesh_data.dat")));

        fill(disk.filePath(QStringLiteral("filler")), leave);
        QImage second(640, 900, QImage::Format_RGB32);
        second.fill(QColor(20, 200, 90));
        const QString secondPath = QDir(this->documents.path()).filePath(QStringLiteral("second.jpg"));
        ASSERT_TRUE(TestPictures::writeFile(secondPath, TestPictures::jpegWithOrientation(second, 1)));
        openPicture(secondPath);
        drag(100, 300, -30, 30);
        settle();

        EXPECT_TRUE(filesIn(documents) == before) << "the earlier melt is as it was, with no file beside it";
        QStringList messages;
        for (AlertView *alert : visibleAlerts()) {
            messages << alert->message();
        }
        const QString all = messages.join(u'\n');
        EXPECT_TRUE(all.contains(QLatin1String("the disk is full"))) << all.toStdString();
        EXPECT_TRUE(all.contains(documents)) << all.toStdString();
        EXPECT_TRUE(all.contains(QLatin1String("The earlier melt is kept as it was."))) << all.toStdString();

        controller.reset();
        QFile::remove(disk.filePath(QStringLiteral("filler")));
    }
}

} // namespace
