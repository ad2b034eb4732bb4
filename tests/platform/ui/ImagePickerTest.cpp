// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TemporaryDocuments.h"
#include "TestPictures.h"

#include "platform/foundation/PluginLoader.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/CameraPlugin.h"
#include "platform/ui/CameraRollDialog.h"
#include "platform/ui/CameraRollModel.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/MoveAndScaleDialog.h"
#include "platform/ui/MoveAndScaleView.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace TestPictures;
using SourceType = ImagePickerController::SourceType;

namespace {

// Owns the picker and lets it go from inside the delegate calls, as the main screen does.
class OwningDelegate : public ImagePickerControllerDelegate {
public:
    // The picker is destroyed here while its own call is still on the stack, so it must not touch
    // its members once this returns. The arguments are references, hence the copies are made
    // before the picker goes.
    void imagePickerControllerDidFinishPickingImage(ImagePickerController *p, const Image &i,
                                                    const QVariantMap &editingInfo) override
    {
        ++finished;
        // Once false this stays false, so one call from a picker that is not the owned one is
        // remembered. It has to be compared before the reset empties the pointer.
        callerWasOwned = callerWasOwned && p == picker.get();
        image = i;
        info = editingInfo;
        p->dismiss();
        picker.reset();
    }
    void imagePickerControllerDidCancel(ImagePickerController *p) override
    {
        ++cancelled;
        callerWasOwned = callerWasOwned && p == picker.get();
        p->dismiss();
        picker.reset();
    }

    std::unique_ptr<ImagePickerController> picker;
    int finished = 0;
    int cancelled = 0;
    // Starts true and would stay so without any call, so it means something only together with the
    // counters.
    bool callerWasOwned = true;
    Image image;
    QVariantMap info;
};

class ImagePickerTest : public ::testing::Test {
protected:
    // The tests check whether dialogs over the host are visible, so the host itself has to be on
    // screen first.
    void SetUp() override
    {
        host.resize(320, 460);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Makes a new picker, configures it and only then presents it. An earlier picker still held by
    // the delegate is destroyed by the assignment. The returned reference dangles as soon as the
    // delegate has had its finish or cancel call, so tests fetch dialog pointers before they
    // trigger one.
    ImagePickerController &present(SourceType type, bool editing = false)
    {
        delegate.picker = std::make_unique<ImagePickerController>();
        delegate.picker->setDelegate(&delegate);
        delegate.picker->setSourceType(type);
        delegate.picker->setAllowsImageEditing(editing);
        delegate.picker->presentOver(&host);
        return *delegate.picker;
    }

    // The file format follows from the extension in the name.
    QString picture(const QString &name, const QImage &image)
    {
        const QString path = files.filePath(name);
        image.save(path);
        return path;
    }

    // Puts pictures into the album, the first one newest.
    QStringList fillAlbum(const QList<QImage> &images)
    {
        // The album folder does not exist until something makes it, and saving into a missing
        // folder would fail.
        QDir().mkpath(documents.album());
        QStringList paths;
        const QDateTime now = QDateTime::currentDateTime();
        for (int k = 0; k < images.size(); ++k) {
            const QString path = QDir(documents.album()).filePath(QStringLiteral("Goopix %1.png").arg(k));
            images[k].save(path);
            QFile file(path);
            // ReadWrite keeps the saved content, where WriteOnly would truncate it. The time is
            // set after the save, because writing the file would renew it.
            file.open(QIODevice::ReadWrite);
            // Each picture is a minute older than the one before: number 0 gets the present time,
            // number 2 a time 120 seconds back. Distinct times keep the order by age unambiguous.
            file.setFileTime(now.addSecs(-60 * k), QFileDevice::FileModificationTime);
            paths << path;
        }
        return paths;
    }

    // Dialogs may be deleted later from the event loop, which qWaitFor keeps running. The
    // reference lets the lambda see the caller's QPointer turn null, and after three seconds the
    // answer is false.
    static bool deleted(const QPointer<QDialog> &dialog)
    {
        return QTest::qWaitFor([&] { return dialog.isNull(); }, 3000);
    }

    TemporaryDocuments documents;
    QTemporaryDir files;
    QWidget host;
    // Declared last and so destroyed first: a picker that is still presented goes away before the
    // host its dialogs lie over.
    OwningDelegate delegate;
};

} // namespace

TEST_F(ImagePickerTest, LibraryAndAlbumAreAlwaysThereTheCameraOnlyWithAVideoInput)
{
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(SourceType::PhotoLibrary));
    // Even before the first save has made the album folder.
    ASSERT_FALSE(QDir(documents.album()).exists());
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(SourceType::SavedPhotosAlbum));
    QString error;
    // The camera code is looked up by name at run time, and the error text tells why when that
    // fails.
    auto *camera = PluginLoader::instance<CameraPlugin>(QString::fromLatin1(CameraPlugin::kName), &error);
    ASSERT_TRUE(camera) << error.toStdString();
    // Whether a camera exists depends on the machine, so the controller is compared with the
    // plugin's own answer instead of a fixed value.
    EXPECT_EQ(ImagePickerController::isSourceTypeAvailable(SourceType::Camera), camera->hasCamera());
    // Device nodes are listed only with QDir::System. Their absence proves there is no camera, but
    // their presence does not prove one, so just the negative case is checked.
    if (QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty()) {
        EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(SourceType::Camera));
    }
    // A number cast to the enum must get false and not pass for a real source.
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(static_cast<SourceType>(7)));
}

TEST_F(ImagePickerTest, TheLibraryStartsInThePicturesFolderWithPictureFilters)
{
    // The environment belongs to the whole process, so the old values are kept and put back for
    // the tests that follow.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", files.path().toLocal8Bit());
    // QStandardPaths reads the user's folder settings from the configuration directory. Left in
    // place, they could name a Pictures folder outside the temporary home.
    qputenv("XDG_CONFIG_HOME", files.filePath(QStringLiteral("config")).toLocal8Bit());
    // No Pictures folder yet: the home folder.
    EXPECT_EQ(QDir(ImagePickerController::libraryDirectory()), QDir(files.path()));
    QDir(files.path()).mkdir(QStringLiteral("Pictures"));
    EXPECT_EQ(QDir(ImagePickerController::libraryDirectory()), QDir(files.filePath(QStringLiteral("Pictures"))));

    // Presented while HOME still points at the temporary folder, since the dialog's start folder
    // is derived from it.
    ImagePickerController &picker = present(SourceType::PhotoLibrary);
    auto *dialog = qobject_cast<QFileDialog *>(picker.sourceDialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->directory(), QDir(files.filePath(QStringLiteral("Pictures"))));
    qputenv("HOME", oldHome);
    // qgetenv gives an empty array for an unset variable, so empty is restored as unset.
    oldConfig.isEmpty() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);

    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), &host);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    // value(0) yields an empty string when there are no filters, so the checks below fail instead
    // of reading past the list.
    const QString pictures = dialog->nameFilters().value(0);
    for (const char *pattern : {"*.png", "*.jpg", "*.jpeg"}) {
        EXPECT_TRUE(pictures.contains(QLatin1String(pattern))) << pictures.toStdString();
    }
    EXPECT_FALSE(pictures.contains(QLatin1String("*.svg")));
}

TEST_F(ImagePickerTest, AFileChosenInTheLibraryReachesTheDelegateWithItsOrientation)
{
    const QString path = files.filePath(QStringLiteral("sideways.jpg"));
    ASSERT_TRUE(writeFile(path, jpegWithOrientation(quadrants(64, 32), 6)));
    ImagePickerController &picker = present(SourceType::PhotoLibrary);
    // Accepting the dialog ends in the delegate destroying the picker, so the dialog is fetched
    // beforehand and watched through a QPointer.
    QPointer<QDialog> dialog = picker.sourceDialog();
    // From here on this name hides the fixture's temporary folder, which is why the path is built
    // above.
    auto *files = qobject_cast<QFileDialog *>(dialog.data());
    ASSERT_TRUE(files);
    files->selectFile(path);
    dialog->accept(); // as the Open button does

    // The delegate is called from within accept(), so the counters can be read without running the
    // event loop.
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(delegate.cancelled, 0);
    EXPECT_TRUE(delegate.callerWasOwned);
    EXPECT_FALSE(delegate.picker);
    // Without the editing step the picture comes as stored, with its tag, and no editing info.
    EXPECT_EQ(delegate.image.size(), (Size{64, 32}));
    EXPECT_EQ(delegate.image.imageOrientation(), ImageOrientation::Right);
    EXPECT_TRUE(delegate.info.isEmpty());
    EXPECT_TRUE(deleted(dialog));
}

TEST_F(ImagePickerTest, RejectingTheLibraryCancels)
{
    ImagePickerController &picker = present(SourceType::PhotoLibrary);
    QPointer<QDialog> dialog = picker.sourceDialog();
    dialog->reject();
    EXPECT_EQ(delegate.cancelled, 1);
    EXPECT_EQ(delegate.finished, 0);
    EXPECT_TRUE(deleted(dialog));
}

TEST_F(ImagePickerTest, TheRollShowsTheAlbumNewestFirstWithThumbnailsLoadedInTheBackground)
{
    // Each copy cuts one 20 × 20 quarter out of the 40 × 40 picture, leaving a single colour per
    // file. The centre pixel of a thumbnail then tells which file it came from.
    const QStringList paths = fillAlbum({quadrants(40, 40).copy(0, 0, 20, 20), // red
                                         quadrants(40, 40).copy(20, 0, 20, 20), // green
                                         quadrants(40, 40).copy(0, 20, 20, 20)}); // blue
    // Album order is by time, newest first, whatever the names say.
    ASSERT_EQ(PhotoAlbum::pictures(), paths);

    ImagePickerController &picker = present(SourceType::SavedPhotosAlbum);
    auto *roll = qobject_cast<CameraRollDialog *>(picker.sourceDialog());
    ASSERT_TRUE(roll);
    EXPECT_TRUE(roll->isVisible());
    EXPECT_EQ(roll->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(roll->emptyLabel()->isHidden());
    CameraRollModel *model = roll->model();
    ASSERT_EQ(model->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(model->path(row), paths[row]);
        // Asking for the picture starts its decode; a placeholder stands in meanwhile.
        model->data(model->index(row), Qt::DecorationRole);
    }
    // Waiting runs the event loop, through which finished thumbnails can reach the model.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->loadedThumbnails() == 3; }, 10000));
    const QColor expected[] = {Qt::red, Qt::green, Qt::blue};
    for (int row = 0; row < 3; ++row) {
        const QPixmap thumbnail = model->data(model->index(row), Qt::DecorationRole).value<QPixmap>();
        // Thumbnails are decoded at twice the nominal side. That is the limit the grid test at the
        // end sets for how far a cell may grow.
        const int side = 2 * CameraRollModel::kThumbnailSide;
        EXPECT_EQ(thumbnail.size(), QSize(side, side));
        EXPECT_TRUE(near(thumbnail.toImage().pixelColor(side / 2, side / 2), expected[row])) << row;
    }
}

TEST_F(ImagePickerTest, TheRollIsKeyboardDriven)
{
    // Three different shapes, so the size of the picture handed over shows which row was picked:
    // 60 × 30 is row 1.
    const QStringList paths = fillAlbum({quadrants(40, 40), quadrants(60, 30), quadrants(30, 60)});
    ImagePickerController &picker = present(SourceType::SavedPhotosAlbum);
    auto *roll = qobject_cast<CameraRollDialog *>(picker.sourceDialog());
    ASSERT_TRUE(roll);
    QListView *list = roll->listView();
    list->setFocus();
    // The first row is current without any selection by the test, so the arrow key has a place to
    // start from.
    EXPECT_EQ(list->currentIndex().row(), 0);
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(list->currentIndex().row(), 1);
    QTest::keyClick(list, Qt::Key_Return);
    // One pick, although the dialog sees the Enter too.
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(delegate.image.size(), (Size{60, 30}));
}

TEST_F(ImagePickerTest, EscapeInTheRollCancels)
{
    fillAlbum({quadrants(40, 40)});
    ImagePickerController &picker = present(SourceType::SavedPhotosAlbum);
    // focusWidget() is null when nothing in the dialog has had the focus, and the key then goes to
    // the dialog itself. A child that does not use Escape passes it up to the dialog.
    QTest::keyClick(picker.sourceDialog()->focusWidget() ? picker.sourceDialog()->focusWidget() : picker.sourceDialog(),
                    Qt::Key_Escape);
    EXPECT_EQ(delegate.cancelled, 1);
    EXPECT_EQ(delegate.finished, 0);
}

TEST_F(ImagePickerTest, AnEmptyAlbumSaysSoAndOffersOnlyCancel)
{
    // Nothing has filled the album, so even its folder is missing, and the roll must still open.
    ImagePickerController &picker = present(SourceType::SavedPhotosAlbum);
    auto *roll = qobject_cast<CameraRollDialog *>(picker.sourceDialog());
    ASSERT_TRUE(roll);
    EXPECT_EQ(roll->model()->rowCount(), 0);
    EXPECT_FALSE(roll->emptyLabel()->isHidden());
    EXPECT_TRUE(roll->listView()->isHidden());
    EXPECT_FALSE(roll->chooseButton()->isEnabled());
    QTest::mouseClick(roll->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(delegate.cancelled, 1);
}

TEST_F(ImagePickerTest, AnUnreadableFileShowsWhyAndCountsAsACancel)
{
    const QString broken = files.filePath(QStringLiteral("broken.png"));
    // The eight bytes are the PNG signature, so both name and header promise a PNG and the failure
    // comes from decoding the rest.
    ASSERT_TRUE(writeFile(broken, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(" this is not a picture")));
    ImagePickerController &picker = present(SourceType::PhotoLibrary);
    // pickFile skips the file dialog and takes the path as if it had been chosen there.
    picker.pickFile(broken);
    EXPECT_EQ(delegate.cancelled, 1);
    EXPECT_EQ(delegate.finished, 0);

    // The delegate has already destroyed the picker, so the message must belong to the host to
    // outlive it.
    auto *box = host.findChild<QMessageBox *>(QStringLiteral("imagePickerError"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("broken.png"))) << box->informativeText().toStdString();
    box->accept();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host.findChild<QMessageBox *>(QStringLiteral("imagePickerError")); }, 3000));

    // A file that has gone missing in the meantime is the same.
    present(SourceType::SavedPhotosAlbum).pickFile(files.filePath(QStringLiteral("gone.png")));
    // The delegate counts across pickers, so this second failure adds to the first one.
    EXPECT_EQ(delegate.cancelled, 2);
}

TEST_F(ImagePickerTest, WithEditingThePickGoesThroughMoveAndScale)
{
    const QString path = files.filePath(QStringLiteral("sideways.jpg"));
    // 64 × 32 stored, shown upright as 32 × 64 (EXIF 6: turn a quarter clockwise).
    ASSERT_TRUE(writeFile(path, jpegWithOrientation(quadrants(64, 32), 6)));
    ImagePickerController &picker = present(SourceType::PhotoLibrary, true);
    QPointer<QDialog> source = picker.sourceDialog();
    picker.pickFile(path);
    QPointer<QDialog> editor = picker.editor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(delegate.finished, 0);
    EXPECT_TRUE(editor->isVisible());
    // The source dialog is hidden but kept, because going back from the editor has to show it
    // again.
    EXPECT_FALSE(source->isVisible());
    EXPECT_EQ(picker.editor()->backButton()->text(), QStringLiteral("Cancel"));

    QTest::keyClick(picker.editor()->view(), Qt::Key_Return);
    ASSERT_EQ(delegate.finished, 1);
    EXPECT_EQ(delegate.image.imageOrientation(), ImageOrientation::Up);
    EXPECT_EQ(delegate.image.size(), (Size{32, 32}));
    // The untouched crop is the largest centred square of the upright picture: 32 wide, with (64 -
    // 32) / 2 = 16 left above and below.
    EXPECT_EQ(delegate.info.value(QStringLiteral("cropRect")).toRect(), QRect(0, 16, 32, 32));
    // The info carries the whole picture already turned upright, hence 32 × 64 and not the stored
    // 64 × 32.
    const QImage original = delegate.info.value(QStringLiteral("originalImage")).value<QImage>();
    EXPECT_EQ(original.size(), QSize(32, 64));
    // Upright: the stored top-left quadrant (red) has turned to the top right.
    const Corners c = corners(original);
    EXPECT_TRUE(near(c.topRight, Qt::red));
    // The same quarter turn brings the stored bottom-left quadrant, blue, to the top left.
    EXPECT_TRUE(near(c.topLeft, Qt::blue));
    EXPECT_TRUE(deleted(editor));
    EXPECT_TRUE(deleted(source));
}

TEST_F(ImagePickerTest, GoingBackFromMoveAndScaleReturnsToTheSource)
{
    const QStringList paths = fillAlbum({quadrants(40, 40)});
    ImagePickerController &picker = present(SourceType::SavedPhotosAlbum, true);
    auto *roll = qobject_cast<CameraRollDialog *>(picker.sourceDialog());
    ASSERT_TRUE(roll);
    roll->choose(0);
    ASSERT_TRUE(picker.editor());
    EXPECT_FALSE(roll->isVisible());
    // Escape closes just the editor here. In the source dialog itself the same key cancels the
    // whole pick.
    QTest::keyClick(picker.editor()->view(), Qt::Key_Escape);
    EXPECT_FALSE(picker.editor());
    EXPECT_TRUE(roll->isVisible());
    // Going back is neither a finish nor a cancel, so the delegate must not hear of it and the
    // picker stays alive.
    EXPECT_EQ(delegate.finished + delegate.cancelled, 0);

    // A second try goes through.
    roll->choose(0);
    ASSERT_TRUE(picker.editor());
    QTest::mouseClick(picker.editor()->useButton(), Qt::LeftButton);
    EXPECT_EQ(delegate.finished, 1);
    // The picture is already square, so the default crop takes all of it.
    EXPECT_EQ(delegate.image.size(), (Size{40, 40}));
}

TEST_F(ImagePickerTest, ChoicesCountOnlyWhilePresentedAndOnlyOnce)
{
    const QString path = picture(QStringLiteral("a.png"), quadrants(20, 20));
    // This picker is never presented, so neither the file nor the cancel may reach the delegate.
    ImagePickerController idle;
    idle.setDelegate(&delegate);
    idle.pickFile(path);
    idle.cancel();
    EXPECT_EQ(delegate.finished + delegate.cancelled, 0);

    // A delegate that keeps the picker around: a second choice after the first is ignored.
    class KeepingDelegate : public ImagePickerControllerDelegate {
    public:
        void imagePickerControllerDidFinishPickingImage(ImagePickerController *, const Image &, const QVariantMap &) override { ++calls; }
        void imagePickerControllerDidCancel(ImagePickerController *) override { ++calls; }
        int calls = 0;
    } keeping;
    ImagePickerController picker;
    picker.setDelegate(&keeping);
    picker.presentOver(&host, false);
    picker.pickFile(path);
    picker.pickFile(path);
    picker.cancel();
    // Two picks and a cancel follow one another, and only the first may be reported even though
    // the picker still exists.
    EXPECT_EQ(keeping.calls, 1);
    // This delegate does not dismiss the picker, so the source dialog is still there after the
    // pick and goes only with dismiss().
    QPointer<QDialog> dialog = picker.sourceDialog();
    picker.dismiss(false);
    EXPECT_FALSE(picker.isPresented());
    EXPECT_TRUE(deleted(dialog));
}

TEST_F(ImagePickerTest, DestroyingAPresentedPickerClosesItsDialogs)
{
    fillAlbum({quadrants(40, 40)});
    ImagePickerController &picker = present(SourceType::SavedPhotosAlbum, true);
    // Choosing a picture opens the editor, so the picker holds both a hidden source dialog and a
    // visible editor when it is destroyed.
    qobject_cast<CameraRollDialog *>(picker.sourceDialog())->choose(0);
    QPointer<QDialog> source = picker.sourceDialog();
    QPointer<QDialog> editor = picker.editor();
    ASSERT_TRUE(source && editor);
    delegate.picker.reset();
    // Deletion may come later from the event loop, so right after the reset the editor has to be
    // either gone or hidden.
    EXPECT_FALSE(editor && editor->isVisible());
    EXPECT_TRUE(deleted(source));
    EXPECT_TRUE(deleted(editor));
    // Destroying the picker is not a choice by the user and must not be reported as a cancel.
    EXPECT_EQ(delegate.finished + delegate.cancelled, 0);
}

TEST_F(ImagePickerTest, TheCameraDialogWithoutACameraSaysSoAndCannotTakeAPhoto)
{
    QString error;
    auto *camera = PluginLoader::instance<CameraPlugin>(QString::fromLatin1(CameraPlugin::kName), &error);
    ASSERT_TRUE(camera) << error.toStdString();
    int captured = 0;
    // The dialog has no parent, so the unique_ptr owns it. The callback refers to the counter,
    // which is declared earlier and therefore outlives the dialog.
    std::unique_ptr<QDialog> dialog(camera->createCaptureDialog(nullptr, false, &LocalizedStrings::text,
                                                                [&](const QImage &) { ++captured; }));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const QList<QObject *> parts = dialog->findChildren<QObject *>();
    // The class is checked by name, so the test needs no Qt Multimedia headers.
    EXPECT_TRUE(std::none_of(parts.begin(), parts.end(), [](QObject *o) { return o->inherits("QCamera"); }));
    auto *take = dialog->findChild<QPushButton *>(QStringLiteral("takeButton"));
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("cameraStatus"));
    ASSERT_TRUE(take && status);
    EXPECT_FALSE(take->isEnabled());
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->text(), QStringLiteral("No camera is connected."));
    // The key and the direct call both go round the disabled button, and neither may deliver a
    // photo.
    QTest::keyClick(dialog.get(), Qt::Key_Space);
    // The method is called by name because the test knows the dialog only as a QDialog. Within one
    // thread the call is direct, so its effect is there on the next line. The string has to follow
    // a rename of the method.
    QMetaObject::invokeMethod(dialog.get(), "takePhoto");
    EXPECT_EQ(captured, 0);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ImagePickerTest, APhotoFromTheCameraIsEditedWithRetakeToGoBack)
{
    // The capture path without a device: the picture the camera would hand over.
    ImagePickerController &picker = present(SourceType::Camera, true);
    // The capture dialog opens with or without a device, so this test runs on a machine that has
    // no camera.
    ASSERT_TRUE(picker.sourceDialog());
    EXPECT_EQ(picker.sourceDialog()->objectName(), QStringLiteral("cameraCaptureDialog"));
    picker.pickImage(Image(quadrants(80, 60)));
    ASSERT_TRUE(picker.editor());
    // The back button is worded by source: after the camera it offers a new photo, where the
    // library shows Cancel.
    EXPECT_EQ(picker.editor()->backButton()->text(), QStringLiteral("Retake"));
    QTest::keyClick(picker.editor()->view(), Qt::Key_Escape);
    // Going back shows the same picker's capture dialog again, ready for the second picture below.
    EXPECT_TRUE(picker.sourceDialog()->isVisible());
    picker.pickImage(Image(quadrants(80, 60)));
    // Key_Enter is the one on the keypad. The other tests press Key_Return, so both keys are
    // covered.
    QTest::keyClick(picker.editor()->view(), Qt::Key_Enter);
    EXPECT_EQ(delegate.finished, 1);
    // The default crop of 80 × 60 is a square with the shorter side, 60.
    EXPECT_EQ(delegate.image.size(), (Size{60, 60}));
}

TEST(CameraRollGridTest, ThumbnailsFillAWideListAndKeepThePhonesGridInANarrowOne)
{
    const int side = CameraRollModel::kThumbnailSide;
    // The smallest cell is the thumbnail plus two pixels, and a width of 316 still leaves it at
    // that size.
    EXPECT_EQ(CameraRollDialog::cellSide(300), side + 2) << "the phone's four to a row";
    EXPECT_EQ(CameraRollDialog::cellSide(316), side + 2);
    // The odd step gives widths from 400 to 1991 that mostly do not divide evenly into cells, so
    // the rounding is tested too.
    for (int width = 400; width <= 2000; width += 37) {
        const int cell = CameraRollDialog::cellSide(width);
        // Integer division gives the number of whole cells in a row, and a wide list may not drop
        // below four.
        EXPECT_GE(width / cell, 4) << width;
        EXPECT_LE(cell, 2 * side + 2) << width << ": never larger than the decoded thumbnail";
        // The row is full: less than one cell is left over.
        EXPECT_LT(width - (width / cell) * cell, cell) << width;
        // The cells must cover more than nine tenths of the width. The limit is cut to whole
        // pixels: at 437 it is 3933 / 10 = 393, so at least 394 must be filled.
        EXPECT_GT(cell * (width / cell), width * 9 / 10) << width;
    }
}
