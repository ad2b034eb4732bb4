// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/ShareController.h"
#include "EventLoopWait.h"
#include "TestPictures.h"
#include "WindowFixture.h"
#include "platform/ui/StatusBar.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

namespace {

// The clipboard, the drag and Copy Animation of the whole window (the X clipboard itself is
// read by another program in the end-to-end test).
class ShareTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Comes before the launch, so the app finds the cache folder already set when it starts.
        keepCacheInDocuments();
        launch();
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        // The clipboard belongs to the whole process, so what one test copied would otherwise be
        // there for the next to paste.
        QGuiApplication::clipboard()->clear();
    }
    ShareController *share() const { return delegate->shareController(); }
    // A failed save marks the test as failed but still returns the path. The file format follows
    // from the suffix of the name.
    QString writePicture(const QString &name, QSize size) const
    {
        const QString path = QDir(documents.path()).filePath(name);
        EXPECT_TRUE(TestPictures::quadrants(size.width(), size.height()).save(path));
        return path;
    }
    // Null when the window has no box of that name, which the tests also use to show that no
    // message was raised.
    QMessageBox *box(const char *name) const { return window()->findChild<QMessageBox *>(QLatin1String(name)); }
};

} // namespace

TEST_F(ShareTest, CopyPutsTheFullResolutionPngOnTheClipboardAsDataAndAsAFile)
{
    ASSERT_TRUE(delegate->openFile(writePicture(QStringLiteral("photo.png"), QSize(1800, 1200))));
    // The spy has to be listening before the key is pressed, or a copy that ends quickly would be
    // missed and the wait would run out.
    QSignalSpy done(share(), &ShareController::copyFinished);
    press(Qt::Key_C, Qt::ControlModifier);
    // The key only starts the copy. Until copyFinished arrives the menu entry shows that it is
    // busy, and the clipboard is not read before then.
    EXPECT_TRUE(share()->isCopying());
    EXPECT_EQ(menuItem("copyAction")->text(), QStringLiteral("Copying…"));
    ASSERT_TRUE(done.wait(60000));
    // The first argument of the first signal: whether the copy succeeded.
    EXPECT_TRUE(done.first().first().toBool());
    EXPECT_EQ(menuItem("copyAction")->text(), QStringLiteral("&Copy"));
    EXPECT_TRUE(delegate->statusBar()->message().contains(QStringLiteral("1800 × 1200"))) << delegate->statusBar()->message().toStdString();

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->urls().size(), 1);
    const QString file = data->urls().first().toLocalFile();
    EXPECT_TRUE(file.startsWith(ShareController::cacheFolder())) << file.toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Both forms must hold the same bytes, so a program that takes the file and one that takes the
    // data get the same PNG.
    EXPECT_EQ(written.readAll(), data->data(QStringLiteral("image/png")));
    EXPECT_EQ(QImageReader(file).size(), QSize(1800, 1200));
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(1800, 1200));
}

TEST_F(ShareTest, PasteOpensLikeOpenAndRefusesWhatOpenRefuses)
{
    // Image data without a file.
    auto *pixels = new QMimeData;
    pixels->setImageData(TestPictures::quadrants(300, 200));
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(pixels);
    // Only the address is kept, to tell whether the engine was replaced. It is compared and never
    // followed, since the old engine may be gone after the paste.
    const Goopix *before = controller()->melter().get();
    EXPECT_TRUE(share()->paste());
    EXPECT_NE(controller()->melter().get(), before);

    // A file that is no picture: the same refusal as Open's.
    const QString text = QDir(documents.path()).filePath(QStringLiteral("notes.png"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is text, so the refusal has to come from reading the
    // file and not from its suffix.
    notes.write("not a picture");
    notes.close();
    auto *files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(text)});
    QGuiApplication::clipboard()->setMimeData(files);
    // Taken again, because the first paste already put a new engine in place.
    before = controller()->melter().get();
    EXPECT_FALSE(share()->paste());
    EXPECT_EQ(controller()->melter().get(), before);
    ASSERT_TRUE(box("pictureErrorBox")) << "the error Open shows";
    box("pictureErrorBox")->close();

    // Nothing to paste is said, not shown as an error.
    QGuiApplication::clipboard()->setText(QStringLiteral("just words"));
    EXPECT_FALSE(share()->paste());
    EXPECT_EQ(delegate->statusBar()->message(), QStringLiteral("The clipboard holds no picture."));
}

TEST_F(ShareTest, ADragOutCarriesThePngFileDrawnOnlyWhenAsked)
{
    ASSERT_TRUE(delegate->openFile(writePicture(QStringLiteral("photo.png"), QSize(1000, 1400))));
    // The data is not handed to a drag here, so the test owns it and has to delete it.
    std::unique_ptr<QMimeData> data(share()->dragData());
    EXPECT_TRUE(data->hasUrls());
    EXPECT_TRUE(data->hasImage());
    // The order counts: asking whether there are URLs or an image must not draw anything, while
    // urls() below does. Checked after that call, the folder would no longer be empty.
    EXPECT_TRUE(QDir(ShareController::cacheFolder()).entryList(QDir::Files).isEmpty()) << "nothing drawn yet";
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(QImageReader(urls.first().toLocalFile()).size(), QSize(1000, 1400));
    const QImage image = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
    EXPECT_EQ(image.size(), QSize(1000, 1400));
}

TEST_F(ShareTest, CopyAnimationNeedsAnExportedAnimation)
{
    // A marker: a refused copy must leave the clipboard as it was, not empty it first.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    EXPECT_FALSE(share()->copyAnimation());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

namespace {
// Where "Show in Folder" sent the desktop, when no file manager is on the bus.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by its name through the meta-object system, so it must stay a slot called "open".
    // That needs Q_OBJECT, and with the class in a .cpp file also the .moc included at the end.
    void open(const QUrl &url) { urls << url; }
};
} // namespace

TEST_F(ShareTest, AnExportOffersShowInFolderAndCopy)
{
    ASSERT_TRUE(delegate->openFile(writePicture(QStringLiteral("photo.png"), QSize(900, 600))));
    const QString target = QDir(documents.path()).filePath(QStringLiteral("out.jpg"));
    controller()->startExport(target, 90);
    // The export runs on after startExport returns. The notice appearing is the sign that it is
    // done, so the event loop is turned until then, for up to 60 s.
    ASSERT_TRUE(spinUntil([&] { return window()->findChild<QWidget *>(QStringLiteral("exportNotice")) != nullptr; }, 60000));
    QWidget *notice = window()->findChild<QWidget *>(QStringLiteral("exportNotice"));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->findChild<QLabel *>(QStringLiteral("exportNoticeText"))->text(), QStringLiteral("Exported “out.jpg”."));
    EXPECT_FALSE(box("exportMessage")) << "a success still needs no message box";

    // The bus is shut in the tests, so the folder is opened as a URL.
    OpenedUrls opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    notice->findChild<QPushButton *>(QStringLiteral("showInFolderButton"))->click();
    // The handler is set for the whole process and points at a local object, so it is taken away
    // as soon as the click has been handled.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(opened.urls.size(), 1);
    // The folder is opened, not the picture itself: for out.jpg in the documents folder the URL is
    // that folder.
    EXPECT_EQ(opened.urls.first().toLocalFile(), QFileInfo(target).absolutePath());

    QSignalSpy done(share(), &ShareController::copyFinished);
    notice->findChild<QPushButton *>(QStringLiteral("copyExportButton"))->click();
    ASSERT_TRUE(done.wait(30000));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_EQ(data->urls().size(), 1);
    // The URL is the exported file where the user put it, unlike a plain Copy, which writes a PNG
    // into the cache folder.
    EXPECT_EQ(data->urls().first().toLocalFile(), target);
    QFile exported(target);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The JPEG goes over byte for byte; encoding it again would change the data and lose quality.
    EXPECT_EQ(data->data(QStringLiteral("image/jpeg")), exported.readAll());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(900, 600));
    EXPECT_TRUE(QFileInfo::exists(target)) << "the export is the user's: a copy never removes it";
}

#include "ShareTest.moc"
