// SPDX-License-Identifier: GPL-3.0-or-later
// Full-resolution export against its floor, in one process and one run, interleaved.
//
//   export   the whole File → Export… path: the kept photo read and decoded, the melted mesh
//            drawn over it offscreen in tiles, read back, encoded and written through QSaveFile
//   floor    the same photo decoded alone, one textured quad of the same pixel count drawn and
//            read back, and the same encoder on the result alone
//
// Peak memory is the resident high-water mark of each step above the resident set before it
// (reset between steps through /proc/self/clear_refs), the export's against the floor's.
//
// Run: build/bench/bench_export [REPETITIONS]  (QT_QPA_PLATFORM=offscreen is set by the program)
#include "Classes/engine/Goopix.h"
#include "Classes/engine/KeptPhoto.h"
#include "Classes/engine/MeshSnapshot.h"
#include "Classes/engine/PictureExport.h"
#include "Classes/engine/PictureRenderer.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/graphics/ImageLoader.h"

#include "../tests/Classes/engine/FakeEngineView.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include <malloc.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A memory figure of /proc/self/status ("VmHWM", "VmRSS") in MiB.
double statusMiB(const std::string &key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
        }
    }
    return 0.0;
}

double peakMiB() { return statusMiB("VmHWM"); }
// The resident set once the heap has given back what is free, so that the step measured next
// cannot reuse pages the one before left resident.
double currentMiB()
{
    malloc_trim(0);
    return statusMiB("VmRSS");
}

// A photo with detail everywhere, so the encoders have real work.
QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = (x * 1103515245 + y * 12345) >> 16;
            line[x] = qRgb((x / 8 + (n & 15)) & 255, (y / 8 + ((n >> 4) & 15)) & 255, ((x + y) / 16) & 255);
        }
    }
    return image;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Measure {
    std::vector<double> ms;
    double peak = 0.0;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    DocumentsDirectory::setOverride(dir.filePath(QStringLiteral("Documents")));

    std::printf("%-8s %-11s %10s %10s %7s %12s %12s %7s %8s\n", "format", "size", "export ms", "floor ms", "ratio",
                "export MiB", "floor MiB", "ratio", "spread");
    const QSize sizes[] = {QSize(1200, 900), QSize(4000, 3000), QSize(8000, 6000)};
    for (const QSize size : sizes) {
        // The kept photo, as a JPEG file opened through the photo library.
        const QString source = dir.filePath(QStringLiteral("photo-%1.jpg").arg(size.width()));
        photo(size.width(), size.height()).save(source, "jpg", 92);
        FakeEngineView view;
        auto picture = ImageLoader::load(source);
        auto renderer = PictureRenderer::create(); // a context for the engine's first frame
        auto engine = Goopix::initWithView(&view, *picture);
        engine->setKeptSource(KeptPhoto::Source{source, {}, {}, {}});
        engine->prepareTexture();
        KeptPhoto::waitForWrites();
        // A melt: one drag through the middle.
        const float H = 460.0f;
        engine->touchesBegan({Touch{1, 160, H - 230, 160, H - 230}}, nullptr);
        engine->touchesMoved({Touch{1, 200, H - 260, 160, H - 230}}, nullptr);
        engine->touchesEnded({Touch{1, 200, H - 260, 200, H - 260}}, nullptr);
        const MeshSnapshot mesh = MeshSnapshot::of(*engine);
        renderer.reset();

        for (const auto format : {PictureExport::Format::Png, PictureExport::Format::Jpeg}) {
            const QString target = dir.filePath(QStringLiteral("out.") + PictureExport::extension(format));
            Measure real;
            Measure floor;
            for (int r = 0; r < repetitions; ++r) {
                const double base = currentMiB();
                resetPeak();
                auto start = Clock::now();
                const auto result = PictureExport::run(mesh, {target, format, 92});
                real.ms.push_back(msSince(start));
                real.peak = std::max(real.peak, peakMiB() - base);
                if (!result.ok) {
                    std::fprintf(stderr, "export failed: %s\n", qPrintable(result.message));
                    return 1;
                }

                // The floor: decode, one draw of the same pixels with read-back, encode.
                const double floorBase = currentMiB();
                resetPeak();
                start = Clock::now();
                QImageReader reader(source);
                QImage decoded = reader.read();
                auto bare = PictureRenderer::create();
                bare->setPicture(decoded);
                decoded = QImage();
                MeshSnapshot quad;
                quad.columns = quad.rows = 2;
                quad.grid = mesh.grid;
                quad.picture = Rect{0, 0, mesh.grid.width, mesh.grid.height};
                for (int i = 0; i < 2; ++i) {
                    for (int j = 0; j < 2; ++j) {
                        const float x = i * mesh.grid.width;
                        const float y = j * mesh.grid.height;
                        quad.vertices.push_back(Vertex{x, y, x, y});
                    }
                }
                auto drawn = bare->render(quad, size);
                bare.reset();
                QByteArray bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                QImageWriter writer(&buffer, format == PictureExport::Format::Png ? "png" : "jpeg");
                if (format == PictureExport::Format::Jpeg) {
                    writer.setQuality(92); // as the export; PNG keeps the writer's default level
                }
                writer.write(*drawn);
                floor.ms.push_back(msSince(start));
                floor.peak = std::max(floor.peak, peakMiB() - floorBase);
            }
            const double m = median(real.ms);
            const double spread = (*std::max_element(real.ms.begin(), real.ms.end()) -
                                   *std::min_element(real.ms.begin(), real.ms.end())) / m;
            std::printf("%-8s %-11s %10.0f %10.0f %6.2fx %12.1f %12.1f %6.2fx %7.0f%%\n",
                        format == PictureExport::Format::Png ? "PNG" : "JPEG",
                        qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())), m,
                        median(floor.ms), m / median(floor.ms), real.peak, floor.peak, real.peak / floor.peak,
                        spread * 100.0);
            std::fflush(stdout);
        }
    }
    return 0;
}
