// SPDX-License-Identifier: GPL-3.0-or-later
// The real paths of a frame, a new photo and a tilt-flow step, on the shown main screen with its
// bars, at the screen's real device pixel ratio (set QT_SCALE_FACTOR=2 for a 2x screen), on the
// machine's GL (llvmpipe without a GPU). scripts/bench.sh runs these against the floors in
// bench/floors and prints the ratios.
//
//   BM_Frame/W/H       one mouse move on a W x H-point window up to the painted frame
//   BM_FramePhoto/W/H  the same over the photo GOOPIX_BENCH_PHOTO, with its sharper texture
//   BM_FrameMaximised/W/H  the same in a W x H-point window showing the app's 320 x 460 content
//                      frame (its 40 x 57 grid), drawn from the refined mesh
//   BM_RefineMaximised/W/H  refining that window's grid once after a change, as its frame does
//   BM_BareStrips/W/H  in-process probe: the same 56 strips drawn from ready arrays and read back
//   BM_DrawAndReadBack/W/H, BM_PaintWindow/W/H   probes: the frame's GL part, and its paint
//   BM_TiltFlowStep    one step of wave mode's flow on the same screen's engine
//   BM_FrameDetail/P   BM_Frame at 320x460 on the grid of P points a cell (Preferences → Detail)
//   BM_WobbleDetail/P  one wobble frame (a new blend value) up to the painted frame, on that grid
//   BM_NewPhoto        GOOPIX_BENCH_PHOTO opened up to its painted first frame
//   BM_Capture         the picture as the screen shows it, cropped
//   BM_MouseBurst      1,000 mouse moves queued at once (as a 1000 Hz mouse leaves them while a
//                      frame is drawn): frames drawn per move and the time until the queue is empty
//
// With GOOPIX_BENCH_DRAWN=FOLDER, BM_Frame and BM_FramePhoto leave there the frame they drew last,
// for the floor to draw the same (see writeDrawnFrame; bench/floors/floor_frame reads it).
//
// Run: build/bench/bench_render (the offscreen platform unless QT_QPA_PLATFORM says otherwise).
#include "Classes/app/GoopixViewController.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/MeshSnapshot.h"
#include "Classes/engine/KeptPhoto.h"
#include "Classes/engine/tools/ToolSettings.h"
#include "Classes/engine/MeshStrips.h"
#include "Classes/engine/RefinedMesh.h"
#include "Classes/view/DisplayTexture.h"
#include "Classes/view/EAGLView.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/gl/EAGLContext.h"
#include "platform/graphics/ImageLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Counts the paints of a widget: when processEvents returns after one, the frame is on screen.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The main screen as the user has it: shown, bars on, a melted start picture.
struct Screen {
    Screen(int width, int height)
    {
        DocumentsDirectory::setOverride(scratch().path());
        UserDefaults::setFile(scratch().filePath(QStringLiteral("settings.ini")));
        controller.setFixedSize(width, height);
        controller.viewDidLoad();
        // As the app's window lays the screen out: the phone's picture, fitted into the window.
        controller.renderView()->setContentFrame(Size{320.0f, 460.0f});
        controller.show();
        if (!QTest::qWaitForWindowExposed(&controller)) {
            qFatal("the main screen was not shown");
        }
        view = controller.renderView();
        paints = std::make_unique<PaintCounter>(view);
        settle();
    }
    ~Screen()
    {
        DocumentStore::finishWrites();
        KeptPhoto::waitForWrites();
    }

    void post(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QCoreApplication::postEvent(view, new QMouseEvent(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons,
                                                          Qt::NoModifier));
    }
    // Handles events until the view has been painted once more.
    void untilPainted()
    {
        const int before = paints->paints;
        while (paints->paints == before) {
            QCoreApplication::processEvents();
        }
    }
    // Handles events until the paint that shows the next frame presented: the paint it is
    // presented in, or the first paint after it.
    void untilFramePainted()
    {
        int shownBy = std::numeric_limits<int>::max();
        const QMetaObject::Connection presented = QObject::connect(view, &EAGLView::framePresented, [&] {
            shownBy = paints->paints + (view->testAttribute(Qt::WA_WState_InPaintEvent) ? 0 : 1);
        });
        while (paints->paints < shownBy) {
            QCoreApplication::processEvents();
        }
        QObject::disconnect(presented);
    }
    void settle()
    {
        for (int k = 0; k < 20; ++k) {
            QCoreApplication::processEvents();
        }
    }

    GoopixViewController controller;
    EAGLView *view = nullptr;
    std::unique_ptr<PaintCounter> paints;
};

// The screen's last frame as GL drew it, for floor_frame: the framebuffer, the window's backing
// store it is read into and the frame's place there (device pixels), the viewport, the projection,
// the culled face and the texture's side, then the strips the engine drew, exactly as they went to
// GL (whatever mesh the engine draws, the floor draws the same one). Native-endian int32s: "GXFR",
// framebuffer w h, window w h, origin x y, viewport x y w h, cull face, texture side, strip
// length, strip count; 16 floats of the projection; then x y of each position, then s t of each
// texture coordinate; then the number of rectangles the frame changed (-1: the whole of it) and
// x y w h of each, which the paint read back; then x y w h of the part it was cleared and drawn
// in (w -1: all of it).
void writeDrawnFrame(const QString &name, Screen &screen)
{
    const QByteArray folder = qgetenv("GOOPIX_BENCH_DRAWN");
    if (folder.isEmpty()) {
        return;
    }
    EAGLContext::setCurrentContext(screen.view->context().get());
    GLint viewport[4] = {};
    GLint cull = 0;
    GLfloat projection[16] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    const MeshStrips &strips = MeshStrips::ofThisThread();
    // Where the screen drew the refined mesh, the floor draws that.
    std::vector<Vertex> refinedPositions;
    std::vector<Vertex> refinedTexCoords;
    const Goopix &engine = *screen.controller.melter();
    const RefinedMesh *refined = engine.refinedMesh();
    const bool isRefined = refined && refined->drawn();
    if (isRefined) {
        refined->makeStrips(engine.animationValue(), refinedPositions, refinedTexCoords);
    }
    const std::vector<Vertex> &drawnPositions = isRefined ? refinedPositions : strips.positions();
    const std::vector<Vertex> &drawnTexCoords = isRefined ? refinedTexCoords : strips.texCoords();
    const qreal ratio = screen.view->devicePixelRatioF();
    const QPoint origin = screen.view->mapTo(screen.view->window(), QPoint(0, 0)) * ratio;
    const QSize window = screen.view->window()->size() * ratio;
    const std::int32_t header[] = {0x52465847,
                                   screen.view->backingPixelWidth(),
                                   screen.view->backingPixelHeight(),
                                   window.width(),
                                   window.height(),
                                   origin.x(),
                                   origin.y(),
                                   viewport[0],
                                   viewport[1],
                                   viewport[2],
                                   viewport[3],
                                   cull,
                                   std::max(screen.controller.melter()->displayTextureSide(), 1024),
                                   isRefined ? 2 * refined->columns() : strips.stripLength(),
                                   isRefined ? refined->rows() - 1 : strips.stripCount()};
    std::vector<float> positions;
    std::vector<float> texCoords;
    for (size_t k = 0; k < drawnPositions.size(); ++k) {
        positions.insert(positions.end(), {drawnPositions[k].x, drawnPositions[k].y});
        texCoords.insert(texCoords.end(), {drawnTexCoords[k].x, drawnTexCoords[k].y});
    }
    const QByteArray path = folder + "/" + name.toUtf8();
    std::FILE *file = std::fopen(path.constData(), "wb");
    if (!file) {
        qFatal("cannot write %s", path.constData());
    }
    std::fwrite(header, sizeof header, 1, file);
    std::fwrite(projection, sizeof projection, 1, file);
    std::fwrite(positions.data(), sizeof(float), positions.size(), file);
    std::fwrite(texCoords.data(), sizeof(float), texCoords.size(), file);
    const std::optional<QRegion> &changed = screen.view->lastFrameChange();
    const std::int32_t parts = changed ? static_cast<std::int32_t>(changed->rectCount()) : -1;
    std::fwrite(&parts, sizeof parts, 1, file);
    if (changed) {
        for (const QRect &r : *changed) {
            const std::int32_t rect[] = {r.x(), r.y(), r.width(), r.height()};
            std::fwrite(rect, sizeof rect, 1, file);
        }
    }
    const std::optional<QRect> &scissor = screen.view->lastFrameScissor();
    const std::int32_t drawnIn[] = {scissor ? scissor->x() : 0, scissor ? scissor->y() : 0,
                                    scissor ? scissor->width() : -1, scissor ? scissor->height() : -1};
    std::fwrite(drawnIn, sizeof drawnIn, 1, file);
    std::fclose(file);
}

// Mouse moves back and forth over the centre, each timed up to the painted frame.
void timeMoves(benchmark::State &state, Screen &screen, const char *kind)
{
    const QPointF centre(state.range(0) / 2.0, state.range(1) / 2.0);
    const double reach = std::min(state.range(0) / 320.0, state.range(1) / 460.0);
    screen.post(QEvent::MouseButtonPress, centre, Qt::LeftButton);
    screen.settle();
    int k = 0;
    const int straight = screen.view->framesReadStraight();
    const int drawn = screen.view->framesDrawn();
    const int paints = screen.paints->paints;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // Back and forth, so that every move melts and every frame changes: as far over the
        // picture whatever the window's size.
        const double dx = 12.0 * reach * std::sin(0.7 * ++k);
        screen.post(QEvent::MouseMove, centre + QPointF(dx, 0.5 * dx), Qt::LeftButton);
        screen.untilFramePainted();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    }
    writeDrawnFrame(QStringLiteral("%1-%2x%3").arg(QLatin1String(kind)).arg(state.range(0)).arg(state.range(1)), screen);
    screen.post(QEvent::MouseButtonRelease, centre, Qt::NoButton);
    screen.settle();
    state.counters["device_pixels"] = screen.view->backingPixelWidth() * screen.view->backingPixelHeight();
    // The grid drawn, for a floor that draws the same.
    state.counters["columns"] = screen.controller.melter()->columns();
    state.counters["rows"] = screen.controller.melter()->rows();
    state.counters["texture_side"] = std::max(screen.controller.melter()->displayTextureSide(), 1024);
    state.counters["drawn"] =
        static_cast<double>(screen.view->framesDrawn() - drawn) / static_cast<double>(std::max<int64_t>(1, k));
    // The view's paints a move: one, unless a frame drawn in a paint has to be painted again.
    state.counters["paints"] =
        static_cast<double>(screen.paints->paints - paints) / static_cast<double>(std::max<int64_t>(1, k));
    state.counters["read_straight"] =
        static_cast<double>(screen.view->framesReadStraight() - straight) / static_cast<double>(std::max<int64_t>(1, k));
}

void BM_Frame(benchmark::State &state)
{
    Screen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    timeMoves(state, screen, "frame");
}
BENCHMARK(BM_Frame)->Args({320, 460})->Args({640, 920})->Args({1920, 1080})->UseManualTime()->Unit(benchmark::kMillisecond);

// The finer grids: the screen's picture is made on the grid the detail asks for.
void BM_FrameDetail(benchmark::State &state)
{
    Screen screen(320, 460);
    // A new picture, so that its grid is the detail's (a restored melt keeps its own).
    ToolSettings::shared().detail = static_cast<int>(state.range(0));
    screen.controller.setNewImage(Image(*screen.view->getUIImage()));
    ToolSettings::shared().detail = 8;
    screen.settle();
    const QPointF centre(160.0, 230.0);
    screen.post(QEvent::MouseButtonPress, centre, Qt::LeftButton);
    screen.settle();
    int k = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double dx = 12.0 * std::sin(0.7 * ++k);
        screen.post(QEvent::MouseMove, centre + QPointF(dx, 0.5 * dx), Qt::LeftButton);
        screen.untilFramePainted();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    }
    writeDrawnFrame(QStringLiteral("detail-%1").arg(state.range(0)), screen);
    screen.post(QEvent::MouseButtonRelease, centre, Qt::NoButton);
    screen.settle();
    state.counters["columns"] = screen.controller.melter()->columns();
    state.counters["rows"] = screen.controller.melter()->rows();
}
BENCHMARK(BM_FrameDetail)->Arg(8)->Arg(4)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WobbleDetail(benchmark::State &state)
{
    Screen screen(320, 460);
    // A new picture, so that its grid is the detail's (a restored melt keeps its own).
    ToolSettings::shared().detail = static_cast<int>(state.range(0));
    screen.controller.setNewImage(Image(*screen.view->getUIImage()));
    ToolSettings::shared().detail = 8;
    screen.settle();
    const std::shared_ptr<Goopix> engine = screen.controller.melter();
    Vertex *v = engine->vertices();
    for (int k = 0; k < engine->columns() * engine->rows(); ++k) {
        v[k].x += 4.0f * std::sin(0.37f * static_cast<float>(k));
        v[k].y += 4.0f * std::cos(0.23f * static_cast<float>(k));
    }
    int k = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // As the wobble's timer does: a new blend value between melted and rest.
        engine->setAnimationValue(static_cast<float>(0.5 + 0.5 * std::sin(0.3 * ++k)));
        screen.untilFramePainted();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    }
    writeDrawnFrame(QStringLiteral("wobble-%1").arg(state.range(0)), screen);
    state.counters["columns"] = engine->columns();
    state.counters["rows"] = engine->rows();
    engine->setAnimationValue(1.0f);
}
BENCHMARK(BM_WobbleDetail)->Arg(8)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same over GOOPIX_BENCH_PHOTO: a large window then shows it with a sharper texture.
void BM_FramePhoto(benchmark::State &state)
{
    const QString path = qEnvironmentVariable("GOOPIX_BENCH_PHOTO");
    if (path.isEmpty()) {
        state.SkipWithError("GOOPIX_BENCH_PHOTO names no photo");
        return;
    }
    Screen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    screen.controller.imagePickerControllerDidFinishPickingImage(nullptr, *ImageLoader::load(path), {});
    screen.untilPainted();
    KeptPhoto::waitForWrites();
    screen.view->drawView();
    screen.view->displayIfNeeded(); // asks for the sharper texture
    screen.view->displayTexture()->waitForPending();
    screen.settle();
    timeMoves(state, screen, "photo");
}
BENCHMARK(BM_FramePhoto)->Args({640, 920})->UseManualTime()->Unit(benchmark::kMillisecond);

// The app's window maximised: its content frame stays 320 x 460 points, so the grid stays 40 x 57
// and each cell covers many device pixels.
struct MaximisedScreen : Screen {
    MaximisedScreen(int width, int height) : Screen(320, 460)
    {
        view->setContentFrame(Size{320.0f, 460.0f});
        controller.setFixedSize(width, height);
        settle();
        view->drawView();
        view->displayIfNeeded();
    }
};

void countRefinedMesh(benchmark::State &state, const Goopix &engine)
{
    const RefinedMesh *refined = engine.refinedMesh();
    state.counters["factor"] = refined ? refined->factor() : 1;
    state.counters["refined_columns"] = refined && refined->factor() > 1 ? refined->columns() : engine.columns();
    state.counters["refined_rows"] = refined && refined->factor() > 1 ? refined->rows() : engine.rows();
}

void BM_FrameMaximised(benchmark::State &state)
{
    MaximisedScreen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    timeMoves(state, screen, "maximised");
    countRefinedMesh(state, *screen.controller.melter());
}
BENCHMARK(BM_FrameMaximised)->Args({1920, 1080})->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RefineMaximised(benchmark::State &state)
{
    MaximisedScreen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::shared_ptr<Goopix> engine = screen.controller.melter();
    const int n = engine->columns();
    const int m = engine->rows();
    std::vector<Vertex> grid = engine->gridSnapshot();
    const RefinedMesh *shown = engine->refinedMesh();
    const int factor = shown ? std::max(1, shown->factor()) : 1;
    RefinedMesh mesh;
    const float pixelsPerUnit = static_cast<float>(screen.view->backingPixelHeight()) / 460.0f;
    int k = 0;
    for (auto _ : state) {
        // A change of the grid, as a touch move makes one, then what the frame does with it.
        grid[static_cast<size_t>(n / 2) * m + m / 2].x += (++k & 1) ? 0.5f : -0.5f;
        benchmark::DoNotOptimize(mesh.prepare(grid.data(), n, m, 1.0f, pixelsPerUnit, MeshSnapshot::kScreenCellPixels));
    }
    state.counters["factor"] = factor;
    state.counters["this_factor"] = mesh.factor();
}
BENCHMARK(BM_RefineMaximised)->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_BareStrips(benchmark::State &state)
{
    Screen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::shared_ptr<Goopix> &engine = screen.controller.melter();
    const int n = engine->columns();
    const int m = engine->rows();
    std::vector<std::vector<Vertex>> positions(m - 1, std::vector<Vertex>(2 * n));
    std::vector<std::vector<Vertex>> texCoords(m - 1, std::vector<Vertex>(2 * n));
    for (int j = 0; j < m - 1; ++j) {
        engine->makeStripCol(j, positions[j].data());
        engine->makeTexStripCol(j, texCoords[j].data());
    }
    EAGLContext::setCurrentContext(screen.view->context().get());
    const int w = screen.view->backingPixelWidth();
    const int h = screen.view->backingPixelHeight();
    GLuint framebuffer = 0, renderbuffer = 0;
    oes::glGenFramebuffersOES(1, &framebuffer);
    oes::glGenRenderbuffersOES(1, &renderbuffer);
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    oes::glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer);
    oes::glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGBA8_OES, w, h);
    oes::glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    // The grid's own extent, as the screen's projection shows it filling the view.
    const float W = engine->gridSize().width;
    const float H = engine->gridSize().height;
    for (auto _ : state) {
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, W, 0, H, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, engine->imgTexture());
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        for (int j = 0; j < m - 1; ++j) {
            glVertexPointer(2, GL_FLOAT, sizeof(Vertex), positions[j].data());
            glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), texCoords[j].data());
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * n);
        }
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    oes::glDeleteFramebuffersOES(1, &framebuffer);
    oes::glDeleteRenderbuffersOES(1, &renderbuffer);
}
BENCHMARK(BM_BareStrips)->Args({320, 460})->Args({640, 920})->Unit(benchmark::kMillisecond);

// The frame's parts on their own: the draw with its read-back (into an image of its own, as a
// capture reads it), and the paint of the window (which reads the frame straight into it).
void BM_DrawAndReadBack(benchmark::State &state)
{
    Screen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Vertex &v = screen.controller.melter()->vertices()[500];
    for (auto _ : state) {
        v.x += v.x > v.origX ? -1.0f : 1.0f;
        screen.view->drawView();
        benchmark::DoNotOptimize(screen.view->frameImage().constBits());
    }
    screen.settle();
}
BENCHMARK(BM_DrawAndReadBack)->Args({320, 460})->Args({640, 920})->Unit(benchmark::kMillisecond);

void BM_PaintWindow(benchmark::State &state)
{
    Screen screen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        screen.view->update();
        screen.untilPainted();
    }
}
BENCHMARK(BM_PaintWindow)->Args({320, 460})->Args({640, 920})->Unit(benchmark::kMillisecond);

void BM_TiltFlowStep(benchmark::State &state)
{
    Screen screen(320, 460);
    const std::shared_ptr<Goopix> engine = screen.controller.melter();
    Vertex *v = engine->vertices();
    for (int k = 0; k < engine->columns() * engine->rows(); ++k) {
        v[k].x += 6.0f * std::sin(0.37f * static_cast<float>(k));
        v[k].y += 6.0f * std::cos(0.23f * static_cast<float>(k));
    }
    engine->setOrientation(Vertex{0.4f, -0.7f, 0.0f, 0.0f});
    for (auto _ : state) {
        engine->accelerometerTimerFired(nullptr);
        benchmark::DoNotOptimize(engine->vertices()[1000].x);
        // Tilt back and forth so the grid neither settles at the clamps nor drifts away.
        const Vertex o = engine->orientation();
        engine->setOrientation(Vertex{-o.x, -o.y, 0.0f, 0.0f});
    }
    screen.view->displayIfNeeded();
}
BENCHMARK(BM_TiltFlowStep)->Unit(benchmark::kMicrosecond);

void BM_NewPhoto(benchmark::State &state)
{
    const QString path = qEnvironmentVariable("GOOPIX_BENCH_PHOTO");
    if (path.isEmpty()) {
        state.SkipWithError("GOOPIX_BENCH_PHOTO names no photo");
        return;
    }
    Screen screen(320, 460);
    for (auto _ : state) {
        // The previous picture's files are on disk before the clock starts.
        DocumentStore::finishWrites();
        KeptPhoto::waitForWrites();
        QElapsedTimer clock;
        clock.start();
        screen.controller.imagePickerControllerDidFinishPickingImage(nullptr, *ImageLoader::load(path), {});
        screen.untilPainted();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    }
}
BENCHMARK(BM_NewPhoto)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Capture(benchmark::State &state)
{
    Screen screen(320, 460);
    for (auto _ : state) {
        benchmark::DoNotOptimize(screen.view->getUIImage());
    }
}
BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond);

void BM_MouseBurst(benchmark::State &state)
{
    Screen screen(320, 460);
    EAGLView *view = screen.view;
    int moves = 0;
    view->setTouchObserver([&moves](TouchView::Phase phase, const TouchSet &) { moves += phase == TouchView::Phase::Moved ? 1 : 0; });
    const int kMoves = 1000;
    long long frames = 0;
    long long delivered = 0;
    for (auto _ : state) {
        screen.post(QEvent::MouseButtonPress, QPointF(100, 200), Qt::LeftButton);
        QCoreApplication::processEvents();
        const int framesBefore = view->framesPresented();
        moves = 0;
        QElapsedTimer clock;
        clock.start();
        for (int k = 1; k <= kMoves; ++k) {
            // Back and forth over a few dozen points, so every event moves the finger.
            const double t = static_cast<double>(k % 40);
            screen.post(QEvent::MouseMove, QPointF(100 + t, 200 + 0.5 * t), Qt::LeftButton);
        }
        while (moves < kMoves) {
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents(); // the turn that follows the last move
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
        frames += view->framesPresented() - framesBefore;
        delivered += moves;
        screen.post(QEvent::MouseButtonRelease, QPointF(100, 200), Qt::NoButton);
        QCoreApplication::processEvents();
    }
    state.counters["frames_per_move"] = static_cast<double>(frames) / static_cast<double>(delivered);
}
BENCHMARK(BM_MouseBurst)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
