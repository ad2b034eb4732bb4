// SPDX-License-Identifier: GPL-3.0-or-later
// Frame, picture-to-texture and capture costs on the machine's GL (llvmpipe without a GPU).
//
//   B1  BM_Frame/{1,2}        one drawView with present, at 1x and 2x backing
//       BM_BareStrips/{1,2}   the floor: the same 56 strips drawn from ready arrays and read back
//   B2  BM_JpegToTexture      a 4000 x 3000 JPEG file to a ready texture: decode, normalise,
//                             letterbox, upload
//       BM_LibjpegDecode      floor: libjpeg-turbo decoding the same file at full size
//       BM_TextureUpload      floor: one 1024 x 1024 RGBA texture upload
//   B3  BM_MouseBurst         1,000 mouse moves queued at once on the shown main screen (as a
//                             1000 Hz mouse leaves them while a frame is drawn): frames drawn
//                             per move and the time until the queue is empty
//
// Run: build/bench/bench_render (QT_QPA_PLATFORM=offscreen is set by the program).
#include "Classes/app/GoopixViewController.h"
#include "Classes/view/EAGLView.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/ScaleAndRotateImage.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/gl/EAGLContext.h"
#include "platform/graphics/ImageLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace {

QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[x] = qRgb((x * 7 + y) & 255, (y * 5 + x / 3) & 255, (((x ^ y) * 3) & 255) | 1);
        }
    }
    return image;
}

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

const QString &bigJpeg()
{
    static const QString path = [] {
        const QString p = scratch().filePath(QStringLiteral("big.jpg"));
        photo(4000, 3000).save(p, "jpg", 90);
        return p;
    }();
    return path;
}

// One 1024 x 1024 RGBA upload, finished, then the texture is let go.
void uploadAndDropTexture(const QImage &bitmap)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 1024, 0, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.constBits());
    glFinish();
    glDeleteTextures(1, &texture);
}

struct Scene {
    explicit Scene(qreal scale)
    {
        DocumentsDirectory::setOverride(scratch().path());
        view.resize(320, 460);
        view.setContentScaleFactor(scale);
        view.layoutSubviews();
        engine = Goopix::initWithView(&view, Image(photo(1600, 1200)));
        view.setMelter(engine);
        // A melted grid, as a user leaves it.
        Vertex *v = engine->vertices();
        for (int k = 0; k < engine->columns() * engine->rows(); ++k) {
            v[k].x += 3.0f * static_cast<float>((k * 37) % 7) - 9.0f;
        }
    }
    EAGLView view;
    std::shared_ptr<Goopix> engine;
};

void BM_Frame(benchmark::State &state)
{
    Scene scene(static_cast<qreal>(state.range(0)));
    for (auto _ : state) {
        scene.view.drawView();
    }
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BareStrips(benchmark::State &state)
{
    Scene scene(static_cast<qreal>(state.range(0)));
    const int n = scene.engine->columns();
    const int m = scene.engine->rows();
    std::vector<std::vector<Vertex>> positions(m - 1, std::vector<Vertex>(2 * n));
    std::vector<std::vector<Vertex>> texCoords(m - 1, std::vector<Vertex>(2 * n));
    for (int j = 0; j < m - 1; ++j) {
        scene.engine->makeStripCol(j, positions[j].data());
        scene.engine->makeTexStripCol(j, texCoords[j].data());
    }
    const int w = scene.view.backingPixelWidth();
    const int h = scene.view.backingPixelHeight();
    GLuint framebuffer = 0, renderbuffer = 0;
    oes::glGenFramebuffersOES(1, &framebuffer);
    oes::glGenRenderbuffersOES(1, &renderbuffer);
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    oes::glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer);
    oes::glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGBA8_OES, w, h);
    oes::glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    for (auto _ : state) {
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, 320, 0, 460, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, scene.engine->imgTexture());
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
BENCHMARK(BM_BareStrips)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_JpegToTexture(benchmark::State &state)
{
    Scene scene(1.0);
    const QString path = bigJpeg();
    for (auto _ : state) {
        std::optional<Image> picture = ImageLoader::load(path);
        const Image upright = scaleAndRotateImage(*picture);
        const QImage bitmap = Goopix::letterbox(upright, Goopix::pictureAreaFor(upright.size(), {320, 460}));
        uploadAndDropTexture(bitmap);
    }
}
BENCHMARK(BM_JpegToTexture)->Unit(benchmark::kMillisecond);

void BM_LibjpegDecode(benchmark::State &state)
{
    QFile file(bigJpeg());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    std::vector<unsigned char> rgb;
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_RGBX;
        jpeg_start_decompress(&info);
        rgb.resize(static_cast<size_t>(info.output_width) * info.output_height * 4);
        while (info.output_scanline < info.output_height) {
            unsigned char *row = rgb.data() + static_cast<size_t>(info.output_scanline) * info.output_width * 4;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);

void BM_TextureUpload(benchmark::State &state)
{
    Scene scene(1.0);
    const QImage bitmap = photo(1024, 1024).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    for (auto _ : state) {
        uploadAndDropTexture(bitmap);
    }
}
BENCHMARK(BM_TextureUpload)->Unit(benchmark::kMillisecond);

void BM_Capture(benchmark::State &state)
{
    Scene scene(1.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.view.getUIImage());
    }
}
BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond);

void BM_MouseBurst(benchmark::State &state)
{
    DocumentsDirectory::setOverride(scratch().path());
    GoopixViewController screen;
    screen.setFixedSize(320, 460);
    screen.viewDidLoad();
    screen.show();
    EAGLView *view = screen.renderView();
    int moves = 0;
    view->setTouchObserver([&moves](char phase, const TouchSet &) { moves += phase == 'm' ? 1 : 0; });
    for (int k = 0; k < 20; ++k) {
        QCoreApplication::processEvents();
    }
    auto mouse = [view](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QCoreApplication::postEvent(view, new QMouseEvent(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons,
                                                          Qt::NoModifier));
    };
    const int kMoves = 1000;
    long long frames = 0;
    long long delivered = 0;
    for (auto _ : state) {
        mouse(QEvent::MouseButtonPress, QPointF(100, 200), Qt::LeftButton);
        QCoreApplication::processEvents();
        const int framesBefore = view->framesPresented();
        moves = 0;
        QElapsedTimer clock;
        clock.start();
        for (int k = 1; k <= kMoves; ++k) {
            // Back and forth over a few dozen points, so every event moves the finger.
            const double t = static_cast<double>(k % 40);
            mouse(QEvent::MouseMove, QPointF(100 + t, 200 + 0.5 * t), Qt::LeftButton);
        }
        while (moves < kMoves) {
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents(); // the turn that follows the last move
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
        frames += view->framesPresented() - framesBefore;
        delivered += moves;
        mouse(QEvent::MouseButtonRelease, QPointF(100, 200), Qt::NoButton);
        QCoreApplication::processEvents();
    }
    state.counters["frames_per_move"] = static_cast<double>(frames) / static_cast<double>(delivered);
}
BENCHMARK(BM_MouseBurst)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
