// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/PictureRenderer.h"
#include "BentLines.h"
#include "FakeEngineView.h"
#include "platform/foundation/ManualRunLoop.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Draws pictures through PictureRenderer and compares the pixels with the source picture or with a
// second way of drawing the same mesh. A test makes an engine for a picture, may melt it with
// drag(), takes a MeshSnapshot of the grid and gives the renderer its own copy of the picture with
// setPicture() before drawing. Noise serves as the picture in the pixel comparisons because
// neighbouring pixels are unrelated, so even a shift of one pixel shows as a large difference. The
// other tests cover refusals, stopping midway and the smoothness of bent lines.
QImage noise(int w, int h, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // On a little-endian machine the top byte of an RGBA8888 pixel is alpha, so the OR
            // makes each pixel opaque and leaves the three colours random.
            line[x] = random.generate() | 0xFF000000u;
        }
    }
    return image;
}

// Returns the greatest difference in one channel, alpha included, from 0 to 255. The loops take
// their bounds from the first picture alone, so the second must be at least as large. An empty
// first picture gives 0.
int largestDifference(const QImage &a, const QImage &b)
{
    // Both are brought to one byte order first, so that an RGB32 picture can be compared with an
    // RGBA8888 one.
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar *p = x.constScanLine(row);
        const uchar *q = y.constScanLine(row);
        for (int k = 0; k < x.width() * 4; ++k) {
            worst = std::max(worst, std::abs(int(p[k]) - int(q[k])));
        }
    }
    return worst;
}

class PictureRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::setMain(std::make_shared<ManualRunLoop>());
        // Made before any engine, since the texture that engineFor() prepares needs a GL context.
        // Each test gets a fresh fixture, so a tile side set in one does not carry over to the
        // next.
        renderer = PictureRenderer::create();
        ASSERT_TRUE(renderer) << "no OpenGL ES context";
    }

    // An engine for the picture with its texture made, as after its first frame.
    std::shared_ptr<Goopix> engineFor(const QImage &picture)
    {
        auto engine = Goopix::initWithView(&view, Image(picture));
        engine->prepareTexture();
        return engine;
    }

    // Sends a whole one-finger gesture with a single move. Points are given with y counted up from
    // the bottom and flipped for the touches: a drag from (160, 230) to (200, 260) becomes a touch
    // going from (160, 230) to (200, 200).
    void drag(Goopix &engine, float fromX, float fromY, float toX, float toY)
    {
        const float H = 460.0f;
        TouchSet begin{Touch{1, fromX, H - fromY, fromX, H - fromY}};
        engine.touchesBegan(begin, nullptr);
        // A Touch takes the current point first and the previous one after it, so the move carries
        // its own start.
        TouchSet moved{Touch{1, toX, H - toY, fromX, H - fromY}};
        engine.touchesMoved(moved, nullptr);
        TouchSet end{Touch{1, toX, H - toY, toX, H - toY}};
        engine.touchesEnded(end, nullptr);
    }

    // The engine is given the address of this view. The engines are locals of the test bodies, so
    // they are gone before the view and the renderer are destroyed.
    FakeEngineView view;
    std::unique_ptr<PictureRenderer> renderer;
};

TEST_F(PictureRendererTest, TheRestMeshReproducesThePictureAtItsOwnSize)
{
    // Wide, tall and nearly square with odd sides, so that a mistake in placing the picture along
    // either axis shows. Each pass replaces the picture the renderer holds.
    for (const QSize size : {QSize(300, 200), QSize(200, 300), QSize(257, 259)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const QImage picture = noise(size.width(), size.height(), 7);
        auto engine = engineFor(picture);
        ASSERT_TRUE(renderer->setPicture(picture));
        const auto out = renderer->render(MeshSnapshot::of(*engine), size);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->size(), size);
        EXPECT_LE(largestDifference(*out, picture), 1);
    }
}

TEST_F(PictureRendererTest, TilesDrawTheSamePictureAsOneFramebuffer)
{
    const QImage picture = noise(320, 240, 11);
    auto engine = engineFor(picture);
    drag(*engine, 160, 230, 200, 260);
    ASSERT_TRUE(renderer->setPicture(picture));
    const MeshSnapshot mesh = MeshSnapshot::of(*engine);
    // Drawn before setTileSide(), so this render uses the default tile side and serves as the
    // reference.
    const auto whole = renderer->render(mesh, QSize(641, 479));
    ASSERT_TRUE(whole);
    EXPECT_GT(largestDifference(*whole, picture.scaled(641, 479)), 100) << "the drag melted it";

    int tiles = 0;
    renderer->setTileSide(100);
    const auto tiled = renderer->render(mesh, QSize(641, 479), [&](int, int total) {
        tiles = total;
        return true;
    });
    ASSERT_TRUE(tiled);
    // The last column and row of tiles are partial: 641 pixels in tiles of 100 need 7 columns, and
    // 479 need 5 rows.
    EXPECT_EQ(tiles, 7 * 5);
    // Each tile's projection is rounded to floats on its own: a level at most.
    EXPECT_LE(largestDifference(*tiled, *whole), 1);
}

TEST_F(PictureRendererTest, ProgressCanStopTheRenderAndBadInputIsRefused)
{
    const QImage picture = noise(64, 64, 3);
    auto engine = engineFor(picture);
    ASSERT_TRUE(renderer->setPicture(picture));
    renderer->setTileSide(16);
    int calls = 0;
    // Tiles of 16 cut the 64 × 64 picture into 16. The callback agrees twice and refuses on its
    // third call, and the count of 3 below shows that it is not asked again after that.
    EXPECT_FALSE(renderer->render(MeshSnapshot::of(*engine), QSize(64, 64), [&](int, int) { return ++calls < 3; }));
    EXPECT_EQ(calls, 3);

    QString error;
    // A default MeshSnapshot holds no grid to draw, which has to come back as a failure with a
    // message.
    EXPECT_FALSE(renderer->render(MeshSnapshot(), QSize(64, 64), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(renderer->setPicture(QImage(), &error));
    // One pixel over the limit on one side is enough to be refused, however small the other side
    // is.
    EXPECT_FALSE(renderer->setPicture(QImage(renderer->maxPictureSide() + 1, 1, QImage::Format_RGBA8888), &error));
}

// Drawn band by band the picture is the one render() gives, each band a row of tiles from the top;
// a picture uploaded in parts draws as the same picture uploaded whole.
TEST_F(PictureRendererTest, BandsAndPartsMakeTheSamePictureAsWhole)
{
    const QImage picture = noise(320, 240, 13);
    auto engine = engineFor(picture);
    drag(*engine, 160, 230, 200, 260);
    const MeshSnapshot mesh = MeshSnapshot::of(*engine);
    renderer->setTileSide(100);
    ASSERT_TRUE(renderer->setPicture(picture));
    const QSize size(641, 479);
    const auto whole = renderer->render(mesh, size);
    ASSERT_TRUE(whole);

    auto fromParts = PictureRenderer::create();
    ASSERT_TRUE(fromParts);
    fromParts->setTileSide(100);
    ASSERT_TRUE(fromParts->beginPicture(picture.size()));
    // The three parts cover the picture without gap or overlap: a strip of 7 rows across the full
    // width, then 100 and 220 columns side by side for the remaining 233 rows.
    for (const QRect part : {QRect(0, 0, 320, 7), QRect(0, 7, 100, 233), QRect(100, 7, 220, 233)}) {
        ASSERT_TRUE(fromParts->addPicturePart(picture.copy(part), part.topLeft()));
    }
    // Columns 315 to 324 would pass the right edge at 320. The bands drawn afterwards still match,
    // so a refused part leaves the uploaded picture as it was.
    EXPECT_FALSE(fromParts->addPicturePart(picture.copy(0, 0, 10, 10), QPoint(315, 0))) << "beyond the picture";
    QImage banded(size, QImage::Format_RGB32);
    std::vector<std::pair<int, int>> bands;
    ASSERT_TRUE(fromParts->renderBands(mesh, size, [&](const QImage &rows, int top) {
        bands.emplace_back(top, rows.height());
        EXPECT_EQ(rows.width(), size.width());
        EXPECT_EQ(rows.format(), QImage::Format_RGB32);
        for (int y = 0; y < rows.height(); ++y) {
            // Both images are RGB32 with 4 bytes a pixel, so a row can be copied as it is. Going
            // row by row keeps this independent of how the band's rows are spaced in memory.
            std::memcpy(banded.scanLine(top + y), rows.constScanLine(y), size_t(size.width()) * 4);
        }
        return true;
    }));
    const std::vector<std::pair<int, int>> expected{{0, 100}, {100, 100}, {200, 100}, {300, 100}, {400, 79}};
    EXPECT_EQ(bands, expected);
    // Equal to the bit, with no tolerance, because both renderers use tiles of 100 and so draw
    // each tile with the same projection.
    EXPECT_EQ(banded, *whole);

    int calls = 0;
    QString error = QStringLiteral("untouched");
    // The sink accepts the first of the five bands and refuses the second. Stopping this way
    // returns false but is not an error, so the message must stay untouched.
    EXPECT_FALSE(fromParts->renderBands(mesh, size, [&](const QImage &, int) { return ++calls < 2; }, {}, &error));
    EXPECT_EQ(calls, 2) << "the sink stops the render";
    EXPECT_EQ(error, QStringLiteral("untouched"));
}

// Bands are at most 512 rows, each drawn as one tile as wide as the picture and read straight
// into its rows: the same picture, to a couple of levels, as one drawn in small tiles and read
// in slices.
TEST_F(PictureRendererTest, BandsAreAtMostFiveHundredAndTwelveRowsOfOneTileEach)
{
    const QImage picture = noise(320, 460, 21);
    auto engine = engineFor(picture);
    drag(*engine, 160, 230, 200, 260);
    const MeshSnapshot mesh = MeshSnapshot::of(*engine);
    ASSERT_TRUE(renderer->setPicture(picture));
    const QSize size(703, 1100);
    QImage banded(size, QImage::Format_RGB32);
    std::vector<std::pair<int, int>> bands;
    int tiles = 0;
    ASSERT_TRUE(renderer->renderBands(mesh, size, [&](const QImage &rows, int top) {
        bands.emplace_back(top, rows.height());
        for (int y = 0; y < rows.height(); ++y) {
            std::memcpy(banded.scanLine(top + y), rows.constScanLine(y), size_t(size.width()) * 4);
        }
        return true;
    }, [&](int, int total) {
        tiles = total;
        return true;
    }));
    // 1100 rows make two full bands of 512 and a last one of 76.
    const std::vector<std::pair<int, int>> expected{{0, 512}, {512, 512}, {1024, 76}};
    EXPECT_EQ(bands, expected);
    // One tile for each band means that no band was split across its 703 columns.
    EXPECT_EQ(tiles, 3);

    auto small = PictureRenderer::create();
    ASSERT_TRUE(small);
    // Tiles of 300 cut the same size into 3 columns and 4 rows, so the seams fall in other places
    // than those of the bands.
    small->setTileSide(300);
    ASSERT_TRUE(small->setPicture(picture));
    const auto tiled = small->render(mesh, size);
    ASSERT_TRUE(tiled);
    EXPECT_GT(largestDifference(banded, picture.scaled(size)), 100) << "the drag melted it";
    // Each tile's projection is rounded to floats on its own: a couple of levels at most.
    EXPECT_LE(largestDifference(banded, *tiled), 2);
}

// A frame is a window onto the canvas: any region of it is the same pixels as that part of the
// whole canvas, and around the layout the canvas is black.
TEST_F(PictureRendererTest, AFrameIsAWindowOntoTheLaidOutCanvas)
{
    const QImage picture = noise(320, 460, 5);
    auto engine = engineFor(picture);
    drag(*engine, 160, 230, 200, 260);
    const MeshSnapshot mesh = MeshSnapshot::of(*engine);
    ASSERT_TRUE(renderer->setPicture(picture));
    const QSize canvas(400, 500);
    const QRect layout(20, 10, 320, 460);
    QString error;
    ASSERT_TRUE(renderer->setFrame(canvas, layout, QRect(QPoint(0, 0), canvas), Size{320.0f, 460.0f},
                                   view.renderFrame(), &error)) << error.toStdString();
    const QImage whole = renderer->renderFrame(mesh, 1.0f);
    ASSERT_EQ(whole.size(), canvas);
    // The layout covers columns 20 to 339 and rows 10 to 469, so these three points lie to its
    // left, to its right and below it.
    EXPECT_EQ(whole.pixel(5, 250), qRgb(0, 0, 0));
    EXPECT_EQ(whole.pixel(390, 250), qRgb(0, 0, 0));
    EXPECT_EQ(whole.pixel(200, 495), qRgb(0, 0, 0));
    // Counted from the top, the drag runs from row 230 to row 200, well below the 120 rows
    // compared here.
    EXPECT_LE(largestDifference(whole.copy(layout).copy(0, 0, 320, 120), picture.copy(0, 0, 320, 120)), 1)
        << "away from the drag the picture shows its own pixels";

    // The same from the screen's texture in the 1024² layout.
    const Goopix::PictureArea area = Goopix::pictureAreaFor(Size{320.0f, 460.0f}, Size{320.0f, 460.0f});
    ASSERT_TRUE(renderer->setLayoutTexture(Goopix::letterbox(Image(picture), area)));
    // A block inside the layout, then the canvas's first row and its last column, each one pixel
    // thick, where an offset wrong by one would show.
    for (const QRect region : {QRect(50, 60, 100, 120), QRect(0, 0, 400, 1), QRect(399, 0, 1, 500)}) {
        ASSERT_TRUE(renderer->setFrame(canvas, layout, region, Size{320.0f, 460.0f}, view.renderFrame(), &error));
        for (const float value : {1.0f, 0.5f, 0.0f}) {
            const QImage frame = renderer->renderFrame(mesh, value);
            ASSERT_TRUE(renderer->setFrame(canvas, layout, QRect(QPoint(0, 0), canvas), Size{320.0f, 460.0f},
                                           view.renderFrame(), &error));
            EXPECT_EQ(frame, renderer->renderFrame(mesh, value).copy(region));
            // The whole canvas was set for the comparison, so the region has to be put back.
            // Otherwise the next value's frame would be 400 × 500 and could not equal the region's
            // copy.
            ASSERT_TRUE(renderer->setFrame(canvas, layout, region, Size{320.0f, 460.0f}, view.renderFrame(), &error));
        }
    }
}

TEST_F(PictureRendererTest, AFrameLargerThanGLCanDrawIsRefused)
{
    const QImage picture = noise(64, 64, 1);
    auto engine = engineFor(picture);
    // A square texture is accepted, so the refusals below come from the frame. Its pixels are left
    // unset because nothing is drawn from it.
    ASSERT_TRUE(renderer->setLayoutTexture(QImage(64, 64, QImage::Format_RGBA8888)));
    QString error;
    const QSize tooWide(renderer->maxViewport().width() + 1, 10);
    // The region is only 10 × 10 and inside the canvas, so it is the width of the canvas itself
    // that is refused.
    EXPECT_FALSE(renderer->setFrame(tooWide, QRect(QPoint(0, 0), tooWide), QRect(0, 0, 10, 10), Size{320.0f, 460.0f},
                                    view.renderFrame(), &error));
    EXPECT_FALSE(error.isEmpty());
    // The region starts at 5 and is 10 long, so it would end at 15 on a canvas of 10.
    EXPECT_FALSE(renderer->setFrame(QSize(10, 10), QRect(0, 0, 10, 10), QRect(5, 5, 10, 10), Size{320.0f, 460.0f},
                                    view.renderFrame(), &error)) << "the region leaves the canvas";
    EXPECT_FALSE(renderer->setLayoutTexture(QImage(64, 32, QImage::Format_RGBA8888), &error)) << "not square";
}

} // namespace

// Straight lines that a drag, a bulge and a swirl bend come out of a 3000 × 4000 export as
// curves, not as straight pieces with a kink at each of the grid's 75-pixel cells: the sharpest
// turn over 12 pixels is at most half the turn over a cell.
TEST_F(PictureRendererTest, StraightLinesBentByTheMeltExportAsSmoothCurves)
{
    const QImage picture = bent_lines::picture(3000, 4000, 100, 8);
    auto engine = engineFor(picture);
    bent_lines::bend(*engine);
    ASSERT_TRUE(renderer->setPicture(picture));
    const auto out = renderer->render(MeshSnapshot::of(*engine), picture.size());
    ASSERT_TRUE(out);
    // A factor of 17 splits a 75-pixel cell into pieces of about 4.4 pixels, short enough for
    // several to fall within the 12 pixels measured below.
    EXPECT_GE(renderer->refinedMesh().factor(), 17) << "cells of 75 pixels drawn at 4 or so";
    const bent_lines::Turns turns = bent_lines::turnsOf(*out, 50.0, 100.0, 12.0, 75.0);
    // These two counts guard the ratio: if few lines were found, or none were bent, a low ratio
    // would prove nothing.
    EXPECT_GE(turns.lines, 38);
    EXPECT_GE(turns.bent, 4) << "the melt bends lines";
    // A kink puts the whole turn in one place, so 12 pixels would hold as much of it as 75 and the
    // ratio would be near 1. An evenly curved line gives about 12 / 75 = 0.16.
    EXPECT_LE(turns.ratio, 0.5) << turns.sharpest << "° over 12 pixels against " << turns.over << "° over 75";
    std::printf("export 3000x4000: %d lines, %d bent; worst: %.2f deg over 12 px, %.2f deg over 75 px, ratio %.3f\n",
                turns.lines, turns.bent, turns.sharpest, turns.over, turns.ratio);
}
