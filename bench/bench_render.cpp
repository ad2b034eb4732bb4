// Frame, texture and capture costs of the render view on the machine's GL (llvmpipe in CI).
#include "Classes/EAGLView.h"
#include "Classes/Goopix.h"
#include "platform/foundation/DocumentsDirectory.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[x] = qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255 | 1);
        }
    }
    return image;
}

struct Scene {
    Scene()
    {
        DocumentsDirectory::setOverride(dir.path());
        view.resize(320, 460);
        view.layoutSubviews();
        engine = Goopix::initWithView(&view, Image(photo(1600, 1200)));
        view.setMelter(engine);
    }
    QTemporaryDir dir;
    EAGLView view;
    std::shared_ptr<Goopix> engine;
};

void BM_DrawFrame(benchmark::State &state)
{
    Scene scene;
    for (auto _ : state) {
        scene.view.drawView();
    }
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

void BM_TextureFromPhoto(benchmark::State &state)
{
    Scene scene;
    const Image picture(photo(1600, 1200));
    for (auto _ : state) {
        scene.engine->createTextureFromImage(picture); // includes writing the texture file
    }
}
// Each run makes a new texture name, as a new picture does; keep the count small.
BENCHMARK(BM_TextureFromPhoto)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Capture(benchmark::State &state)
{
    Scene scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.view.getUIImage());
    }
}
BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
