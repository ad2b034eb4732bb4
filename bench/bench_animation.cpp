// SPDX-License-Identifier: GPL-3.0-or-later
// The wobble exported as a 2 s, 25 fps loop at 640 x 920, in each format, against its floors and
// against the ffmpeg command-line encoder:
//
//   export      the whole export (frames drawn on the export's thread and encoded as they come)
//   render      floor: the same frames drawn alone
//   encode      floor: the encoder alone on those frames, already in memory
//   ffmpeg      `ffmpeg` on the same frames as raw RGB (MP4: libx264 at the same rate factor and
//               preset; GIF: palettegen + paletteuse, its best GIF path; WebP: libwebp_anim at
//               the same quality)
//
// For each it prints the time (best of three), the file size, the PSNR against the drawn frames
// (decoded by ffmpeg, or ImageMagick for WebP), and the export's peak memory above the resident
// set before it (the kernel's high-water mark, reset through /proc/self/clear_refs).
//
// Run: build/bench/bench_animation [webp|gif|mp4 ...]  (every format unless named; QT_QPA_PLATFORM=offscreen
// is set by the program).
#include "Classes/engine/Goopix.h"
#include "Classes/engine/PictureRenderer.h"
#include "Classes/engine/WobbleLoop.h"
#include "Classes/export/AnimationExport.h"
#include "Classes/view/EAGLView.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/gl/EAGLContext.h"
#include "platform/gl/TextureReadback.h"
#include "platform/media/AnimationWriters.h"
#include "platform/media/GifAnimationWriter.h"
#include "platform/media/Mp4AnimationWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Times one melted scene through the bare renderer, the bare encoder, the whole export and ffmpeg,
// and prints a table row for each format. A single Scene supplies the source for both the renderer
// and the export. The frames kept from the render timing then serve as input to the encoders, as
// ffmpeg's raw file and as the reference for the PSNR, so they must be drawn before the loop over
// the formats. Finished files are decoded by external programs and compared with those frames
// outside the timed work.
constexpr int kFps = 25;
constexpr double kSeconds = 2.0;
const QSize kSize(640, 920);

QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double u = static_cast<double>(x) / w;
            const double v = static_cast<double>(y) / h;
            // Each wave is 127 plus or minus 120, so the channels stay within 7 to 247 and need no
            // clamping. The | 1 makes red odd: 126 becomes 127.
            line[x] = qRgb(static_cast<int>(127 + 120 * std::sin(9 * u + 3 * v)) | 1,
                           static_cast<int>(127 + 120 * std::sin(7 * v - 2 * u)),
                           static_cast<int>(127 + 120 * std::cos(5 * u * v + 11 * u)));
        }
    }
    return image;
}

// Finds the line that starts with the field and reads the number after it, in kB as the kernel
// writes it. The field must include its colon, as in "VmRSS:", because the number is parsed from
// right behind it; std::stol skips the blanks and stops at the unit. Gives -1 when no line
// matches.
long kilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(std::string(field).size()));
        }
    }
    return -1;
}

// Writing 5 sets the peak resident size back to the current one. The stream is flushed when it is
// destroyed, so the write is made before the function returns.
void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// Runs the work the given number of times and returns the shortest time in milliseconds. Side
// effects happen on every run, so the work must start afresh each time: overwrite its file or
// clear its results.
double best(int runs, const std::function<void()> &work)
{
    double fastest = 1e30;
    for (int k = 0; k < runs; ++k) {
        QElapsedTimer clock;
        clock.start();
        work();
        fastest = std::min(fastest, clock.nsecsElapsed() / 1e6);
    }
    return fastest;
}

QByteArray rgb(const QImage &frame)
{
    const QImage packed = frame.convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    // Copied line by line because QImage pads each line to a multiple of four bytes: 641 pixels
    // take 1923 bytes but occupy 1924. The raw video and the comparison need the pixels without
    // gaps.
    for (int y = 0; y < packed.height(); ++y) {
        bytes.append(reinterpret_cast<const char *>(packed.constScanLine(y)), packed.width() * 3);
    }
    return bytes;
}

// Turns a file into packed RGB frames of kSize by reading an external decoder's standard output. A
// decoder that fails gives too few frames or none, which psnr() then reports as 0.
std::vector<QByteArray> decode(const QString &path)
{
    QProcess process;
    // An animated WebP may store only the changed rectangle of a frame; -coalesce rebuilds the
    // full canvas, so that the output can be cut into pieces of equal size.
    if (path.endsWith(QLatin1String(".webp"))) {
        process.start(QStringLiteral("convert"), {QStringLiteral("-limit"), QStringLiteral("memory"), QStringLiteral("2GiB"),
                                                  QStringLiteral("-limit"), QStringLiteral("area"), QStringLiteral("2GP"),
                                                  path, QStringLiteral("-coalesce"), QStringLiteral("rgb:-")});
    } else {
        process.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                                 QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                                                 QStringLiteral("rgb24"), QStringLiteral("-")});
    }
    process.waitForFinished(600000);
    const QByteArray all = process.readAllStandardOutput();
    const qsizetype size = static_cast<qsizetype>(kSize.width()) * kSize.height() * 3;
    std::vector<QByteArray> frames;
    // A frame is 640 * 920 * 3 = 1,766,400 bytes; an incomplete one at the end is dropped.
    for (qsizetype at = 0; at + size <= all.size(); at += size) {
        frames.push_back(all.mid(at, size));
    }
    if (!path.endsWith(QLatin1String(".webp"))) {
        return frames;
    }
    // libwebp merges a frame that repeats the one before into its duration: each decoded frame
    // stands for as many of the loop's frames as its delay (in hundredths of a second) lasts.
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%T "), path});
    identify.waitForFinished(600000);
    const QStringList delays = QString::fromLatin1(identify.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    // Without one delay for each frame the timing can't be rebuilt, and the empty result makes the
    // PSNR 0.
    if (delays.size() != static_cast<qsizetype>(frames.size())) {
        return {};
    }
    std::vector<QByteArray> timed;
    double end = 0.0;
    for (size_t k = 0; k < frames.size(); ++k) {
        // At 25 fps a delay of 4 hundredths is one frame and 12 is three. After delays of 4 and
        // 12, end is 1 and then 4, so the second frame is pushed while the size is 1, 2 and 3.
        // Summing the delays before rounding, with the half frame of slack below, keeps rounding
        // errors from adding up.
        end += delays[static_cast<qsizetype>(k)].toDouble() * kFps / 100.0;
        while (static_cast<double>(timed.size()) < end - 0.5) {
            timed.push_back(frames[k]);
        }
    }
    return timed;
}

// The mean PSNR of the decoded frames against the drawn ones; 0 when the count differs.
double psnr(const std::vector<QByteArray> &decoded, const std::vector<QByteArray> &drawn)
{
    if (decoded.size() != drawn.size() || drawn.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (size_t k = 0; k < drawn.size(); ++k) {
        double error = 0.0;
        for (qsizetype i = 0; i < drawn[k].size(); ++i) {
            // Through unsigned char, since plain char may be signed and would read 200 as -56.
            const double d = static_cast<unsigned char>(drawn[k][i]) - static_cast<unsigned char>(decoded[k][i]);
            error += d * d;
        }
        const double mse = error / drawn[k].size();
        // Identical frames have no error to divide by and count as 99 dB. Otherwise an mse of
        // 65.025, for example, gives 10 * log10(1000) = 30 dB. The result averages the decibels of
        // the frames, not their errors.
        sum += mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
    }
    return sum / drawn.size();
}

// The view, the engine and the source that all measurements share. Members are destroyed in
// reverse order, so scratch, declared first, keeps its directory until the engine and the view are
// gone.
struct Scene {
    Scene()
    {
        DocumentsDirectory::setOverride(scratch.path());
        // 320 x 460 points at scale 2 are the 640 x 920 pixels of kSize, and the 1600 x 2300 photo
        // has the same proportions.
        view.resize(320, 460);
        view.setContentScaleFactor(2.0);
        view.layoutSubviews();
        engine = Goopix::initWithView(&view, Image(photo(1600, 2300)));
        view.setMelter(engine);
        // A melted grid, as a user leaves it: a smooth swirl around the middle.
        Vertex *v = engine->vertices();
        // Moves each point at right angles to its offset from the middle (160, 230), fading with
        // distance. A point 100 to the right has fall = exp(-10000 / 9000), about 0.33, and moves
        // about 13 in y and not at all in x. Only the rest positions are read, so the order of the
        // points doesn't matter.
        for (int k = 0; k < engine->columns() * engine->rows(); ++k) {
            const float dx = v[k].origX - 160.0f;
            const float dy = v[k].origY - 230.0f;
            const float fall = std::exp(-(dx * dx + dy * dy) / 9000.0f);
            v[k].x = v[k].origX - 40.0f * fall * dy / 100.0f;
            v[k].y = v[k].origY + 40.0f * fall * dx / 100.0f;
        }
        // The texture is read back just below: drawView() makes the new picture's texture at once,
        // and reading it needs the view's context to be current.
        view.drawView();
        EAGLContext::setCurrentContext(view.context().get());
        source.texture = readTexture(engine->imgTexture(), QSize(Goopix::kTextureSide, Goopix::kTextureSide));
        source.viewSize = view.frameSize();
        source.renderFrame = view.renderFrame();
        source.screenPixels = kSize;
        source.screenCanvas = kSize;
    }
    // Adds the grid and the animation speed as they are at the call to the parts fixed in the
    // constructor. Both the render timing and the export timing include this copy.
    AnimationSource sourceCopy() const
    {
        AnimationSource s = source;
        s.mesh = MeshSnapshot::of(*engine);
        s.animationSpeed = engine->animationSpeed();
        return s;
    }
    QTemporaryDir scratch;
    EAGLView view;
    std::shared_ptr<Goopix> engine;
    AnimationSource source;
};

// Settings not assigned here keep their defaults, among them the quality that ffmpegSeconds() also
// takes from a default AnimationSettings for WebP.
AnimationSettings settingsFor(AnimationFormat format)
{
    AnimationSettings settings;
    settings.format = format;
    settings.size = kSize;
    settings.framesPerSecond = kFps;
    return settings;
}

bool runExport(const Scene &scene, AnimationFormat format, const QString &path)
{
    AnimationExportRequest request;
    request.destination = path;
    request.settings = settingsFor(format);
    request.seconds = kSeconds;
    AnimationExport job(scene.sourceCopy(), request);
    bool ok = false;
    QEventLoop loop;
    // With the loop as receiver and a queued connection, the handler runs on this thread and only
    // inside loop.exec(). An export that finishes before exec() starts therefore still ends the
    // loop; a direct quit() at that point would be lost.
    QObject::connect(&job, &AnimationExport::finished, &loop, [&](AnimationExport::Outcome outcome, const QString &message) {
        ok = outcome == AnimationExport::Outcome::Written;
        if (!ok) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(message));
        }
        loop.quit();
    }, Qt::QueuedConnection);
    job.start();
    loop.exec();
    // The job is a local object, so its work must be over before it is destroyed on return.
    job.wait();
    return ok;
}

// Returns the best of three runs in milliseconds, including the start of the process. The flag
// sameThreads matters only for MP4, where it gives ffmpeg the thread count and look-ahead of
// Mp4AnimationWriter.
double ffmpegSeconds(const QString &raw, const QString &out, AnimationFormat format, bool sameThreads = false)
{
    // Raw video has no header, so pixel format, size and rate must be given before -i. The -y lets
    // each run overwrite the file of the last.
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                          QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
                          QStringLiteral("-s"), QStringLiteral("%1x%2").arg(kSize.width()).arg(kSize.height()),
                          QStringLiteral("-r"), QString::number(kFps), QStringLiteral("-i"), raw};
    if (format == AnimationFormat::Mp4) {
        arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset") << QStringLiteral("medium")
                  << QStringLiteral("-crf") << QString::number(Mp4AnimationWriter::rateFactorFor(80))
                  << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << QStringLiteral("-movflags")
                  << QStringLiteral("+faststart");
        if (sameThreads) {
            arguments << QStringLiteral("-threads") << QString::number(Mp4AnimationWriter::kThreads) << QStringLiteral("-x264-params")
                      << QStringLiteral("rc-lookahead=%1").arg(Mp4AnimationWriter::kLookahead);
        }
    } else if (format == AnimationFormat::WebP) {
        arguments << QStringLiteral("-c:v") << QStringLiteral("libwebp_anim") << QStringLiteral("-quality")
                  << QString::number(AnimationSettings().quality) << QStringLiteral("-loop") << QStringLiteral("0");
    } else {
        // The frames are split in two: one copy yields a single palette for the whole clip, the
        // other is mapped to it.
        arguments << QStringLiteral("-vf") << QStringLiteral("split[a][b];[a]palettegen[p];[b][p]paletteuse")
                  << QStringLiteral("-loop") << QStringLiteral("0");
    }
    arguments << out;
    return best(3, [&] {
        QProcess process;
        process.start(QStringLiteral("ffmpeg"), arguments);
        process.waitForFinished(600000);
    });
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Scene scene;
    const WobbleLoop loop(kSeconds, kFps);
    std::printf("loop: %d frames of %d x %d at %d fps (%.1f s)\n\n", loop.frameCount(), kSize.width(), kSize.height(),
                kFps, loop.seconds());

    // The floor's frames: drawn once, kept in memory for the encoders alone.
    std::vector<QImage> frames;
    std::vector<QByteArray> drawn;
    QString why;
    // Creating the renderer and loading its texture are part of the timed work, as in a single
    // export that starts from nothing.
    const double renderMs = best(3, [&] {
        const AnimationSource source = scene.sourceCopy();
        auto renderer = PictureRenderer::create(&why);
        renderer->setLayoutTexture(source.texture, &why);
        renderer->setFrame(kSize, QRect(QPoint(0, 0), kSize), QRect(QPoint(0, 0), kSize), source.viewSize,
                           source.renderFrame, &why);
        // Only the last run's frames are kept; without this the three runs would pile up and no
        // frame count would match.
        frames.clear();
        for (int k = 0; k < loop.frameCount(); ++k) {
            frames.push_back(renderer->renderFrame(source.mesh, loop.valueAt(k)));
        }
    });
    for (const QImage &frame : frames) {
        drawn.push_back(rgb(frame));
    }
    const QString raw = scene.scratch.filePath(QStringLiteral("frames.rgb"));
    {
        // The inner block closes the file, and so flushes it, before ffmpeg reads it.
        QFile file(raw);
        file.open(QIODevice::WriteOnly);
        for (const QByteArray &f : drawn) {
            file.write(f);
        }
    }
    std::printf("render alone: %.0f ms (%.1f ms a frame)\n\n", renderMs, renderMs / loop.frameCount());
    std::printf("%-5s %10s %10s %8s %8s %10s %9s %11s %10s %9s\n", "", "export ms", "floor ms", "ratio", "size KB",
                "PSNR dB", "peak MB", "ffmpeg ms", "ff KB", "ff dB");

    // The program's own name is skipped. Formats are matched by file extension, and an empty list
    // selects them all.
    QStringList wanted = app.arguments().mid(1);
    for (AnimationFormat format : animation_format::kAll) {
        const QString ext = animation_format::extension(format);
        if (!wanted.isEmpty() && !wanted.contains(ext)) {
            continue;
        }
        const QString encoded = scene.scratch.filePath(QStringLiteral("encoder.") + ext);
        const double encodeMs = best(3, [&] {
            auto writer = AnimationWriters::create(settingsFor(format), &why);
            for (int k = 0; k < writer->samplesWanted(); ++k) {
                // Spreads the samples evenly from frame 0 to the rest frame: five samples with a
                // rest frame of 24 would take 0, 6, 12, 18 and 24. The max() avoids dividing by
                // zero when a single sample is wanted. Samples are handed over before open(), and
                // frames after it.
                writer->addSample(frames[static_cast<size_t>(k * loop.restFrame() / std::max(1, writer->samplesWanted() - 1))]);
            }
            writer->open(encoded, &why);
            for (const QImage &frame : frames) {
                writer->addFrame(frame, &why);
            }
            writer->finish(&why);
            // The cast gives null for the other writers. The line is printed in each of the three
            // runs.
            if (auto *gif = dynamic_cast<GifAnimationWriter *>(writer.get())) {
                std::printf("gif palette: %s (shared %.2f dB, own %.2f dB on the samples)\n",
                            gif->sharedPalette() ? "shared" : "one per frame", gif->sharedPalettePsnr(), gif->ownPalettePsnr());
            }
        });
        const QString exported = scene.scratch.filePath(QStringLiteral("export.") + ext);
        // The resident size is read before the peak is reset, and the peak after all three runs,
        // so the difference covers the highest of them.
        const long before = kilobytes("VmRSS:");
        resetPeak();
        const double exportMs = best(3, [&] { runExport(scene, format, exported); });
        const long peak = kilobytes("VmHWM:") - before;
        // The floor is drawing and encoding one after the other. A ratio of 1.00 means the export
        // adds nothing to that, and overlapping the two can bring it below 1.
        const double floorMs = renderMs + encodeMs;
        const double quality = psnr(decode(exported), drawn);
        std::printf("%-5s %10.0f %10.0f %8.2f %8.0f %10.2f %9.1f", qPrintable(ext), exportMs, floorMs, exportMs / floorMs,
                    QFileInfo(exported).size() / 1024.0, quality, peak / 1024.0);
        const QString theirs = scene.scratch.filePath(QStringLiteral("ffmpeg.") + ext);
        const double ffmpegMs = ffmpegSeconds(raw, theirs, format);
        std::printf(" %11.0f %10.0f %9.2f\n", ffmpegMs, QFileInfo(theirs).size() / 1024.0, psnr(decode(theirs), drawn));
        if (format == AnimationFormat::Mp4) {
            // Writes over the same file, whose size and PSNR the row above has already printed.
            const double sameMs = ffmpegSeconds(raw, theirs, format, true);
            std::printf("%-5s %66s %11.0f %10.0f %9.2f  (ffmpeg with our %d threads, look-ahead %d)\n", "", "", sameMs,
                        QFileInfo(theirs).size() / 1024.0, psnr(decode(theirs), drawn), Mp4AnimationWriter::kThreads,
                        Mp4AnimationWriter::kLookahead);
        }
    }
    // 640 * 920 * 4 = 2,355,200 bytes, shown as 2.2 MB, the unit in which to read the peak column.
    std::printf("\none frame is %.1f MB; peak is the export's resident high-water mark above the set before it\n",
                kSize.width() * kSize.height() * 4 / 1048576.0);
    return 0;
}
