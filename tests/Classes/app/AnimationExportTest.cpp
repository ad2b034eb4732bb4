// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/AnimationExporter.h"
#include "Classes/app/ExportAnimationDialog.h"
#include "Classes/engine/KeptPhoto.h"
#include "Classes/engine/WobbleLoop.h"
#include "Classes/app/TitleRoom.h"
#include "platform/ui/AppTranslations.h"
#include "platform/ui/ImagePickerController.h"

#include "ControllerFixture.h"
#include "MediaProbe.h"
#include "SmallDisk.h"
#include "TestPictures.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class AnimationExportTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        launch();
        exporter = std::make_unique<AnimationExporter>(controller.get());
    }
    void TearDown() override
    {
        exporter.reset();
        ControllerFixture::TearDown();
    }

    // A drag from (x, y) by 60 × 42 points.
    void melt(float x0 = 120.0f, float y0 = 190.0f)
    {
        view()->sendTouchesBegan({Touch{1, x0, y0, x0, y0}});
        for (int k = 1; k <= 6; ++k) {
            const float x = x0 + 10.0f * k;
            const float y = y0 + 7.0f * k;
            view()->sendTouchesMoved({Touch{1, x, y, x - 10.0f, y - 7.0f}});
        }
        view()->sendTouchesEnded({Touch{1, x0 + 60.0f, y0 + 42.0f, x0 + 60.0f, y0 + 42.0f}});
        QCoreApplication::processEvents();
    }

    AnimationExportRequest request(const QString &path) const
    {
        AnimationExportRequest r;
        r.destination = path;
        r.settings.format = *animation_format::fromFileName(path);
        return r;
    }

    // Runs the event loop (in real time: the export has its own thread) until the export ends.
    bool waitForExport(int limitMs = 120000)
    {
        QElapsedTimer clock;
        clock.start();
        while (exporter->isRunning() && clock.elapsed() < limitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        QCoreApplication::processEvents();
        return !exporter->isRunning();
    }

    // The progress, once the export is under way (it shows only then); none when it ended first.
    QProgressDialog *waitForProgress(int limitMs = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        const auto shown = [this] { return exporter->progressDialog() && exporter->progressDialog()->isVisible(); };
        while (exporter->isRunning() && !shown() && clock.elapsed() < limitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return shown() ? exporter->progressDialog() : nullptr;
    }

    QStringList entries(const QString &path) const
    {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
    std::unique_ptr<AnimationExporter> exporter;
};

// The frames are the wobble's own: the first is the screen's capture to the pixel, the middle
// one the rest shape's capture, and the last leads back into the first as every frame leads
// into the next (it is the second frame's shape again).
TEST_F(AnimationExportTest, FramesAreTheScreensMeltTheRestShapeAndALoop)
{
    melt();
    const std::optional<QImage> melted = view()->getUIImage();
    engine()->setAnimationValue(0.0f);
    const std::optional<QImage> rest = view()->getUIImage();
    engine()->setAnimationValue(1.0f);
    ASSERT_TRUE(melted && rest);
    ASSERT_EQ(melted->size(), rest->size());

    const QString path = folder.filePath(QStringLiteral("wobble.webp"));
    AnimationExportRequest r = request(path);
    r.settings.lossless = true;
    QString error;
    ASSERT_TRUE(exporter->start(r, &error)) << error.toStdString();
    QProgressDialog *shown = waitForProgress();
    EXPECT_TRUE(shown && shown->isVisible());
    ASSERT_TRUE(waitForExport());
    ASSERT_EQ(exporter->lastOutcome(), AnimationExport::Outcome::Written) << exporter->lastMessage().toStdString();
    EXPECT_TRUE(visibleAlerts().isEmpty());

    const WobbleLoop loop(WobbleLoop::periodFor(engine()->animationSpeed()), 25);
    const std::vector<QByteArray> frames = media_probe::decodeFrames(path, melted->size());
    ASSERT_EQ(static_cast<int>(frames.size()), loop.frameCount());
    EXPECT_TRUE(frames.front() == media_probe::rgbOf(*melted)) << "the first frame is the screen's picture";
    EXPECT_TRUE(frames[static_cast<size_t>(loop.restFrame())] == media_probe::rgbOf(*rest)) << "the middle frame is the rest shape";
    EXPECT_TRUE(frames.back() == frames[1]) << "the last frame is one step before the first: "
                                            << media_probe::psnr(frames.back(), frames[1]) << " dB";
    for (size_t k = 1; k < frames.size(); ++k) {
        EXPECT_TRUE(frames[k] == frames[frames.size() - k]) << "frame " << k << " mirrors the way down";
    }
    EXPECT_FALSE(frames.front() == frames[1]);
    EXPECT_TRUE(exporter->lastMessage().contains(QStringLiteral("%1 frames").arg(loop.frameCount())))
        << exporter->lastMessage().toStdString();
}

// A typed width sets the frame's width, the height follows the picture; an MP4's sides are even.
TEST_F(AnimationExportTest, ATypedWidthScalesThePictureAndVideoSidesAreEven)
{
    melt();
    struct Case {
        const char *file;
        int width;
        int expectedHeight;
    };
    for (const Case c : {Case{"wide.gif", 161, 231}, Case{"wide.mp4", 161, 230}}) {
        const QString path = folder.filePath(QString::fromLatin1(c.file));
        AnimationExportRequest r = request(path);
        r.sizing = AnimationExportRequest::Sizing::Width;
        r.width = c.width;
        r.seconds = 0.4;
        QString error;
        ASSERT_TRUE(exporter->start(r, &error)) << error.toStdString();
        ASSERT_TRUE(waitForExport());
        ASSERT_EQ(exporter->lastOutcome(), AnimationExport::Outcome::Written) << exporter->lastMessage().toStdString();
        const QJsonObject stream = media_probe::ffprobeStream(path);
        EXPECT_EQ(stream.value(QStringLiteral("width")).toInt(), c.width & (c.file[5] == 'm' ? ~1 : ~0)) << c.file;
        EXPECT_EQ(stream.value(QStringLiteral("height")).toInt(), c.expectedHeight) << c.file;
        EXPECT_EQ(stream.value(QStringLiteral("nb_read_frames")).toString().toInt(), 10) << c.file;
    }
}

// A picture narrower than the screen is letterboxed there; the animation holds the picture
// alone, as the capture does, not the black around it.
TEST_F(AnimationExportTest, ALetterboxedPictureIsExportedWithoutItsBorders)
{
    controller->setNewImage(Image(TestPictures::quadrants(600, 300)));
    QCoreApplication::processEvents();
    const std::optional<QImage> capture = view()->getUIImage();
    ASSERT_TRUE(capture);
    ASSERT_LT(capture->height(), 460);
    const QString path = folder.filePath(QStringLiteral("band.webp"));
    AnimationExportRequest r = request(path);
    r.settings.lossless = true;
    r.seconds = 0.4;
    QString error;
    ASSERT_TRUE(exporter->start(r, &error)) << error.toStdString();
    ASSERT_TRUE(waitForExport());
    ASSERT_EQ(exporter->lastOutcome(), AnimationExport::Outcome::Written) << exporter->lastMessage().toStdString();
    const QString info = media_probe::webpmuxInfo(path);
    EXPECT_TRUE(info.contains(QStringLiteral("Canvas size: %1 x %2").arg(capture->width()).arg(capture->height())))
        << info.toStdString();
    const std::vector<QByteArray> frames = media_probe::decodeFrames(path, capture->size());
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames.front() == media_probe::rgbOf(*capture));
}

// In a larger window the picture is shown scaled up; "as on the screen" is then that many
// pixels, and the first frame is still the capture to the pixel.
TEST_F(AnimationExportTest, ALargerWindowExportsAtItsOwnPixels)
{
    view()->setContentFrame(Size{320.0f, 460.0f});
    controller->setFixedSize(700, 920);
    QCoreApplication::processEvents();
    melt();
    const std::optional<QImage> capture = view()->getUIImage();
    ASSERT_TRUE(capture);
    ASSERT_EQ(capture->size(), QSize(640, 920));
    const QString path = folder.filePath(QStringLiteral("large.webp"));
    AnimationExportRequest r = request(path);
    r.settings.lossless = true;
    r.seconds = 0.4;
    QString error;
    ASSERT_TRUE(exporter->start(r, &error)) << error.toStdString();
    ASSERT_TRUE(waitForExport());
    ASSERT_EQ(exporter->lastOutcome(), AnimationExport::Outcome::Written) << exporter->lastMessage().toStdString();
    const std::vector<QByteArray> frames = media_probe::decodeFrames(path, capture->size());
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_TRUE(frames.front() == media_probe::rgbOf(*capture))
        << media_probe::psnr(frames.front(), media_probe::rgbOf(*capture)) << " dB; display texture side "
        << engine()->displayTextureSide();
}

// With a photo kept at full resolution, that size draws from the photo's own pixels.
TEST_F(AnimationExportTest, FullResolutionDrawsFromTheKeptPhoto)
{
    // Stripes two pixels wide at the top: the 1024² texture cannot hold them, the photo can.
    QImage photo = TestPictures::quadrants(1280, 1840);
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            photo.setPixelColor(x, y, (x / 2) % 2 ? QColor(251, 251, 251) : QColor(11, 11, 11));
        }
    }
    const QString file = folder.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(file));
    controller->libraryButtonPressed();
    ASSERT_TRUE(controller->picker());
    controller->picker()->pickFile(file);
    QCoreApplication::processEvents();
    KeptPhoto::waitForWrites();
    ASSERT_EQ(KeptPhoto::size(), QSize(1280, 1840));
    melt(120.0f, 380.0f);

    const QString path = folder.filePath(QStringLiteral("full.webp"));
    AnimationExportRequest r = request(path);
    r.sizing = AnimationExportRequest::Sizing::FullResolution;
    r.settings.lossless = true;
    r.seconds = 0.4;
    QString error;
    ASSERT_TRUE(exporter->start(r, &error)) << error.toStdString();
    ASSERT_TRUE(waitForExport());
    ASSERT_EQ(exporter->lastOutcome(), AnimationExport::Outcome::Written) << exporter->lastMessage().toStdString();
    const QString info = media_probe::webpmuxInfo(path);
    EXPECT_TRUE(info.contains(QStringLiteral("Canvas size: 1280 x 1840"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Number of frames: 10"))) << info.toStdString();
    // Away from the melt (the top 500 rows) the first frame is the photo's own pixels, stripes
    // and all. It is a whole picture, which ImageMagick reads alone (all ten at once
    // exceed its memory policy).
    const media_probe::Run first = media_probe::run(QStringLiteral("convert"), {path + QStringLiteral("[0]"), QStringLiteral("rgb:-")});
    ASSERT_EQ(first.output.size(), 1280 * 1840 * 3);
    const qsizetype band = 1280 * 500 * 3;
    EXPECT_GT(media_probe::psnr(first.output.left(band), media_probe::rgbOf(photo).left(band)), 40.0);
}

// Full resolution is the photo's own size, or a refusal that names the largest before any file is
// made: a 12000 × 9000 MP4 is past H.264's largest frame, never quietly the screen's size.
namespace {

// Counts the export progress dialogs that show while it lives.
struct ProgressShown : QObject {
    ProgressShown() { qApp->installEventFilter(this); }
    ~ProgressShown() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QProgressDialog *>(watched)) {
            ++count;
        }
        return false;
    }
    int count = 0;
};

} // namespace

TEST_F(AnimationExportTest, FullResolutionIsThePhotosSizeOrARefusalNamingTheLargest)
{
    struct Case {
        int width;
        int height;
        const char *says; // empty: written
    };
    const Case cases[] = {
        {4000, 3000, ""},
        {12000, 9000, "12000 × 9000 pixels is larger than Goopix can export as MP4 video on this computer; the largest is "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        // Two halves of their own colours, lossless.
        const QString file = folder.filePath(QStringLiteral("photo%1.png").arg(c.width));
        {
            QImage photo(c.width, c.height, QImage::Format_RGB32);
            QPainter p(&photo);
            p.fillRect(0, 0, c.width / 2, c.height, QColor(251, 11, 11));
            p.fillRect(c.width / 2, 0, c.width - c.width / 2, c.height, QColor(11, 11, 251));
            p.end();
            ASSERT_TRUE(photo.save(file, "PNG", 10));
        }
        controller->libraryButtonPressed();
        ASSERT_TRUE(controller->picker());
        controller->picker()->pickFile(file);
        QCoreApplication::processEvents();
        KeptPhoto::waitForWrites();
        ASSERT_EQ(KeptPhoto::size(), QSize(c.width, c.height));
        melt(120.0f, 380.0f);

        const QString path = folder.filePath(QStringLiteral("full%1.mp4").arg(c.width));
        AnimationExportRequest r = request(path);
        r.sizing = AnimationExportRequest::Sizing::FullResolution;
        r.seconds = 0.2;
        QString error;
        ProgressShown progressShown;
        ASSERT_TRUE(exporter->start(r, &error)) << error.toStdString();
        ASSERT_TRUE(waitForExport());
        const QString message = exporter->lastMessage();
        // A refusal comes before any progress shows; an export under way shows it.
        EXPECT_EQ(progressShown.count > 0, !*c.says);
        if (*c.says) {
            EXPECT_EQ(exporter->lastOutcome(), AnimationExport::Outcome::Failed);
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
            // The largest named is within H.264's level 6.2 frame, near the photo's shape (the melt
            // reaching past it counts too).
            const QStringList largest = message.section(QStringLiteral("the largest is "), 1).remove(QLatin1Char('.')).split(QStringLiteral(" × "));
            ASSERT_EQ(largest.size(), 2) << message.toStdString();
            const qint64 w = largest[0].toInt();
            const qint64 h = largest[1].toInt();
            EXPECT_LE(w * h, 139264 * 256);
            EXPECT_GT(w * h, 139264 * 256 * 9 / 10);
            EXPECT_NEAR(double(w) / h, 4.0 / 3.0, 0.05);
            EXPECT_FALSE(QFileInfo::exists(path));
        } else {
            ASSERT_EQ(exporter->lastOutcome(), AnimationExport::Outcome::Written) << message.toStdString();
            const QJsonObject stream = media_probe::ffprobeStream(path);
            EXPECT_EQ(stream.value(QStringLiteral("width")).toInt(), c.width);
            EXPECT_EQ(stream.value(QStringLiteral("height")).toInt(), c.height);
        }
    }
    // Nothing of the refused one, not even a temporary file.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*mp4*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("full4000.mp4")});
}

// Cancel stops the export after the frame it is on, leaves no file, not even a temporary one,
// and says so.
TEST_F(AnimationExportTest, CancelLeavesNoFileAndSaysSo)
{
    melt();
    const QString path = folder.filePath(QStringLiteral("cancelled.gif"));
    AnimationExportRequest r = request(path);
    r.seconds = 30.0; // long enough to be cancelled half way
    QString error;
    ASSERT_TRUE(exporter->start(r, &error)) << error.toStdString();
    QProgressDialog *progress = waitForProgress();
    ASSERT_TRUE(progress);
    QElapsedTimer clock;
    clock.start();
    while (progress->value() < 3 && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_GE(progress->value(), 3);
    EXPECT_EQ(progress->maximum(), 750);
    auto *cancel = progress->findChild<QPushButton *>();
    ASSERT_TRUE(cancel);
    cancel->click();
    ASSERT_TRUE(waitForExport());
    EXPECT_EQ(exporter->lastOutcome(), AnimationExport::Outcome::Cancelled);
    EXPECT_TRUE(entries(folder.path()).isEmpty()) << entries(folder.path()).join(' ').toStdString();
    const QList<AlertView *> alerts = visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.front()->message().contains(QLatin1String("cancelled; nothing was saved")))
        << alerts.front()->message().toStdString();
}

// A disk that fills up ends the export with a message that says so, and no file.
TEST_F(AnimationExportTest, AFullDiskLeavesNoFileAndSaysSo)
{
    SmallDisk disk(32);
    if (!disk.ok()) {
        GTEST_SKIP() << disk.why().toStdString();
    }
    melt();
    AnimationExportRequest r = request(disk.filePath(QStringLiteral("full.webp")));
    r.settings.lossless = true;
    QString error;
    ASSERT_TRUE(exporter->start(r, &error)) << error.toStdString();
    ASSERT_TRUE(waitForExport());
    EXPECT_EQ(exporter->lastOutcome(), AnimationExport::Outcome::Failed);
    EXPECT_TRUE(entries(disk.path()).isEmpty()) << entries(disk.path()).join(' ').toStdString();
    const QList<AlertView *> alerts = visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.front()->message().contains(QStringLiteral("“full.webp” was not saved")))
        << alerts.front()->message().toStdString();
    EXPECT_TRUE(alerts.front()->message().contains(QLatin1String("the disk is full")))
        << alerts.front()->message().toStdString();
}

TEST_F(AnimationExportTest, OneExportAtATime)
{
    melt();
    AnimationExportRequest r = request(folder.filePath(QStringLiteral("first.mp4")));
    r.seconds = 10.0;
    QString error;
    ASSERT_TRUE(exporter->start(r, &error)) << error.toStdString();
    EXPECT_FALSE(exporter->start(request(folder.filePath(QStringLiteral("second.gif"))), &error));
    EXPECT_TRUE(error.contains(QLatin1String("already"))) << error.toStdString();
    exporter->cancel();
    ASSERT_TRUE(waitForExport());
    EXPECT_TRUE(entries(folder.path()).isEmpty());
}

// The dialog: the file's extension and the format list follow each other; the request carries
// what was chosen.
TEST_F(AnimationExportTest, TheDialogKeepsFileNameAndFormatTogether)
{
    ExportAnimationDialog dialog(2.46, QSize(), controller.get());
    EXPECT_DOUBLE_EQ(dialog.secondsBox()->value(), 2.46);
    EXPECT_FALSE(dialog.fullResolutionButton()->isEnabled()) << "no photo is kept";
    dialog.fileEdit()->setText(QStringLiteral("/tmp/x/clip.gif"));
    emit dialog.fileEdit()->textEdited(dialog.fileEdit()->text());
    EXPECT_EQ(dialog.formatBox()->currentText(), QStringLiteral("GIF"));
    dialog.formatBox()->setCurrentIndex(2);
    emit dialog.formatBox()->activated(2);
    EXPECT_EQ(dialog.fileEdit()->text(), QStringLiteral("/tmp/x/clip.mp4"));
    dialog.widthButton()->setChecked(true);
    dialog.widthBox()->setValue(480);
    dialog.rateBox()->setCurrentIndex(1);
    const AnimationExportRequest r = dialog.request();
    EXPECT_EQ(r.destination, QStringLiteral("/tmp/x/clip.mp4"));
    EXPECT_EQ(r.settings.format, AnimationFormat::Mp4);
    EXPECT_EQ(r.settings.framesPerSecond, 30);
    EXPECT_EQ(r.sizing, AnimationExportRequest::Sizing::Width);
    EXPECT_EQ(r.width, 480);
    EXPECT_DOUBLE_EQ(r.seconds, 2.46);
    EXPECT_EQ(ExportAnimationDialog::withExtension(QStringLiteral("wobble"), AnimationFormat::WebP), QStringLiteral("wobble.webp"));
    EXPECT_EQ(ExportAnimationDialog::withExtension(QStringLiteral("a/b.gif"), AnimationFormat::WebP), QStringLiteral("a/b.webp"));
}

// OK keeps the folder, the format and the size; a dialog made later (reading the settings file
// anew, as after a restart) starts from them, as far as they still hold: a full resolution
// with no photo kept falls back to the screen's size, a folder since removed to the default.
TEST_F(AnimationExportTest, TheDialogRemembersFolderFormatAndSize)
{
    const QString kept = folder.filePath(QStringLiteral("clips"));
    ASSERT_TRUE(QDir().mkpath(kept));
    struct Case {
        const char *file;
        const char *sizing; // "full" or "width"
        QSize photoThen;    // the photo kept when the dialog is opened again
        const char *format;
        const char *checked;
    };
    for (const Case c : {Case{"clip.gif", "width", QSize(), "GIF", "width"},
                         Case{"clip.mp4", "full", QSize(800, 600), "MP4 video", "full"},
                         Case{"clip.mp4", "full", QSize(), "MP4 video", "screen"}}) {
        {
            ExportAnimationDialog first(1.0, QSize(800, 600), controller.get());
            first.fileEdit()->setText(QDir(kept).filePath(QString::fromLatin1(c.file)));
            emit first.fileEdit()->textEdited(first.fileEdit()->text());
            (qstrcmp(c.sizing, "full") == 0 ? first.fullResolutionButton() : first.widthButton())->setChecked(true);
            first.widthBox()->setValue(480);
            first.accept();
        }
        ExportAnimationDialog again(1.0, c.photoThen, controller.get());
        const QFileInfo file(again.fileEdit()->text());
        EXPECT_EQ(file.absolutePath(), QFileInfo(kept).absoluteFilePath()) << c.file;
        EXPECT_EQ(file.fileName(), QStringLiteral("wobble.") + QFileInfo(QString::fromLatin1(c.file)).suffix()) << c.file;
        EXPECT_EQ(again.formatBox()->currentText(), QString::fromLatin1(c.format)) << c.file;
        const QRadioButton *checked = again.screenSizeButton()->isChecked()       ? again.screenSizeButton()
                                      : again.fullResolutionButton()->isChecked() ? again.fullResolutionButton()
                                                                                  : again.widthButton();
        const char *name = checked == again.screenSizeButton() ? "screen" : checked == again.widthButton() ? "width" : "full";
        EXPECT_STREQ(name, c.checked) << c.file;
        EXPECT_EQ(again.widthBox()->value(), 480) << c.file;
        EXPECT_EQ(again.request().settings.format, *animation_format::fromFileName(QString::fromLatin1(c.file))) << c.file;
    }
    // Cancel keeps nothing.
    {
        ExportAnimationDialog cancelled(1.0, QSize(), controller.get());
        cancelled.widthBox()->setValue(999);
        cancelled.reject();
    }
    EXPECT_EQ(ExportAnimationDialog(1.0, QSize(), controller.get()).widthBox()->value(), 480);
    ASSERT_TRUE(QDir(kept).removeRecursively());
    ExportAnimationDialog gone(1.0, QSize(), controller.get());
    EXPECT_NE(QFileInfo(gone.fileEdit()->text()).absolutePath(), QFileInfo(kept).absoluteFilePath());
    EXPECT_TRUE(QDir(QFileInfo(gone.fileEdit()->text()).absolutePath()).exists());
}

// The progress dialog is wide enough for its whole title beside the title bar's buttons, in
// English and in German (the width is in logical pixels, so it holds at any scale).
TEST_F(AnimationExportTest, TheProgressTitleIsNotCutShort)
{
    melt();
    for (const char *language : {"en", "de"}) {
        if (qstrcmp(language, "de") == 0) {
            ASSERT_TRUE(AppTranslations::install(QStringLiteral("de")));
        }
        AnimationExportRequest r = request(folder.filePath(QStringLiteral("t.gif")));
        r.seconds = 30.0;
        QString error;
        ASSERT_TRUE(exporter->start(r, &error)) << error.toStdString();
        QProgressDialog *progress = waitForProgress();
        ASSERT_TRUE(progress);
        QCoreApplication::processEvents();
        const QString title = progress->windowTitle();
        EXPECT_EQ(title, qstrcmp(language, "de") == 0 ? QStringLiteral("Animation exportieren") : QStringLiteral("Export Animation"));
        QFont bold = progress->font();
        bold.setBold(true);
        // The title in a bold face, an icon and three buttons of 32 pixels.
        const int needed = QFontMetrics(bold).horizontalAdvance(title) + 4 * 32;
        EXPECT_GE(progress->width(), needed) << language;
        EXPECT_GE(progress->width(), TitleRoom::widthFor(progress)) << language;
        exporter->cancel();
        ASSERT_TRUE(waitForExport());
    }
    AppTranslations::remove();
}

} // namespace
