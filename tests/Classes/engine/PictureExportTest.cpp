// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/Goopix.h"
#include "Classes/engine/KeptPhoto.h"
#include "Classes/engine/PictureExport.h"
#include "Classes/engine/PictureRenderer.h"
#include "FakeEngineView.h"
#include "QtImageFile.h"
#include "SmallDisk.h"
#include "TestPictures.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/graphics/ExifBlock.h"
#include "ExifTestFile.h"
#include "platform/graphics/ImageLoader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class PictureExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::setMain(std::make_shared<ManualRunLoop>());
        // The override comes before create, so the folder is made inside the temporary directory.
        DocumentsDirectory::setOverride(dir.filePath(QStringLiteral("Documents")));
        DocumentsDirectory::create();
    }
    void TearDown() override
    {
        // Pending writes must finish while the override still points into the temporary directory,
        // which is removed only later, when the fixture is destroyed.
        KeptPhoto::waitForWrites();
        DocumentsDirectory::setOverride(QString());
    }

    // A melted engine over a JPEG photo stored on its side, with a colour profile and EXIF data.
    void openPhoto()
    {
        QImage stored(2300, 1500, QImage::Format_RGB32);
        for (int y = 0; y < stored.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(stored.scanLine(y));
            for (int x = 0; x < stored.width(); ++x) {
                line[x] = qRgb((x * 5 + y) & 255, (y * 3 + (x >> 3)) & 255, ((x ^ y) * 7) & 255);
            }
        }
        stored.setColorSpace(QColorSpace::AdobeRgb);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(stored.save(&buffer, "jpg", 90));
        // Little-endian TIFF: Make "ABC", orientation 6 (stored turned a quarter to the left).
        const QByteArray exif = QByteArray::fromHex("49492a0008000000" "0200" "0f01020004000000" "41424300"
                                                    "1201030001000000" "06000000" "00000000");
        source = dir.filePath(QStringLiteral("photo.jpg"));
        ASSERT_TRUE(TestPictures::writeFile(source, ExifTestFile::insertIntoFile(jpeg, exif)));

        auto picture = ImageLoader::load(source);
        ASSERT_TRUE(picture);
        context = PictureRenderer::create(); // a context for the engine's texture
        engine = Goopix::initWithView(&view, *picture);
        engine->setKeptSource(KeptPhoto::Source{source, {}, {}, {}});
        engine->prepareTexture();
        KeptPhoto::waitForWrites();
        const float H = 460.0f;
        engine->touchesBegan({Touch{1, 160, H - 230, 160, H - 230}}, nullptr);
        engine->touchesMoved({Touch{1, 210, H - 280, 160, H - 230}}, nullptr);
        engine->touchesEnded({Touch{1, 210, H - 280, 210, H - 280}}, nullptr);
    }

    // The export as it is made whole: the photo decoded whole, the melt drawn into one picture,
    // Qt's writer, then the EXIF block put in.
    QByteArray wholeExport(const MeshSnapshot &mesh, const char *format, int quality)
    {
        const auto photo = KeptPhoto::load();
        // EXPECT is used because the fatal ASSERT macros only work in functions returning void.
        EXPECT_TRUE(photo);
        auto renderer = PictureRenderer::create();
        EXPECT_TRUE(renderer->setPicture(photo->pixels));
        auto out = renderer->render(mesh, photo->pixels.size());
        EXPECT_TRUE(out);
        // A failed render yields an empty array, which cannot equal a written file.
        return out ? qtImageFile(*out, format, quality, photo->colorSpace, photo->exif) : QByteArray();
    }

    QTemporaryDir dir;
    QString source;
    FakeEngineView view;
    // Declared before the engine and so destroyed after it: the context still exists when the
    // fixture lets go of the engine and its texture.
    std::unique_ptr<PictureRenderer> context;
    std::shared_ptr<Goopix> engine;
};

// Streamed, the export is the very file that drawing the whole picture and encoding it gives.
TEST_F(PictureExportTest, TheStreamedExportIsTheFileTheWholePictureGives)
{
    openPhoto();
    // One snapshot serves both formats and the reference, so all of them draw the same melt.
    const MeshSnapshot mesh = MeshSnapshot::of(*engine);
    struct Case {
        PictureExport::Format format;
        const char *qtFormat;
        int quality;
    };
    for (const Case c : {Case{PictureExport::Format::Png, "png", 92}, Case{PictureExport::Format::Jpeg, "jpeg", 85}}) {
        SCOPED_TRACE(c.qtFormat);
        const QString target = dir.filePath(QStringLiteral("out.") + PictureExport::extension(c.format));
        std::vector<double> steps;
        // Returning true lets the export go on; the cancel test returns false to stop it.
        const auto result = PictureExport::run(mesh, {target, c.format, c.quality}, [&](double done) {
            steps.push_back(done);
            return true;
        });
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_TRUE(result.fullResolution);
        // The stored 2300 by 1500 pixels come out with their sides exchanged because the
        // orientation has been applied.
        EXPECT_EQ(result.size, QSize(1500, 2300)) << "upright";
        EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
        EXPECT_GE(steps.size(), 4u) << "the start, each of two tiles, the end";
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        const QByteArray whole = wholeExport(mesh, c.qtFormat, c.quality);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
        EXPECT_TRUE(written == whole) << "differs from the whole picture's file";
        EXPECT_EQ(QImage::fromData(written).colorSpace(), QColorSpace(QColorSpace::AdobeRgb));

        QProcess tool;
        // Needs exiftool on the path. The options print bare values, with the orientation as a
        // number.
        tool.start(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-n"), QStringLiteral("-Make"),
                                                QStringLiteral("-Orientation"), target});
        tool.waitForFinished(30000);
        // The orientation must now be 1: the pixels are already upright, and a remaining 6 would
        // make viewers turn them again.
        EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()).simplified(), QStringLiteral("ABC 1"));
    }
}

// A JPEG with a side over what the renderer draws is exported at the largest scale it takes, in
// its own proportions and from the photo (not the 1024² texture); with no photo kept, the
// texture's picture is exported in its own proportions too, never stretched to the layout's.
TEST_F(PictureExportTest, APhotoTooLargeForTheRendererOrOnlyTheTextureKeepsItsProportions)
{
    context = PictureRenderer::create();
    const int limit = context->maxPictureSide();
    // Red left of a third of the width, blue right of it.
    QImage stored(limit + 600, 900, QImage::Format_RGB32);
    stored.fill(qRgb(20, 40, 230));
    const int seam = stored.width() / 3;
    for (int y = 0; y < stored.height(); ++y) {
        std::fill_n(reinterpret_cast<QRgb *>(stored.scanLine(y)), seam, qRgb(230, 30, 20));
    }
    source = dir.filePath(QStringLiteral("wide.jpg"));
    ASSERT_TRUE(stored.save(source, "jpg", 90));
    const QSize full = stored.size();
    stored = QImage();
    auto picture = ImageLoader::load(source);
    ASSERT_TRUE(picture);
    engine = Goopix::initWithView(&view, *picture);
    engine->setKeptSource(KeptPhoto::Source{source, {}, {}, {}});
    engine->prepareTexture();
    KeptPhoto::waitForWrites();
    const MeshSnapshot mesh = MeshSnapshot::of(*engine);

    const QString target = dir.filePath(QStringLiteral("wide.png"));
    auto result = PictureExport::run(mesh, {target, PictureExport::Format::Png, 92});
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(result.fullResolution) << result.message.toStdString();
    EXPECT_LE(result.size.width(), limit);
    EXPECT_GT(result.size.width(), limit * 3 / 4) << "the largest eighth of the scale that fits";
    EXPECT_NEAR(double(result.size.width()) / result.size.height(), double(full.width()) / full.height(), 0.02);
    QImage written(target);
    ASSERT_EQ(written.size(), result.size);
    const int y = written.height() / 2;
    const int x = written.width() / 3;
    EXPECT_GT(qRed(written.pixel(x - 20, y)), 200) << "the seam stays at a third";
    EXPECT_GT(qBlue(written.pixel(x + 20, y)), 200);

    // Only the texture: a 4:3 photo, whose area of the 1024² layout is 1024 × 534.
    KeptPhoto::discard();
    KeptPhoto::waitForWrites();
    QImage fourThree(1600, 1200, QImage::Format_RGB32);
    fourThree.fill(qRgb(230, 30, 20));
    engine = Goopix::initWithView(&view, Image(fourThree));
    engine->prepareTexture();
    KeptPhoto::waitForWrites();
    result = PictureExport::run(MeshSnapshot::of(*engine), {target, PictureExport::Format::Png, 92});
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_FALSE(result.fullResolution);
    // 4:3 to the grid's whole points (the picture is 320 × 239 points of it).
    EXPECT_EQ(result.size.width(), 1024);
    EXPECT_NEAR(result.size.height(), 768, 4);
}

// A cancel while the rows are being written, or a folder that cannot take the file, leaves none.
TEST_F(PictureExportTest, ACancelOrAFailureMidwayLeavesNoFile)
{
    openPhoto();
    const MeshSnapshot mesh = MeshSnapshot::of(*engine);
    const QString target = dir.filePath(QStringLiteral("cancelled.png"));
    int calls = 0;
    const auto cancelled = PictureExport::run(mesh, {target, PictureExport::Format::Png, 92}, [&](double done) {
        ++calls;
        // Stops at the first report of half or more, so the export has already begun.
        return done < 0.5;
    });
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.cancelled);
    // At least one report below one half and the one that cancels.
    EXPECT_GE(calls, 2);
    EXPECT_FALSE(QFile::exists(target));
    // The pattern would also find a partial file left under a longer name.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("cancelled*")}, QDir::Files), QStringList());

    // The folder "missing" is never created, so the target cannot be opened.
    const QString nowhere = dir.filePath(QStringLiteral("missing/out.jpg"));
    const auto failed = PictureExport::run(mesh, {nowhere, PictureExport::Format::Jpeg, 92});
    EXPECT_FALSE(failed.ok);
    // A failure must be distinguishable from a cancel by the user, and its message has to name the
    // file.
    EXPECT_FALSE(failed.cancelled);
    EXPECT_TRUE(failed.message.contains(QStringLiteral("out.jpg"))) << failed.message.toStdString();
}

// A full disk, for each format and for a melt collapsed to a point: no file, and a message that
// says the disk is full and which file it was.
TEST_F(PictureExportTest, AFullDiskSaysSoForEveryFormat)
{
    SmallDisk disk(256);
    if (!disk.ok()) {
        GTEST_SKIP() << disk.why().toStdString();
    }
    openPhoto();
    const MeshSnapshot melted = MeshSnapshot::of(*engine);
    std::vector<Vertex> point = engine->gridSnapshot();
    for (Vertex &v : point) {
        v.x = 160.0f;
        v.y = 230.0f;
    }
    ASSERT_TRUE(engine->restoreGrid(point));
    const MeshSnapshot collapsed = MeshSnapshot::of(*engine);
    {
        QFile filler(disk.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    struct Case {
        const char *name;
        const MeshSnapshot *mesh;
        PictureExport::Format format;
    };
    const Case cases[] = {
        {"out.png", &melted, PictureExport::Format::Png},
        {"out.jpg", &melted, PictureExport::Format::Jpeg},
        {"out.webp", &melted, PictureExport::Format::WebP},
        {"collapsed.png", &collapsed, PictureExport::Format::Png},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = disk.filePath(QString::fromLatin1(c.name));
        const auto result = PictureExport::run(*c.mesh, {target, c.format, 92});
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.contains(QLatin1String("the disk is full"))) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(target)) << result.message.toStdString();
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("filler")});
    }
}

} // namespace
