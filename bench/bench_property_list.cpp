// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the two melt-state files: the mesh file (9120 32-bit reals) is written at
// every termination, both files are read at every start. And a new photo's full-resolution copy.
#include "Classes/engine/Goopix.h"
#include "Classes/engine/KeptPhoto.h"
#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/PropertyListReader.h"
#include "tests/Classes/engine/FakeEngineView.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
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

// The floor of a durable replacement: the bytes written to a temporary file, flushed to the
// disk and renamed over the target.
void rawReplace(const QByteArray &target, const QByteArray &bytes)
{
    const QByteArray temporary = target + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())));
    ::fdatasync(fd);
    ::close(fd);
    std::rename(temporary.constData(), target.constData());
}

void BM_RawWriteAndRename4MiB(benchmark::State &state)
{
    const QByteArray bytes(4 * 1024 * 1024 + 200, '\x5a');
    const QByteArray target = (documents().path() + QStringLiteral("/raw.dat")).toLocal8Bit();
    for (auto _ : state) {
        rawReplace(target, bytes);
    }
}
BENCHMARK(BM_RawWriteAndRename4MiB)->Unit(benchmark::kMillisecond);

// A new photo's full-resolution copy, from the pick until it is on disk: the file read, its
// size checked, both digests taken and the copy and its recipe written durably on the write
// queue. The floor reads the same file and writes it with fdatasync and a rename.
const QString &keptPhotoSource()
{
    static const QString path = [] {
        // Noise compresses like foliage: about 10 MB at 12 MP.
        QImage photo(4000, 3000, QImage::Format_RGB32);
        quint32 state = 7;
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                state = state * 1664525u + 1013904223u;
                line[x] = 0xff000000u | (state >> 8);
            }
        }
        const QString file = documents().filePath(QStringLiteral("source.jpg"));
        if (!photo.save(file, "jpg", 92)) {
            qFatal("the source photo could not be written");
        }
        return file;
    }();
    return path;
}

void BM_KeepPhoto(benchmark::State &state)
{
    const QString source = keptPhotoSource();
    const QByteArray texture(4 * 1024 * 1024, '\x5a');
    for (auto _ : state) {
        KeptPhoto::Source kept;
        kept.file = source;
        KeptPhoto::keep(kept, texture);
        KeptPhoto::waitForWrites();
    }
    if (!KeptPhoto::size()) {
        state.SkipWithError("the photo was not kept");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(source).size());
}
BENCHMARK(BM_KeepPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawCopyAndRename(benchmark::State &state)
{
    const QString source = keptPhotoSource();
    const QByteArray target = (documents().path() + QStringLiteral("/copy.dat")).toLocal8Bit();
    for (auto _ : state) {
        QFile in(source);
        in.open(QIODevice::ReadOnly);
        rawReplace(target, in.readAll());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(source).size());
}
BENCHMARK(BM_RawCopyAndRename)->Unit(benchmark::kMillisecond)->UseRealTime();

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
