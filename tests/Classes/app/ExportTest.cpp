// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerFixture.h"
#include "TestPictures.h"
#include "platform/graphics/ImageLoader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace {

// These tests run the controller's export from start to end and check the written file, the
// progress dialog and the message shown afterwards. A test launches, usually opens a photo so that
// a full-resolution source is kept, calls `startExport`, and then waits in `waitForExport`, which
// keeps the event loop turning while the work goes on. Only after that wait may the file and the
// message box be looked at. The last test exports nothing and checks just the size of the kept
// photo after a crop.
class ExportTest : public ControllerFixture {
protected:
    // A photo opened from a file, as the photo library opens it, with its first frame drawn.
    void openPhoto(QSize size)
    {
        const QString path = QDir(documents.path()).filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(TestPictures::quadrants(size.width(), size.height()).save(path));
        const auto picture = ImageLoader::load(path);
        ASSERT_TRUE(picture);
        // The empty info names no crop, in contrast to the crop test below, which passes a
        // rectangle.
        controller->setNewImage(picture, GoopixViewController::keptSourceFor(*picture, {}));
        QCoreApplication::processEvents();
    }

    // Waits, with the event loop running, until the export has finished.
    void waitForExport()
    {
        QElapsedTimer clock;
        clock.start();
        // The sixty-second limit turns a stuck export into a failed assertion instead of a hanging
        // test.
        while (controller->isExporting() && clock.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        ASSERT_FALSE(controller->isExporting());
        // One more round handles events still queued when the export ended, before the caller
        // looks for a message.
        QCoreApplication::processEvents();
    }

    // Gives null when no message box is there, which the tests use as the sign of a silent success
    // or cancel.
    QMessageBox *message() const { return controller->window()->findChild<QMessageBox *>(QStringLiteral("exportMessage")); }
};

} // namespace

TEST_F(ExportTest, AnExportRunsAwayFromTheScreenAndWritesTheFullResolution)
{
    launch();
    openPhoto(QSize(2400, 1800));
    const QString target = QDir(documents.path()).filePath(QStringLiteral("out.jpg"));
    controller->startExport(target, 90);
    EXPECT_TRUE(controller->isExporting()) << "the screen goes on while the worker draws";
    controller->startExport(target, 90); // a second one waits for none: it is refused
    waitForExport();
    // The size comes from the written file, so it proves that the export did not shrink to the
    // screen's resolution.
    EXPECT_EQ(QImageReader(target).size(), QSize(2400, 1800));
    EXPECT_FALSE(message()) << "a plain success needs no word";
}

TEST_F(ExportTest, CancelLeavesNoFile)
{
    launch();
    openPhoto(QSize(3000, 2000));
    const QString target = QDir(documents.path()).filePath(QStringLiteral("cancelled.png"));
    controller->startExport(target, 90);
    // The dialog is looked up before any events run, so `startExport` itself must have created it.
    auto *progress = controller->window()->findChild<QProgressDialog *>(QStringLiteral("exportProgress"));
    ASSERT_TRUE(progress);
    auto *cancel = progress->findChild<QPushButton *>();
    ASSERT_TRUE(cancel);
    cancel->click(); // as the user does
    waitForExport();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(message());
    // The pattern also catches a partly written file whose name begins like the target's.
    const QStringList leftovers = QDir(documents.path()).entryList({QStringLiteral("cancelled*")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(u' ').toStdString();
}

TEST_F(ExportTest, FailuresAndFallbacksAreExplained)
{
    launch();
    // The start picture has no kept photo: the export says it used the melt's own texture.
    const QString start = QDir(documents.path()).filePath(QStringLiteral("start.png"));
    controller->startExport(start, 90);
    waitForExport();
    ASSERT_TRUE(message());
    EXPECT_EQ(message()->icon(), QMessageBox::Information);
    EXPECT_TRUE(message()->informativeText().contains(QStringLiteral("No full-resolution photo"))) <<
        message()->informativeText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(start));
    // Both boxes carry the same object name, so the first must go or the next lookup could find it
    // again.
    delete message();

    // The folder `missing` was never created, so the file cannot be opened for writing.
    const QString nowhere = QDir(documents.path()).filePath(QStringLiteral("missing/out.png"));
    controller->startExport(nowhere, 90);
    waitForExport();
    ASSERT_TRUE(message());
    EXPECT_EQ(message()->icon(), QMessageBox::Warning);
    EXPECT_TRUE(message()->informativeText().contains(QStringLiteral("could not be written")));
}

TEST_F(ExportTest, AMoveAndScaleCropIsKeptAtFullResolution)
{
    launch();
    const QString path = QDir(documents.path()).filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(TestPictures::quadrants(4000, 2000).save(path));
    auto picture = ImageLoader::load(path);
    ASSERT_TRUE(picture);
    // The crop was chosen on a quarter-size decode of the picture.
    QVariantMap info;
    // The decode is 1000 wide and the file 4000, a factor of 4: the 500 by 500 crop at x 250
    // stands for 2000 by 2000 at x 1000 in the file.
    info.insert(QStringLiteral("cropRect"), QRect(250, 0, 500, 500));
    info.insert(QStringLiteral("originalImage"), QImage(1000, 500, QImage::Format_RGB32));
    info.insert(QStringLiteral("sourceFile"), path);
    // The image handed over is only 500 by 500, so a kept size of 2000 by 2000 can come only from
    // the source file.
    controller->setNewImage(Image(QImage(500, 500, QImage::Format_RGB32)), GoopixViewController::keptSourceFor(*picture, info));
    QCoreApplication::processEvents();
    const auto kept = KeptPhoto::size();
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, QSize(2000, 2000));
}
