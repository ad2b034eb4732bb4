// Reading and writing the two melt-state files: the mesh file (9120 32-bit reals) is written at
// every termination, both files are read at every start.
#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/PropertyListReader.h"

#include <benchmark/benchmark.h>

namespace {

PropertyList meshFile()
{
    PropertyList data = PropertyList::array();
    data.reserve(9120);
    for (int k = 0; k < 9120; ++k) {
        data.append(PropertyList::float32(float(k % 2280) * 0.14f + float(k % 4)));
    }
    PropertyList mesh;
    mesh.insert(QStringLiteral("MeshData"), data);
    mesh.insert(QStringLiteral("nDimension"), PropertyList::integer(40));
    mesh.insert(QStringLiteral("mDimension"), PropertyList::integer(57));
    return mesh;
}

PropertyList textureFile()
{
    PropertyList texture;
    texture.insert(QStringLiteral("TextureData"), PropertyList::data(QByteArray(4 * 1024 * 1024, '\x5a')));
    texture.insert(QStringLiteral("RenderWidth"), PropertyList::integer(320));
    texture.insert(QStringLiteral("RenderHeight"), PropertyList::integer(239));
    texture.insert(QStringLiteral("RenderFrameWidth"), PropertyList::integer(320));
    texture.insert(QStringLiteral("RenderFrameHeight"), PropertyList::integer(460));
    return texture;
}

void BM_WriteMeshFile(benchmark::State &state)
{
    const PropertyList mesh = meshFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(BinaryPropertyListWriter::write(mesh));
    }
}
BENCHMARK(BM_WriteMeshFile)->Unit(benchmark::kMicrosecond);

void BM_ReadMeshFile(benchmark::State &state)
{
    const QByteArray bytes = *BinaryPropertyListWriter::write(meshFile());
    for (auto _ : state) {
        benchmark::DoNotOptimize(PropertyListReader::read(bytes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadMeshFile)->Unit(benchmark::kMicrosecond);

void BM_WriteTextureFile(benchmark::State &state)
{
    const PropertyList texture = textureFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(BinaryPropertyListWriter::write(texture));
    }
}
BENCHMARK(BM_WriteTextureFile)->Unit(benchmark::kMillisecond);

void BM_ReadTextureFile(benchmark::State &state)
{
    const QByteArray bytes = *BinaryPropertyListWriter::write(textureFile());
    for (auto _ : state) {
        benchmark::DoNotOptimize(PropertyListReader::read(bytes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadTextureFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
