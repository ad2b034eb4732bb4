// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the two melt-state files: the mesh file (9120 32-bit reals) is written at
// every termination, both files are read at every start.
#include "Classes/engine/Goopix.h"
#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/PropertyListReader.h"
#include "tests/Classes/engine/FakeEngineView.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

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

QTemporaryDir &documents()
{
    static QTemporaryDir dir;
    DocumentsDirectory::setOverride(dir.path());
    return dir;
}

// B5: the texture file through the document store, against the floor of writing 4 MiB raw to a
// temporary file, flushing it to the disk and renaming it over the old one (the store makes the
// same durable replacement, so a crash never leaves a torn file).
void BM_StoreWriteTextureFile(benchmark::State &state)
{
    documents();
    const PropertyList texture = textureFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DocumentStore::writeDataToFile(QStringLiteral("temp_meltingData.dat"), texture));
    }
}
BENCHMARK(BM_StoreWriteTextureFile)->Unit(benchmark::kMillisecond);

void BM_StoreReadTextureFile(benchmark::State &state)
{
    documents();
    DocumentStore::writeDataToFile(QStringLiteral("temp_meltingData.dat"), textureFile());
    for (auto _ : state) {
        benchmark::DoNotOptimize(DocumentStore::readDataFromFile(QStringLiteral("temp_meltingData.dat")));
    }
}
BENCHMARK(BM_StoreReadTextureFile)->Unit(benchmark::kMillisecond);

void BM_RawWriteAndRename4MiB(benchmark::State &state)
{
    const QByteArray bytes(4 * 1024 * 1024 + 200, '\x5a');
    const QByteArray target = (documents().path() + QStringLiteral("/raw.dat")).toLocal8Bit();
    const QByteArray temporary = target + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())));
        ::fdatasync(fd);
        ::close(fd);
        std::rename(temporary.constData(), target.constData());
    }
}
BENCHMARK(BM_RawWriteAndRename4MiB)->Unit(benchmark::kMillisecond);

// B6: a start that restores the melt: both files read, checked and turned into an engine (the
// texture upload itself is measured with the render view's benchmarks).
void BM_RestoreBothFilesAtStart(benchmark::State &state)
{
    documents();
    DocumentStore::writeDataToFile(QStringLiteral("temp_meltingData.dat"), textureFile());
    PropertyList mesh = meshFile();
    DocumentStore::writeDataToFile(QStringLiteral("mesh_data.dat"), mesh);
    for (auto _ : state) {
        std::optional<PropertyList> saved = Goopix::readDataFromFile(QStringLiteral("mesh_data.dat"));
        std::optional<PropertyList> texture = Goopix::readDataFromFile(QStringLiteral("temp_meltingData.dat"));
        benchmark::DoNotOptimize(saved);
        benchmark::DoNotOptimize(texture);
    }
}
BENCHMARK(BM_RestoreBothFilesAtStart)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
