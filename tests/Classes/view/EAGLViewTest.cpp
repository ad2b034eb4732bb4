// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/view/EAGLView.h"
#include "Classes/engine/Goopix.h"
#include "Classes/view/DisplayTexture.h"
#include "Classes/view/TapReceiver.h"
#include "BentLines.h"
#include "Classes/engine/RefinedMesh.h"
#include "TemporaryDocuments.h"
#include "platform/gl/EAGLContext.h"
#include "platform/foundation/DocumentWriteQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QBackingStore>
#include <QTest>

#include <cmath>
#include <functional>
#include <future>
#include <optional>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CountingTaps final : public TapReceiver {
public:
    void mainViewUnpressed() override { ++taps; }
    int taps = 0;
};

QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

Touch finger(int id, float x, float y) { return Touch{id, x, y, x, y}; }

class EAGLViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<EAGLView>();
        ASSERT_TRUE(view->context()) << "no OpenGL ES context";
        view->resize(320, 460);
        view->resetOrientation();
        view->setParentController(&taps);
    }

    std::shared_ptr<Goopix> engineFor(const QImage &picture)
    {
        auto engine = Goopix::initWithView(view.get(), Image(picture));
        view->setMelter(engine);
        return engine;
    }

    Vertex converted(float x, float y) const
    {
        Vertex p{x, y, 0.0f, 0.0f};
        view->convertVertexToGLSpace(p);
        return p;
    }

    TemporaryDocuments documents;
    CountingTaps taps;
    std::unique_ptr<EAGLView> view;
};

} // namespace

TEST_F(EAGLViewTest, DirectConversionFlipsYOnly)
{
    Vertex a = converted(100, 60);
    EXPECT_EQ(a.x, 100.0f);
    EXPECT_EQ(a.y, 400.0f);
    Vertex b = converted(0, 460);
    EXPECT_EQ(b.x, 0.0f);
    EXPECT_EQ(b.y, 0.0f);
}

struct TurnedCase {
    int renderW, renderH;
    Rect frame;
    float vx, vy, mx, my;
};

TEST_F(EAGLViewTest, TurnedProjectionAndItsConversion)
{
    const TurnedCase cases[] = {
        {320, 239, {0, 118.6957f, 320, 222.6087f}, 0, 320, 0, 122.2854f},
        {320, 239, {0, 118.6957f, 320, 222.6087f}, 460, 0, 320, 344.8941f},
        {320, 239, {0, 118.6957f, 320, 222.6087f}, 230, 160, 160, 233.5898f},
        {320, 426, {-170.625f, 0, 661.25f, 426}, 0, 160, -122.6367f, 213},
        {320, 426, {-170.625f, 0, 661.25f, 426}, 230, 160, 207.9883f, 213},
    };
    for (const TurnedCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.renderW << "x" << c.renderH << " at " << c.vx << "," << c.vy);
        view->resize(320, 460);
        view->resetOrientation();
        auto engine = engineFor(solid(32, 32, Qt::gray));
        engine->setImgRenderWidth(c.renderW);
        engine->setImgRenderHeight(c.renderH);
        view->resize(460, 320); // the interface turned
        view->orientationChanged();
        EXPECT_TRUE(view->rotated());
        const Rect r = view->renderFrame();
        EXPECT_NEAR(r.x, c.frame.x, 1e-3);
        EXPECT_NEAR(r.y, c.frame.y, 1e-3);
        EXPECT_NEAR(r.width, c.frame.width, 1e-3);
        EXPECT_NEAR(r.height, c.frame.height, 1e-3);
        Vertex p = converted(c.vx, c.vy);
        EXPECT_NEAR(p.x, c.mx, 1e-3);
        EXPECT_NEAR(p.y, c.my, 1e-3);
        // The conversion is deterministic to the bit: finger matching relies on it.
        Vertex again = converted(c.vx, c.vy);
        EXPECT_EQ(again.x, p.x);
        EXPECT_EQ(again.y, p.y);
    }
}

TEST_F(EAGLViewTest, TurningToLandscapeAndBackRestoresTheDirectProjection)
{
    auto engine = engineFor(solid(1024, 768, Qt::gray));
    engine->setImgRenderWidth(320);
    engine->setImgRenderHeight(239);
    view->resize(460, 320);
    view->orientationChanged();
    view->resize(320, 460);
    view->orientationChanged();
    EXPECT_FALSE(view->rotated());
    EXPECT_EQ(view->renderFrame(), (Rect{0, 0, 320, 460}));
}

TEST_F(EAGLViewTest, TapsAreTouchesThatEndWhereTheLastOneBegan)
{
    struct Step {
        char kind; // b = began, m = moved, e = ended
        std::vector<Touch> touches;
    };
    struct TapCase {
        const char *name;
        std::vector<Step> steps;
        int taps;
    };
    const TapCase cases[] = {
        {"down and up on one spot", {{'b', {finger(1, 50, 60)}}, {'e', {finger(1, 50, 60)}}}, 1},
        {"lifted one point away", {{'b', {finger(1, 50, 60)}}, {'e', {finger(1, 51, 60)}}}, 0},
        {"wanders and comes back",
         {{'b', {finger(1, 50, 60)}}, {'m', {finger(1, 80, 90)}}, {'m', {finger(1, 50, 60)}}, {'e', {finger(1, 50, 60)}}},
         1},
        {"two fingers, one lifted where the first began",
         {{'b', {finger(1, 50, 60)}}, {'b', {finger(2, 100, 100)}}, {'e', {finger(1, 50, 60)}}},
         0},
    };
    for (const TapCase &c : cases) {
        SCOPED_TRACE(c.name);
        view = std::make_unique<EAGLView>();
        view->resize(320, 460);
        CountingTaps counter;
        view->setParentController(&counter);
        for (const Step &s : c.steps) {
            if (s.kind == 'b') {
                view->sendTouchesBegan(s.touches);
            } else if (s.kind == 'm') {
                view->sendTouchesMoved(s.touches);
            } else {
                view->sendTouchesEnded(s.touches);
            }
        }
        EXPECT_EQ(counter.taps, c.taps);
    }
}

TEST_F(EAGLViewTest, MoreEndsThanBeginsLeaveNoFingerCounted)
{
    view->sendTouchesBegan({finger(1, 10, 10)});
    view->sendTouchesEnded({finger(1, 10, 10), finger(2, 30, 30), finger(3, 40, 40)});
    EXPECT_EQ(view->touchesActive(), 0);
    view->sendTouchesBegan({finger(4, 10, 10), finger(5, 20, 20)});
    EXPECT_EQ(view->touchesActive(), 2);
    EXPECT_EQ(view->lastTouch().x, 10.0f);
}

TEST_F(EAGLViewTest, HandOverBeforeTheFirstLayoutDrawsNothingAndAfterItDrawsOnTheNextTurn)
{
    engineFor(solid(64, 64, QColor(201, 101, 51)));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->framesPresented(), 0);
    view->layoutSubviews();
    EXPECT_EQ(view->backingPixelWidth(), 320);
    EXPECT_EQ(view->backingPixelHeight(), 460);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->framesPresented(), 1);

    view->setRotated(true);
    engineFor(solid(64, 64, QColor(51, 101, 201)));
    EXPECT_FALSE(view->rotated());
    QCoreApplication::processEvents();
    EXPECT_EQ(view->framesPresented(), 2);
    EXPECT_EQ(view->frameImage().pixelColor(160, 230), QColor(51, 101, 201));
}

TEST_F(EAGLViewTest, RequestsOfOneTurnDrawOneFrameAndReadingPixelsDrawsItFirst)
{
    view->layoutSubviews();
    auto engine = engineFor(solid(320, 460, QColor(201, 101, 51)));
    QCoreApplication::processEvents();
    const int frames = view->framesPresented();
    EXPECT_FALSE(view->needsDisplay());

    view->sendTouchesBegan({finger(1, 100, 200)});
    for (int k = 1; k <= 50; ++k) {
        view->sendTouchesMoved({finger(1, 100.0f + k, 200.0f)});
    }
    engine->setAnimationValue(1.0f);
    view->layoutSubviews();
    EXPECT_TRUE(view->needsDisplay());
    EXPECT_EQ(view->framesPresented(), frames) << "nothing drawn inside the events";
    QCoreApplication::processEvents();
    EXPECT_EQ(view->framesPresented(), frames + 1);
    EXPECT_FALSE(view->needsDisplay());

    // Pixels are never read stale: the pending frame is drawn first.
    Vertex *grid = engine->vertices();
    for (int k = 0; k < engine->columns() * engine->rows(); ++k) {
        grid[k].x = 320.0f - grid[k].origX;
    }
    view->drawView();
    EXPECT_EQ(view->frameImage().pixelColor(160, 230), QColor(0, 0, 0)) << "turned over: culled";
    EXPECT_EQ(view->framesPresented(), frames + 2);
    engine->undoImage();
    EXPECT_TRUE(view->getUIImage());
    EXPECT_EQ(view->framesPresented(), frames + 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->framesPresented(), frames + 3) << "nothing left to draw";
}

TEST_F(EAGLViewTest, TheHeldEngineSaysWhatChangedAndAnEngineLetGoDrawsNothing)
{
    view->layoutSubviews();
    auto first = engineFor(solid(64, 64, Qt::gray));
    QCoreApplication::processEvents();
    ASSERT_FALSE(view->needsDisplay());
    first->setAnimationValue(0.5f);
    EXPECT_TRUE(view->needsDisplay()) << "a change of the held engine asks for a frame";
    QCoreApplication::processEvents();

    auto second = engineFor(solid(64, 64, Qt::gray));
    QCoreApplication::processEvents();
    const int frames = view->framesPresented();
    first->setAnimationValue(0.25f);
    first->undoImage();
    EXPECT_FALSE(view->needsDisplay()) << "the engine let go no longer draws through the view";
    second->setAnimationValue(0.25f);
    EXPECT_TRUE(view->needsDisplay());
    QCoreApplication::processEvents();
    EXPECT_EQ(view->framesPresented(), frames + 1);
}

// The view hands the engine its touches in mesh space, the finger's gain with them: a drag
// through the turned view melts as the same drag given to the engine in mesh points.
TEST_F(EAGLViewTest, TouchesReachTheEngineInMeshSpaceWithTheirGain)
{
    view->layoutSubviews();
    auto engine = engineFor(solid(64, 64, Qt::gray));
    // The same picture's engine, held by no view: its touches are given in mesh points.
    auto twin = Goopix::initWithView(view.get(), Image(solid(64, 64, Qt::gray)));
    view->makeContextCurrent();
    twin->prepareTexture();
    twin->setMView(nullptr);
    const std::vector<Vertex> rest = engine->gridSnapshot();
    ASSERT_TRUE(twin->gridEquals(rest));
    view->resize(460, 320);
    view->orientationChanged();
    ASSERT_TRUE(view->rotated());
    const MeshProjection projection = view->projection();
    const Size frame = view->frameSize();
    const Size picture{static_cast<float>(engine->imgRenderWidth()), static_cast<float>(engine->imgRenderHeight())};
    const auto mesh = [&](const TouchSet &touches) {
        TouchSet out;
        for (const Touch &t : touches) {
            out.push_back(projection.toMesh(t, frame, picture));
        }
        return out;
    };
    Touch a = finger(1, 200, 150);
    a.gain = 2.5f;
    view->sendTouchesBegan({a});
    twin->meshTouchesBegan(mesh({a}));
    for (int k = 1; k <= 12; ++k) {
        const Touch to{1, 200.0f + 3.0f * k, 150.0f - 2.0f * k, 200.0f + 3.0f * (k - 1), 150.0f - 2.0f * (k - 1)};
        view->sendTouchesMoved({to});
        twin->meshTouchesMoved(mesh({to}));
    }
    const Touch last{1, 236.0f, 126.0f, 236.0f, 126.0f};
    view->sendTouchesEnded({last});
    twin->meshTouchesEnded(mesh({last}));
    ASSERT_FALSE(engine->gridEquals(rest)) << "the drag melted";
    EXPECT_TRUE(engine->gridEquals(twin->gridSnapshot())) << "bit for bit";
}

TEST_F(EAGLViewTest, DrawsThePictureOverTheWholeGridAndNothingWithoutAnEngine)
{
    view->layoutSubviews();
    EXPECT_EQ(view->frameImage().pixelColor(160, 230), QColor(0, 0, 0)) << "no engine: a black frame";

    auto engine = engineFor(solid(320, 460, QColor(201, 101, 51)));
    EXPECT_FALSE(engine->hasNewImage()) << "the first frame makes the texture";
    EXPECT_NE(engine->imgTexture(), 0xFFFFFFFFu);
    const QImage frame = view->frameImage();
    for (QPoint p : {QPoint(2, 2), QPoint(160, 230), QPoint(317, 457)}) {
        EXPECT_EQ(frame.pixelColor(p), QColor(201, 101, 51)) << p.x() << "," << p.y();
    }
}

TEST_F(EAGLViewTest, TurnedOverTrianglesAreCulledAndShowBlack)
{
    view->layoutSubviews();
    auto engine = engineFor(solid(320, 460, QColor(201, 101, 51)));
    // Mirror the grid left to right: every triangle turns from clockwise to counter-clockwise.
    const int count = engine->columns() * engine->rows();
    Vertex *v = engine->vertices();
    for (int k = 0; k < count; ++k) {
        v[k].x = 320.0f - v[k].origX;
    }
    view->drawView();
    for (QPoint p : {QPoint(5, 5), QPoint(160, 230), QPoint(300, 440)}) {
        EXPECT_EQ(view->frameImage().pixelColor(p), QColor(0, 0, 0)) << "turned over: culled at " << p.x();
    }

    engine->setAnimationValue(0.0f); // drawn at rest: nothing is turned over
    EXPECT_EQ(view->frameImage().pixelColor(250, 230), QColor(201, 101, 51));
    // A quarter of the way the grid is squeezed into the middle, still unfolded.
    engine->setAnimationValue(0.25f);
    EXPECT_EQ(view->frameImage().pixelColor(160, 230), QColor(201, 101, 51));
    EXPECT_EQ(view->frameImage().pixelColor(300, 230), QColor(0, 0, 0));
}

TEST_F(EAGLViewTest, CaptureCropsTheBlackBarsOfALandscapePicture)
{
    view->layoutSubviews();
    engineFor(solid(1024, 768, QColor(201, 101, 51)));
    auto image = view->getUIImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 320);
    EXPECT_NEAR(image->height(), 239, 2);
    EXPECT_EQ(image->pixelColor(160, image->height() / 2), QColor(201, 101, 51));
    EXPECT_FALSE(image->hasAlphaChannel());
}

TEST_F(EAGLViewTest, CaptureKeepsTheTopRowsOrderAndReadsOnlyTheLowBitOfRed)
{
    view->layoutSubviews();
    struct Band {
        int red;
        bool content;
    };
    for (const Band band : {Band{255, true}, Band{254, false}}) {
        SCOPED_TRACE(band.red);
        QImage picture = solid(320, 460, Qt::black);
        QPainter(&picture).fillRect(0, 0, 320, 40, QColor(band.red, band.red, band.red));
        // A blue mark in the band's top-left corner shows that the first row is the top.
        QPainter(&picture).fillRect(0, 0, 40, 10, QColor(band.red, 0, 200));
        engineFor(picture);
        auto image = view->getUIImage();
        if (!band.content) {
            EXPECT_FALSE(image) << "even red everywhere: no content";
            continue;
        }
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 320);
        EXPECT_NEAR(image->height(), 40, 2);
        EXPECT_EQ(image->pixelColor(5, 2), QColor(255, 0, 200));
        EXPECT_EQ(image->pixelColor(200, 30), QColor(255, 255, 255));
    }
}

TEST_F(EAGLViewTest, AnAllBlackFrameCapturesNothingAndSavesNothing)
{
    view->layoutSubviews();
    engineFor(solid(320, 460, Qt::black));
    EXPECT_FALSE(view->getUIImage());
    EXPECT_FALSE(view->pushedSave());
    EXPECT_TRUE(QDir(documents.album()).entryList(QDir::Files).isEmpty());
}

TEST_F(EAGLViewTest, SavesToTheAlbumWithoutOverwriting)
{
    view->layoutSubviews();
    engineFor(solid(320, 460, QColor(201, 101, 51)));
    auto first = view->pushedSave();
    auto second = view->pushedSave();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->endsWith(".png"));
    EXPECT_EQ(QDir(documents.album()).entryList(QDir::Files).size(), 2);
    QImage saved(*first);
    EXPECT_EQ(saved.size(), QSize(320, 460));
    EXPECT_EQ(saved.pixelColor(100, 100), QColor(201, 101, 51));
}

TEST_F(EAGLViewTest, CaptureOfTheTurnedViewIsLandscape)
{
    // Four quadrants (each red value odd, so that every one counts as picture) show whether the
    // turned capture comes out upright, unmirrored and whole.
    const QColor topLeft(201, 41, 41), topRight(41, 201, 41), bottomLeft(41, 41, 201), bottomRight(201, 201, 41);
    QImage picture(460, 320, QImage::Format_RGB32);
    QPainter paint(&picture);
    paint.fillRect(0, 0, 230, 160, topLeft);
    paint.fillRect(230, 0, 230, 160, topRight);
    paint.fillRect(0, 160, 230, 160, bottomLeft);
    paint.fillRect(230, 160, 230, 160, bottomRight);
    paint.end();
    view->layoutSubviews();
    engineFor(picture);
    view->resize(460, 320);
    view->orientationChanged();
    auto image = view->getUIImage();
    ASSERT_TRUE(image);
    ASSERT_NEAR(image->width(), 460, 2);
    ASSERT_NEAR(image->height(), 320, 2);
    // Every sampled pixel away from the seams shows its own quadrant's colour.
    int wrong = 0;
    for (int y = 4; y < image->height() - 4; y += 9) {
        for (int x = 4; x < image->width() - 4; x += 9) {
            const double fx = double(x) / image->width(), fy = double(y) / image->height();
            if (std::abs(fx - 0.5) < 0.02 || std::abs(fy - 0.5) < 0.03) {
                continue;
            }
            const QColor expected = fy < 0.5 ? (fx < 0.5 ? topLeft : topRight) : (fx < 0.5 ? bottomLeft : bottomRight);
            const QColor seen = image->pixelColor(x, y);
            if (std::abs(seen.red() - expected.red()) > 3 || std::abs(seen.green() - expected.green()) > 3 ||
                std::abs(seen.blue() - expected.blue()) > 3) {
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(EAGLViewTest, ALargerViewShowsTheContentFrameScaledAndConvertsTouchesBack)
{
    auto engine = engineFor(solid(320, 460, QColor(201, 11, 11)));
    view->setContentFrame(Size{320.0f, 460.0f});
    view->resize(640, 920);
    view->resetOrientation();
    EXPECT_EQ(view->frameSize().width, 320.0f);
    EXPECT_FLOAT_EQ(view->placement().scale(), 2.0f);
    EXPECT_NEAR(view->contentPoint(QPointF(200, 100)).x(), 100.0, 1e-3);
    EXPECT_NEAR(view->contentPoint(QPointF(200, 100)).y(), 50.0, 1e-3);
    // The picture covers the whole framebuffer at its device pixels.
    const auto capture = view->getUIImage();
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->size(), QSize(640, 920));

    // A wider view keeps the shape and centres it on a black background.
    view->resize(1000, 920);
    const auto wide = view->getUIImage();
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size(), QSize(640, 920));
    EXPECT_NEAR(view->contentPoint(QPointF(180, 0)).x(), 0.0, 1e-3);
}

TEST_F(EAGLViewTest, ALargeViewDrawsFromTheKeptPhotoWhenThe1024TextureIsNotEnough)
{
    // Stripes that the 1024² texture cannot hold at 4000 pixels wide.
    QImage stripes(4000, 3000, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x) {
        const QRgb c = (x / 4) % 2 ? qRgb(250, 250, 250) : qRgb(5, 5, 5);
        for (int y = 0; y < stripes.height(); ++y) {
            stripes.setPixel(x, y, c);
        }
    }
    const QString file = documents.path() + QStringLiteral("/stripes.png");
    ASSERT_TRUE(stripes.save(file));
    auto engine = Goopix::initWithView(view.get(), Image(stripes));
    engine->setKeptSource(KeptPhoto::Source{file, {}, {}, {}});
    view->setMelter(engine);
    EXPECT_EQ(engine->displayTextureSide(), 0) << "the phone's size needs no more";

    // How far a capture strays from the photo itself scaled to the same size, along one row.
    auto error = [&stripes](const QImage &image) {
        const QImage ideal = stripes.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const int row = image.height() / 2;
        double sum = 0.0;
        for (int x = 0; x < image.width(); ++x) {
            sum += std::abs(qRed(image.pixel(x, row)) - qRed(ideal.pixel(x, row)));
        }
        return sum / image.width();
    };
    view->setContentFrame(Size{320.0f, 460.0f});
    view->resize(1600, 2300);
    const auto blurred = view->getUIImage();
    ASSERT_TRUE(blurred);
    ASSERT_TRUE(view->displayTexture()->isPending());
    view->displayTexture()->waitForPending();
    EXPECT_GT(engine->displayTextureSide(), Goopix::kTextureSide);
    EXPECT_NE(engine->displayTexture(), 0u);
    const auto sharp = view->getUIImage();
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->size(), blurred->size());
    EXPECT_LT(error(*sharp), 0.5 * error(*blurred));

    // A new engine does not inherit it.
    auto next = engineFor(solid(32, 32, Qt::gray));
    EXPECT_EQ(next->displayTexture(), 0u);
}

// A larger texture asked for one picture is never made from another's photo: here the photo on
// disk becomes a new picture's before the work reads it (undoing that picture later showed the
// earlier melt in the new photo). Once the picture's own photo is back, it is drawn from it.
TEST_F(EAGLViewTest, ALargerTextureIsMadeOnlyFromThePicturesOwnPhoto)
{
    const auto photo = [this](const char *name, QColor colour) {
        const QString file = documents.path() + QString::fromLatin1(name);
        EXPECT_TRUE(solid(2000, 2875, colour).save(file));
        return file;
    };
    const QString red = photo("/red.png", QColor(231, 21, 21));
    const QString blue = photo("/blue.png", QColor(21, 21, 231));
    view->setContentFrame(Size{320.0f, 460.0f});
    auto first = Goopix::initWithView(view.get(), Image(solid(2000, 2875, QColor(231, 21, 21))));
    first->setKeptSource(KeptPhoto::Source{red, {}, {}, {}});
    view->setMelter(first);
    KeptPhoto::waitForWrites();

    // The queue is busy while the view asks for the first picture's larger texture, and the
    // second picture's photo is kept meanwhile.
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    DocumentWriteQueue::shared().run([started](QString *) {
        started.wait();
        return true;
    });
    view->resize(1600, 2300);
    ASSERT_TRUE(view->getUIImage());
    ASSERT_TRUE(view->displayTexture()->isPending());
    auto second = Goopix::initWithView(view.get(), Image(solid(2000, 2875, QColor(21, 21, 231))));
    second->setKeptSource(KeptPhoto::Source{blue, {}, {}, {}});
    view->makeContextCurrent();
    second->prepareTexture();
    go.set_value();
    view->displayTexture()->waitForPending();
    EXPECT_EQ(first->displayTexture(), 0u) << "made from the second picture's photo";

    // The second picture on screen, then the first again with its photo put back.
    view->setMelter(second);
    ASSERT_TRUE(view->getUIImage());
    view->displayTexture()->waitForPending();
    EXPECT_NE(second->displayTexture(), 0u);
    const PropertyList *firstTexture = first->textureDirectory().value(QStringLiteral("TextureData"));
    ASSERT_TRUE(firstTexture);
    KeptPhoto::keep(KeptPhoto::Source{red, {}, {}, {}}, firstTexture->toData(), first->textureDirectory());
    view->setMelter(first);
    ASSERT_TRUE(view->getUIImage());
    view->displayTexture()->waitForPending();
    ASSERT_NE(first->displayTexture(), 0u);
    const auto shown = view->getUIImage();
    ASSERT_TRUE(shown);
    const QRgb middle = shown->pixel(shown->width() / 2, shown->height() / 2);
    EXPECT_GT(qRed(middle), 200);
    EXPECT_LT(qBlue(middle), 60);
}

TEST_F(EAGLViewTest, AFrameThatChangesNothingIsShownWithoutDrawingIt)
{
    view->layoutSubviews();
    auto engine = engineFor(solid(320, 460, QColor(201, 101, 51)));
    view->displayIfNeeded();
    const int drawn = view->framesDrawn();
    const int shown = view->framesPresented();
    const QImage before = view->frameImage();

    view->drawView();
    view->displayIfNeeded();
    EXPECT_EQ(view->framesDrawn(), drawn) << "same grid, same texture";
    EXPECT_EQ(view->framesPresented(), shown + 1);
    EXPECT_EQ(view->frameImage(), before);

    // Any change at all is drawn: one vertex by a hundredth of a point, the wobble, the projection.
    struct Change {
        const char *name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a vertex", [&] { engine->vertices()[500].x += 0.01f; }},
        {"the animation value", [&] { engine->setAnimationValue(0.5f); }},
        {"the projection", [&] { view->setRenderFrame(Rect{1.0f, 0.0f, 320.0f, 460.0f}); }},
        {"a new picture", [&] { engine = engineFor(solid(320, 460, QColor(201, 101, 51))); }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        const int drawnBefore = view->framesDrawn();
        c.apply();
        view->drawView();
        view->displayIfNeeded();
        EXPECT_EQ(view->framesDrawn(), drawnBefore + 1);
    }
}

TEST_F(EAGLViewTest, FramesAreReadIntoThePaintedImageInTheWindowsFormatAtAnyScale)
{
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        view->setContentScaleFactor(scale);
        view->layoutSubviews();
        auto engine = engineFor(solid(320, 460, QColor(201, 101, 51)));
        const QImage &frame = view->frameImage();
        EXPECT_EQ(frame.format(), QImage::Format_RGB32);
        EXPECT_EQ(frame.size(), QSize(qRound(320 * scale), qRound(460 * scale)));
        const uchar *pixels = frame.constBits();
        engine->vertices()[500].x += 1.0f;
        view->drawView();
        EXPECT_EQ(view->frameImage().constBits(), pixels) << "the next frame lands in the same pixels";
        EXPECT_EQ(view->frameImage().pixelColor(10, 10), QColor(201, 101, 51));
    }
}

TEST_F(EAGLViewTest, AShownFrameIsReadStraightIntoTheWindowPixelForPixel)
{
    // At the screen's device pixel ratio: the suite runs this at 1 and, with QT_SCALE_FACTOR=2, at 2.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    const qreal ratio = view->devicePixelRatioF();
    EXPECT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    view->layoutSubviews();
    QImage picture(320, 460, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x % 256, y < 230 ? 220 : 20, (x * y) % 256));
        }
    }
    auto engine = engineFor(picture);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        engine->vertices()[500 + 41 * k].x += 7.0f; // a melt: every frame differs from the last
        const int straight = view->framesReadStraight();
        view->drawView();
        QElapsedTimer clock;
        clock.start();
        while (view->framesReadStraight() == straight && clock.elapsed() < 5000) {
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(view->framesReadStraight(), straight + 1) << "the paint read the frame into the window";
        // What the window's backing store holds, in device pixels.
        QPaintDevice *store = view->backingStore()->paintDevice();
        ASSERT_EQ(store->devType(), QInternal::Image);
        QImage shown = static_cast<QImage *>(store)->convertToFormat(QImage::Format_RGB32);
        // The same frame read from GL once more, on its own.
        QImage frame = view->frameImage().convertToFormat(QImage::Format_RGB32);
        shown.setDevicePixelRatio(1.0);
        frame.setDevicePixelRatio(1.0);
        ASSERT_EQ(shown.size(), QSize(qRound(320 * ratio), qRound(460 * ratio)));
        ASSERT_EQ(frame.size(), shown.size());
        EXPECT_TRUE(shown == frame) << "the window shows the frame bit for bit";
        EXPECT_GT(frame.pixelColor(int(5 * ratio), int(20 * ratio)).green(), 180) << "upright";
        EXPECT_LT(frame.pixelColor(int(5 * ratio), int(440 * ratio)).green(), 60) << "upright";
    }
}

TEST_F(EAGLViewTest, AGrabOfTheShownViewHasTheFrameThoughItIsNotReadIntoTheWindow)
{
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->layoutSubviews();
    auto engine = engineFor(solid(320, 460, QColor(201, 101, 51)));
    engine->vertices()[500].x += 9.0f;
    view->drawView();
    const int straight = view->framesReadStraight();
    // A grab paints into a pixmap of its own: the frame is read into the view's image and drawn.
    QImage grabbed = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(view->framesReadStraight(), straight);
    QImage frame = view->frameImage().convertToFormat(QImage::Format_RGB32);
    grabbed.setDevicePixelRatio(1.0);
    frame.setDevicePixelRatio(1.0);
    EXPECT_TRUE(grabbed == frame);
}

// At the phone's size a cell is already about 8 pixels: the frame is the grid's own strips,
// as drawn here by hand, to the bit.
TEST_F(EAGLViewTest, AtThePhonesSizeTheFrameIsTheGridsOwnStrips)
{
    auto engine = engineFor(bent_lines::picture(320, 460, 20, 3));
    bent_lines::bend(*engine);
    const auto capture = view->getUIImage();
    ASSERT_TRUE(capture);
    ASSERT_EQ(capture->size(), QSize(320, 460));

    EAGLContext::setCurrentContext(view->context().get());
    GLuint framebuffer = 0, renderbuffer = 0;
    oes::glGenFramebuffersOES(1, &framebuffer);
    oes::glGenRenderbuffersOES(1, &renderbuffer);
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    oes::glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer);
    oes::glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGBA8_OES, 320, 460);
    oes::glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer);
    glViewport(0, 0, 320, 460);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, 320, 460, 0, -1, 1); // upside down, so the rows read back from the top
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, engine->imgTexture());
    glColor4f(1, 1, 1, 1);
    std::vector<Vertex> positions(2 * static_cast<size_t>(engine->columns()));
    std::vector<Vertex> texCoords(positions.size());
    for (int j = 0; j + 1 < engine->rows(); ++j) {
        const int count = engine->makeStripCol(j, positions.data());
        engine->makeTexStripCol(j, texCoords.data());
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), positions.data());
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), texCoords.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    }
    QImage strips(320, 460, QImage::Format_RGBA8888);
    glReadPixels(0, 0, 320, 460, GL_RGBA, GL_UNSIGNED_BYTE, strips.bits());
    oes::glDeleteFramebuffersOES(1, &framebuffer);
    oes::glDeleteRenderbuffersOES(1, &renderbuffer);
    EXPECT_TRUE(capture->convertToFormat(QImage::Format_RGBX8888) == strips.convertToFormat(QImage::Format_RGBX8888));
}

// In a 1300 × 1900 window the grid's cells are some 33 pixels: the lines the melt bent are
// still curves there, their sharpest turn over 12 pixels at most half their turn over 75.
TEST_F(EAGLViewTest, ALargeWindowShowsBentLinesAsSmoothCurves)
{
    auto engine = engineFor(bent_lines::picture(3000, 4000, 100, 8));
    view->getUIImage();
    bent_lines::bend(*engine);
    view->setContentFrame(Size{320.0f, 460.0f});
    view->resize(1300, 1900);
    const auto capture = view->getUIImage();
    ASSERT_TRUE(capture);
    ASSERT_EQ(capture->width(), 1300);
    ASSERT_TRUE(engine->refinedMesh());
    EXPECT_GE(engine->refinedMesh()->factor(), 4);
    const double spacing = 100.0 * capture->height() / 4000.0;
    const bent_lines::Turns turns = bent_lines::turnsOf(*capture, spacing / 2, spacing, 12.0, 75.0);
    EXPECT_GE(turns.lines, 38);
    EXPECT_GE(turns.bent, 4);
    EXPECT_LE(turns.ratio, 0.5) << turns.sharpest << "° over 12 pixels against " << turns.over << "° over 75";
    std::printf("capture %dx%d: %d lines, %d bent; worst: %.2f deg over 12 px, %.2f deg over 75 px, ratio %.3f\n",
                capture->width(), capture->height(), turns.lines, turns.bent, turns.sharpest, turns.over,
                turns.ratio);
}

namespace {
// Half-transparent, over the picture as the bars are: painted again wherever the frame under it is.
class Veil final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(20, 40, 200, 120)); }
};

// The view's paints: how many, and the last one's region.
class PaintRegions final : public QObject {
public:
    explicit PaintRegions(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;
    QRegion last;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            last = static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }
};

QImage backingStoreImage(QWidget *widget)
{
    QPaintDevice *store = widget->backingStore()->paintDevice();
    QImage image = static_cast<QImage *>(store)->convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1.0);
    return image;
}
} // namespace

// A frame that differs from the one before in a part is drawn and painted again in that part only
// (the bars over it are not painted again elsewhere), and the frame and the window then hold what
// drawing and painting the whole of it would: for the grid's own strips and the refined mesh, for the mouse's ring, at the
// grid's edge, and for a change everywhere.
TEST_F(EAGLViewTest, AFramePaintedAgainInPartLeavesTheWindowAsAWholeRepaintWould)
{
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    auto *veil = new Veil(view.get());
    veil->setGeometry(0, 0, 320, 60);
    veil->show();
    PaintRegions regions(view.get());
    PaintRegions veilPaints(veil);
    view->layoutSubviews();
    // Every pixel of its own colour, so that any misplaced one shows.
    QImage picture(640, 920, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x % 256, (y * 3) % 256, (x * y) % 256));
        }
    }
    std::shared_ptr<Goopix> engine = engineFor(picture);
    struct Case {
        const char *name;
        std::function<void()> change;
        std::optional<bool> inPart; // none: either (the refined columns may change)
    };
    auto mouse = [this](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    };
    const Case cases[] = {
        {"a vertex", [&] { engine->vertices()[500].x += 7.0f; }, true},
        {"a vertex pulled far", [&] { engine->vertices()[1000].y -= 40.0f; }, true},
        {"and back", [&] { engine->vertices()[1000].y += 40.0f; }, true},
        {"a vertex at the grid's corner", [&] { engine->vertices()[0].y -= 5.0f; }, true},
        {"two vertices far apart", [&] {
             engine->vertices()[300].x -= 4.0f;
             engine->vertices()[1900].y += 6.0f;
         }, true},
        {"a vertex under the veil", [&] { engine->vertices()[20 * engine->rows() + engine->rows() - 2].x += 6.0f; }, true},
        {"the mouse's drag and its ring", [&] {
             mouse(QEvent::MouseButtonPress, QPointF(150, 250), Qt::LeftButton);
             mouse(QEvent::MouseMove, QPointF(165, 262), Qt::LeftButton);
         }, true},
        {"the ring going", [&] { mouse(QEvent::MouseButtonRelease, QPointF(165, 262), Qt::NoButton); }, true},
        {"the animation value", [&] { engine->setAnimationValue(0.5f); }, false},
        {"back again", [&] { engine->setAnimationValue(1.0f); }, false},
        {"refined in a large window", [&] {
             view->setContentFrame(Size{320.0f, 460.0f});
             view->resize(700, 1000);
             bent_lines::bend(*engine);
         }, false},
        {"a vertex of the refined mesh", [&] { engine->vertices()[700].x += 5.0f; }, true},
        {"one at the refined mesh's edge", [&] { engine->vertices()[engine->rows() * 39 + 3].x += 4.0f; }, std::nullopt},
        {"the same once more", [&] { engine->vertices()[engine->rows() * 39 + 3].x += 1.0f; }, true},
    };
    // The first frame, whole, melted (at 2x the mesh is refined from then on).
    engine->vertices()[1200].x += 2.0f;
    view->drawView();
    while (regions.paints == 0) {
        QCoreApplication::processEvents();
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int paints = regions.paints;
        c.change();
        view->drawView();
        QElapsedTimer clock;
        clock.start();
        while (regions.paints == paints && clock.elapsed() < 5000) {
            QCoreApplication::processEvents();
        }
        for (int k = 0; k < 5; ++k) {
            QCoreApplication::processEvents();
        }
        ASSERT_GT(regions.paints, paints);
        const bool partial = !(QRegion(view->rect()) - regions.last).isEmpty();
        EXPECT_EQ(partial, c.inPart.value_or(partial)) << "painted " << regions.last.boundingRect().width() << "x"
                                     << regions.last.boundingRect().height();
        if (c.inPart == true && c.name != std::string("a vertex under the veil")) {
            // Far from the veil, the veil is not painted again (once the vertex's rows and columns
            // of cells are refined, where the mesh is).
            int veiled = 0;
            for (const float dx : {3.0f, 1.0f}) {
                veiled = veilPaints.paints;
                engine->vertices()[28 * engine->rows() + 20].x += dx;
                view->drawView();
                const int before = regions.paints;
                while (regions.paints == before && clock.elapsed() < 5000) {
                    QCoreApplication::processEvents();
                }
            }
            EXPECT_EQ(veilPaints.paints, veiled);
        }
        // The frame drawn in part is the frame drawn whole.
        const QImage drawnInPart = view->frameImage().convertToFormat(QImage::Format_RGB32);
        view->setCompare(EAGLView::Compare::Off, 0.25); // the same picture, drawn whole
        const QImage drawnWhole = view->frameImage().convertToFormat(QImage::Format_RGB32);
        view->setCompare(EAGLView::Compare::Off, 0.5);
        view->frameImage(); // drawn whole once more, to go on from
        EXPECT_TRUE(drawnInPart == drawnWhole) << "the frame drawn in part is the one drawn whole";
        const QImage inPart = backingStoreImage(view.get());
        view->repaint();
        const QImage whole = backingStoreImage(view.get());
        ASSERT_EQ(inPart.size(), whole.size());
        EXPECT_TRUE(inPart == whole) << "the window holds what a whole repaint paints";
        // Nothing owed is left for the next case's paint.
        for (QElapsedTimer idle; !idle.isValid() || idle.elapsed() < 50;) {
            if (!idle.isValid()) {
                idle.start();
            }
            QCoreApplication::processEvents();
        }
        if (view->reachRing().radius > 0.0f) {
            continue; // the ring is over the frame
        }
        // And the frame itself, below the veil, is what the window shows.
        QImage frame = view->frameImage().convertToFormat(QImage::Format_RGB32);
        frame.setDevicePixelRatio(1.0);
        const int below = qRound(60 * view->devicePixelRatioF());
        EXPECT_TRUE(frame.copy(0, below, frame.width(), frame.height() - below) ==
                    whole.copy(0, below, whole.width(), whole.height() - below));
    }
}
