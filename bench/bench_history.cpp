// SPDX-License-Identifier: GPL-3.0-or-later
// What a finished step costs the interface thread: recording it in the history and handing the
// melt to the background writer, each beside its floor (a plain copy of the grid, and the
// synchronous write the interface would otherwise wait for).
#include "Classes/engine/Goopix.h"
#include "Classes/engine/UndoHistory.h"
#include "Classes/engine/tools/MeltingMoveTool.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentWriteQueue.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/ManualRunLoop.h"
#include "tests/Classes/engine/FakeEngineView.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace {

struct Melt {
    Melt()
    {
        RunLoop::setMain(loop);
        DocumentsDirectory::setOverride(folder.path());
        engine = Goopix::initWithView(&view, Image(QImage(8, 8, QImage::Format_RGBA8888)));
    }
    // Moves one vertex a little, as any step does, so every record sees a new grid.
    void nudge(int k)
    {
        Vertex &v = engine->vertices()[(k % 2000) + 100];
        v.x += 0.25f;
    }
    QTemporaryDir folder;
    std::shared_ptr<ManualRunLoop> loop = std::make_shared<ManualRunLoop>();
    FakeEngineView view;
    std::shared_ptr<Goopix> engine;
};

void BM_RecordStep(benchmark::State &state)
{
    Melt melt;
    UndoHistory history;
    history.reset(melt.engine);
    int k = 0;
    for (auto _ : state) {
        melt.nudge(k++);
        benchmark::DoNotOptimize(history.record(MeltingMoveTool::registration().step, melt.engine));
    }
}
BENCHMARK(BM_RecordStep)->Unit(benchmark::kMicrosecond);

// The floor of recording: one copy of the grid.
void BM_CopyGrid(benchmark::State &state)
{
    Melt melt;
    for (auto _ : state) {
        std::vector<Vertex> copy(melt.engine->vertices(), melt.engine->vertices() + 40 * 57);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyGrid)->Unit(benchmark::kMicrosecond);

void BM_UndoStep(benchmark::State &state)
{
    Melt melt;
    const std::vector<Vertex> before = melt.engine->gridSnapshot();
    for (auto _ : state) {
        benchmark::DoNotOptimize(melt.engine->restoreGrid(before));
    }
}
BENCHMARK(BM_UndoStep)->Unit(benchmark::kMicrosecond);

// The autosave as the interface thread pays it: the mesh dictionary made and queued.
void BM_AutosaveOnTheInterfaceThread(benchmark::State &state)
{
    Melt melt;
    auto written = std::make_shared<std::atomic<int>>(0);
    int k = 0;
    for (auto _ : state) {
        melt.nudge(k++);
        DocumentStore::writeDataToFileLater(QStringLiteral("mesh_data.dat"), melt.engine->createMeshDirectory(), {},
                                            [written](bool done, const QString &) { *written += done ? 1 : 0; });
    }
    DocumentWriteQueue::shared().finish();
    // Waiting writes of the file merge, so far fewer writes than steps reach the disk.
    state.counters["written"] = double(*written);
}
BENCHMARK(BM_AutosaveOnTheInterfaceThread)->Unit(benchmark::kMicrosecond);

// What the interface would wait for without the writer: the same file written in place.
void BM_SynchronousMeshWrite(benchmark::State &state)
{
    Melt melt;
    int k = 0;
    for (auto _ : state) {
        melt.nudge(k++);
        benchmark::DoNotOptimize(DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), melt.engine->createMeshDirectory()));
    }
}
BENCHMARK(BM_SynchronousMeshWrite)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
