// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's one export at a time, of either kind, and the picture formats its dialog offers.
#include "Classes/app/AnimationExporter.h"
#include "Classes/app/ExportController.h"
#include "ControllerFixture.h"
#include "TestPictures.h"
#include "platform/graphics/ImageLoader.h"
#include "platform/media/AnimationFormat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>

#include <optional>

namespace {

// Puts a 2400×1800 picture on a launched screen, then drives still and animation exports through
// the screen's one ExportController. The two kinds exclude each other, so a test starts one, tries
// the other and then runs the event loop until nothing exports. Outcomes are judged by the return
// value, by whether the callback ran and by which files lie in the documents folder.
class ExportControllerTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        launch();
        const QString path = file(QStringLiteral("photo.png"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its picture.
        ASSERT_TRUE(TestPictures::quadrants(2400, 1800).save(path));
        const auto picture = ImageLoader::load(path);
        ASSERT_TRUE(picture);
        controller->setNewImage(picture, GoopixViewController::keptSourceFor(*picture, {}));
        QCoreApplication::processEvents();
    }

    QString file(const QString &name) const { return QDir(documents.path()).filePath(name); }
    ExportController &exports() const { return controller->exports(); }

    // The format follows the extension, and the optional is dereferenced unchecked, so the path
    // must end in one that fromFileName knows, as .gif and .webp do here.
    AnimationExportRequest animation(const QString &path) const
    {
        AnimationExportRequest request;
        request.destination = path;
        request.settings.format = *animation_format::fromFileName(path);
        request.seconds = 0.2;
        return request;
    }

    // Runs the event loop in real time (the exports have their threads) until none runs.
    void waitForExports()
    {
        // Two minutes of real time is the limit, so an export that hangs fails the test instead of
        // blocking the run.
        QElapsedTimer clock;
        clock.start();
        while (exports().isExporting() && clock.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // A failed assertion leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_FALSE(exports().isExporting());
        // One more pass handles what was still queued when the last export ended, before the
        // caller looks at results.
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(ExportControllerTest, AnAnimationIsRefusedWhileThePictureExportsAndRunsAfterIt)
{
    // Stays empty until the callback runs, which tells an export that never reported from one that
    // reported failure.
    std::optional<PictureExport::Result> written;
    ASSERT_TRUE(exports().startExport(file(QStringLiteral("still.png")), 0, QStringLiteral("exporting"),
                                      [&](const PictureExport::Result &result) { written = result; }));
    EXPECT_TRUE(exports().isExportingPicture());
    EXPECT_TRUE(controller->isExporting());

    // A second still export and an animation are both refused; neither leaves a file.
    bool secondTold = false;
    EXPECT_FALSE(exports().startExport(file(QStringLiteral("second.png")), 0, QStringLiteral("again"),
                                       [&](const PictureExport::Result &) { secondTold = true; }));
    QString why;
    EXPECT_FALSE(exports().animations().start(animation(file(QStringLiteral("wobble.gif"))), &why));
    EXPECT_EQ(why, QStringLiteral("The picture is being exported; export the animation when that is done."));
    EXPECT_FALSE(exports().animations().isRunning());

    waitForExports();
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->ok) << written->message.toStdString();
    // The file has the picture's own size, not that of the screen's view.
    EXPECT_EQ(QImageReader(file(QStringLiteral("still.png"))).size(), QSize(2400, 1800));
    // Checked after the wait, so a refused request that was merely queued for later would show up
    // here and in the missing files below.
    EXPECT_FALSE(secondTold);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("second.png"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("wobble.gif"))));

    // Once it has ended the animation may start.
    ASSERT_TRUE(exports().animations().start(animation(file(QStringLiteral("wobble.gif"))), &why))
        << why.toStdString();
    waitForExports();
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("wobble.gif"))));
}

TEST_F(ExportControllerTest, ThePictureIsRefusedWhileAnAnimationExports)
{
    QString why;
    ASSERT_TRUE(exports().animations().start(animation(file(QStringLiteral("wobble.webp"))), &why))
        << why.toStdString();
    // The screen counts an animation as exporting too, while isExportingPicture() stays false for
    // it.
    EXPECT_TRUE(controller->isExporting());
    bool told = false;
    EXPECT_FALSE(exports().startExport(file(QStringLiteral("still.jpg")), 90, QStringLiteral("exporting"),
                                       [&](const PictureExport::Result &) { told = true; }));
    EXPECT_FALSE(exports().isExportingPicture());
    // File → Export… waits too: the screen's own export asks nothing and starts nothing.
    controller->startExport(file(QStringLiteral("menu.png")), 0);
    EXPECT_FALSE(exports().isExportingPicture());
    waitForExports();
    EXPECT_FALSE(told);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("still.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("menu.png"))));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("wobble.webp"))));
}

TEST_F(ExportControllerTest, EachOfferedPictureFormatNamesTheExtensionThatChoosesIt)
{
    const QStringList filters = ExportController::pictureFilters();
    // The loop pairs filters and formats by index, so a longer filter list would read past the end
    // of kAll.
    ASSERT_EQ(filters.size(), qsizetype(std::size(PictureExport::kAll)));
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const PictureExport::Format format = PictureExport::kAll[i];
        const QString extension = PictureExport::extension(format);
        // The character after the extension must end the pattern: "tif" would otherwise be found
        // in a filter that lists only "*.tiff".
        EXPECT_TRUE(filters[i].contains(QStringLiteral("*.") + extension + QLatin1Char(' '))
                    || filters[i].contains(QStringLiteral("*.") + extension + QLatin1Char(')')))
            << filters[i].toStdString();
        // The way back ignores case: for png, "melt.PNG" must give the same format again.
        EXPECT_EQ(PictureExport::formatForPath(QStringLiteral("melt.") + extension.toUpper()), format);
    }
    EXPECT_EQ(PictureExport::kAll[0], PictureExport::Format::Png) << "the dialog's first choice is lossless";
}

TEST_F(ExportControllerTest, AScreenThatGoesDuringAPictureExportEndsItAndLeavesNoFile)
{
    const QString target = file(QStringLiteral("going.png"));
    bool told = false;
    ASSERT_TRUE(exports().startExport(target, 0, QStringLiteral("exporting"),
                                      [&](const PictureExport::Result &) { told = true; }));
    // The screen goes at once: the export is cancelled and its thread waited for, so nothing of
    // it runs on into what is gone.
    controller.reset();
    // Nor does a file appear later, as one would from a thread left running.
    QElapsedTimer clock;
    // A passing run watches for the full three seconds; a file that appears ends the wait early.
    clock.start();
    while (clock.elapsed() < 3000 && !QFileInfo::exists(target)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(told);
    EXPECT_FALSE(QFileInfo::exists(target));
    // Hidden files count as well, so a partly written file whose name starts like the target's is
    // found.
    const QStringList leftovers = QDir(documents.path()).entryList({QStringLiteral("going*")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(u' ').toStdString();
}
