// SPDX-License-Identifier: GPL-3.0-or-later
// Per-event costs of the engine on the portrait 40 x 57 grid: one tilt-flow step (run 20 times
// a second in wave mode), one finger movement under the move tool, and three fingers of the
// undo brush (selection plus tool for each). BM_WobbleStrips/P: the strips a wobble frame makes
// (a new blend value) on the grid of P points a cell, before GL draws them.
#include "Classes/engine/Goopix.h"
#include "Classes/engine/MeshStrips.h"
#include "Classes/engine/tools/ToolSettings.h"
#include "Classes/engine/tools/MeltingMoveTool.h"
#include "platform/foundation/ManualRunLoop.h"
#include "tests/Classes/engine/FakeEngineView.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

std::shared_ptr<Goopix> makeEngine(FakeEngineView &view)
{
    auto engine = Goopix::initWithView(&view, Image(QImage(8, 8, QImage::Format_RGBA8888)));
    // A melt, so the flow's return boost and tent run on displaced vertices.
    Vertex *v = engine->vertices();
    for (int k = 0; k < engine->columns() * engine->rows(); ++k) {
        v[k].x += 6.0f * std::sin(0.37f * static_cast<float>(k));
        v[k].y += 6.0f * std::cos(0.23f * static_cast<float>(k));
    }
    return engine;
}

void BM_TiltFlowStep(benchmark::State &state)
{
    FakeEngineView view;
    auto engine = makeEngine(view);
    engine->setOrientation(Vertex{0.4f, -0.7f, 0.0f, 0.0f});
    for (auto _ : state) {
        engine->accelerometerTimerFired(nullptr);
        benchmark::DoNotOptimize(engine->vertices()[1000].x);
        // Tilt back and forth so the grid neither settles at the clamps nor drifts away.
        const Vertex o = engine->orientation();
        engine->setOrientation(Vertex{-o.x, -o.y, 0.0f, 0.0f});
    }
    state.SetItemsProcessed(state.iterations() * engine->columns() * engine->rows());
}
BENCHMARK(BM_TiltFlowStep);

// The tool alone, on the selection of radius 70 that one finger gets.
void BM_MoveToolStep(benchmark::State &state)
{
    FakeEngineView view;
    auto engine = makeEngine(view);
    const Vertex center{160.0f, 230.0f, 0.0f, 0.0f};
    engine->selectVerticesAt(center, 70);
    MeltingMoveTool tool(const_cast<Vertex **>(engine->selectedVertices()), engine->numSelectedVertices(), engine.get());
    tool.setCenter(center);
    tool.setDistance(70.0f);
    Vertex forth{161.0f, 230.5f, 160.0f, 230.0f};
    Vertex back{160.0f, 230.0f, 161.0f, 230.5f};
    Vertex unused{0.0f, 0.0f, 0.0f, 0.0f};
    bool odd = false;
    for (auto _ : state) {
        tool.touchesMovedTo(odd ? back : forth, unused, unused);
        odd = !odd;
        benchmark::DoNotOptimize(engine->selectedVertices()[0]->x);
    }
    state.counters["selected"] = engine->numSelectedVertices();
}
BENCHMARK(BM_MoveToolStep);

// A whole one-finger move event: slot tracking, the tool, the redraw request and the new selection.
void BM_OneFingerMoveEvent(benchmark::State &state)
{
    RunLoop::setMain(std::make_shared<ManualRunLoop>());
    FakeEngineView view;
    auto engine = makeEngine(view);
    engine->touchesBegan({Touch{0, 160.0f, 230.0f, 160.0f, 230.0f}}, nullptr);
    float x = 160.0f;
    float dx = 1.0f;
    for (auto _ : state) {
        if (x > 200.0f || x < 120.0f) {
            dx = -dx;
        }
        engine->touchesMoved({Touch{0, x + dx, 230.0f, x, 230.0f}}, nullptr);
        x += dx;
    }
    benchmark::DoNotOptimize(engine->vertices()[1000].x);
}
BENCHMARK(BM_OneFingerMoveEvent);

// The undo brush under three fingers: every finger selects and pulls back its own patch.
void BM_UndoBrushThreeFingerMoveEvent(benchmark::State &state)
{
    RunLoop::setMain(std::make_shared<ManualRunLoop>());
    FakeEngineView view;
    auto engine = makeEngine(view);
    engine->setUndo(true);
    engine->touchesBegan({Touch{0, 100.0f, 150.0f, 100.0f, 150.0f}, Touch{1, 200.0f, 250.0f, 200.0f, 250.0f},
                          Touch{2, 150.0f, 350.0f, 150.0f, 350.0f}},
                         nullptr);
    float d = 0.0f;
    float step = 1.0f;
    for (auto _ : state) {
        if (d > 30.0f || d < 0.0f) {
            step = -step;
        }
        engine->touchesMoved({Touch{0, 100.0f + d + step, 150.0f, 100.0f + d, 150.0f},
                              Touch{1, 200.0f - d - step, 250.0f, 200.0f - d, 250.0f},
                              Touch{2, 150.0f, 350.0f + d + step, 150.0f, 350.0f + d}},
                             nullptr);
        d += step;
    }
    benchmark::DoNotOptimize(engine->vertices()[1000].x);
}
BENCHMARK(BM_UndoBrushThreeFingerMoveEvent);

} // namespace

BENCHMARK_MAIN();

void BM_WobbleStrips(benchmark::State &state)
{
    FakeEngineView view;
    ToolSettings::shared().detail = static_cast<int>(state.range(0));
    auto engine = makeEngine(view);
    ToolSettings::shared().detail = 8;
    MeshStrips strips;
    int k = 0;
    for (auto _ : state) {
        strips.make(engine->vertices(), engine->columns(), engine->rows(), static_cast<float>(0.5 + 0.5 * std::sin(0.3 * ++k)));
        benchmark::DoNotOptimize(strips.positions().data());
    }
    state.counters["columns"] = engine->columns();
    state.counters["rows"] = engine->rows();
}
BENCHMARK(BM_WobbleStrips)->Arg(8)->Arg(2)->Unit(benchmark::kMicrosecond);
