// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/Goopix.h"
#include "Classes/engine/WobbleLoop.h"
#include "Classes/export/AnimationExport.h"
#include "Classes/export/FrameQueue.h"

#include "../engine/FakeEngineView.h"
#include "MediaProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A picture of the view's shape, with detail everywhere.
QImage picture()
{
    QImage image(320, 460, QImage::Format_RGBA8888);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Red is made odd, so it runs from 1 to 255 and no pixel is pure black: x = 100 gives
            // 300 & 0xFE = 44, then 45. Green does not wrap, as y / 2 is at most 229.
            image.setPixelColor(x, y, QColor(((x * 3) & 0xFE) | 1, (y / 2) & 255, ((x + y) * 2) & 255));
        }
    }
    return image;
}

// Prepares a melted engine, turns it into an export's input and runs the export. run appends to
// progress and overwrites message, so a test that exports more than once has to clear progress
// itself if it wants the counts of one run.
class AnimationExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = Goopix::initWithView(&view, Image(picture()));
        // A melt: the middle of the grid pushed to the right.
        Vertex *v = engine->vertices();
        // The push is measured from the rest positions, which stay as they are, and fades with
        // distance: 30 points at (160, 230) and about 11, which is 30 / e, some 63 points away.
        for (int k = 0; k < engine->columns() * engine->rows(); ++k) {
            const float dx = v[k].origX - 160.0f;
            const float dy = v[k].origY - 230.0f;
            v[k].x += 30.0f * std::exp(-(dx * dx + dy * dy) / 4000.0f);
        }
    }
    AnimationSource source(const QImage &shown = picture()) const
    {
        AnimationSource s;
        s.mesh = MeshSnapshot::of(*engine);
        s.animationSpeed = engine->animationSpeed();
        const Goopix::PictureArea area = Goopix::pictureAreaFor(
            Size{float(shown.width()), float(shown.height())}, Size{320.0f, 460.0f});
        s.texture = Goopix::letterbox(Image(shown), area);
        // The picture's place in the grid, as its texture, made at a first frame, would set it.
        const float w = float(area.renderWidth), h = float(area.renderHeight);
        // The area is centred in the 320 by 460 grid. A 460 by 320 picture is fitted to the width
        // and is about 222 points high, so it starts at x = 0 and about y = 119.
        s.mesh.picture = Rect{(320.0f - w) * 0.5f, (460.0f - h) * 0.5f, w, h};
        s.renderFrame = view.renderFrame();
        return s;
    }
    AnimationExportRequest request(const QString &name, double seconds = 0.4) const
    {
        AnimationExportRequest r;
        r.destination = folder.filePath(name);
        // The format comes from the file name, so a name passed in must carry an ending that
        // fromFileName knows; without one there is no value to take here.
        r.settings.format = *animation_format::fromFileName(name);
        r.seconds = seconds;
        return r;
    }
    // Runs the export to its end, gathering its signals as the interface thread would.
    AnimationExport::Outcome run(AnimationExport &job, std::function<void(int, int)> onProgress = {})
    {
        std::optional<AnimationExport::Outcome> outcome;
        // The queued connections run these lambdas inside processEvents, on the test's own thread,
        // so they can write the fixture's members without a lock. The report is stored before
        // onProgress is called, so a callback that cancels the job finds it already in progress.
        QObject::connect(&job, &AnimationExport::progressed, &job, [&](int done, int total) {
            progress.emplace_back(done, total);
            if (onProgress) {
                onProgress(done, total);
            }
        }, Qt::QueuedConnection);
        QObject::connect(&job, &AnimationExport::finished, &job, [&](AnimationExport::Outcome o, const QString &m) {
            outcome = o;
            message = m;
        }, Qt::QueuedConnection);
        job.start();
        QElapsedTimer clock;
        clock.start();
        // Events must be pumped for the queued signals to arrive at all. After two minutes without
        // an outcome the loop gives up and the result counts as Failed.
        while (!outcome && clock.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        job.wait();
        return outcome.value_or(AnimationExport::Outcome::Failed);
    }
    // Hidden entries are listed too, so a temporary file left beside the target would show up.
    QStringList entries() const { return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    FakeEngineView view;
    std::shared_ptr<Goopix> engine;
    QTemporaryDir folder;
    std::vector<std::pair<int, int>> progress;
    QString message;
};

// Progress counts every frame, from 0 to the total, in order; the file holds the frames; the
// rest frame is the picture itself, drawn flat.
TEST_F(AnimationExportTest, ProgressCountsEveryFrameAndTheRestFrameIsThePicture)
{
    AnimationExportRequest r = request(QStringLiteral("loop.webp"));
    // With no loss in the encoder, the differences measured below come from the drawing.
    r.settings.lossless = true;
    AnimationExport job(source(), r);
    ASSERT_EQ(run(job), AnimationExport::Outcome::Written) << message.toStdString();
    // 0.4 s is 10 frames, reported as 0 to 10, which makes 11 reports.
    ASSERT_EQ(progress.size(), 11u);
    for (size_t k = 0; k < progress.size(); ++k) {
        EXPECT_EQ(progress[k], std::make_pair(static_cast<int>(k), 10));
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("loop.webp")});
    const std::vector<QByteArray> frames = media_probe::decodeFrames(r.destination, QSize(320, 460));
    ASSERT_EQ(frames.size(), 10u);
    const QByteArray flat = media_probe::rgbOf(picture());
    // Of 10 frames, frame 5 is the rest frame. It need not equal the picture, only come closer
    // than 30 dB, while frame 0 must be more than 5 dB worse.
    EXPECT_GT(media_probe::psnr(frames[5], flat), 30.0);
    EXPECT_LT(media_probe::psnr(frames[0], flat), media_probe::psnr(frames[5], flat) - 5.0) << "the first frame is melted";
}

// Frames drawn on two threads at once come out in the loop's order: from the melt to the rest
// shape every frame is nearer the flat picture than the one before, and back.
TEST_F(AnimationExportTest, FramesDrawnSideBySideKeepTheLoopsOrder)
{
    AnimationExportRequest r = request(QStringLiteral("order.webp"), 0.8);
    r.settings.lossless = true;
    AnimationExport job(source(), r);
    ASSERT_EQ(run(job), AnimationExport::Outcome::Written) << message.toStdString();
    const std::vector<QByteArray> frames = media_probe::decodeFrames(r.destination, QSize(320, 460));
    ASSERT_EQ(frames.size(), 20u);
    const QByteArray flat = media_probe::rgbOf(picture());
    for (size_t k = 0; k + 1 < frames.size(); ++k) {
        const double here = media_probe::psnr(frames[k], flat);
        const double next = media_probe::psnr(frames[k + 1], flat);
        // With 20 frames the rest frame is 10: the pairs from 0 and 1 up to 9 and 10 must rise,
        // and those from 10 and 11 up to 18 and 19 must fall.
        if (k < frames.size() / 2) {
            EXPECT_LT(here, next) << "frame " << k;
        } else {
            EXPECT_GT(here, next) << "frame " << k;
        }
    }
}

// The length asked for is the loop's, at the rate asked for; without one, one period at the
// grid's wobble speed.
TEST_F(AnimationExportTest, TheLoopLastsThePeriodOrTheLengthAskedFor)
{
    // Must come before source(), which reads the speed out of the engine.
    engine->setAnimationSpeed(1.0f);
    struct Case {
        double seconds;
        int fps;
        int frames;
    };
    // A length of 0 stands for none given. At speed 1 the period is 0.08 / 0.13, about 0.615 s,
    // and WobbleLoop turns it into an even frame count; 0.6 s at 30 frames a second is 18.
    for (const Case c : {Case{0.0, 25, WobbleLoop(WobbleLoop::periodFor(1.0f), 25).frameCount()}, Case{0.6, 30, 18}}) {
        progress.clear();
        AnimationExportRequest r = request(QStringLiteral("period.mp4"), c.seconds);
        r.settings.framesPerSecond = c.fps;
        AnimationExport job(source(), r);
        ASSERT_EQ(run(job), AnimationExport::Outcome::Written) << message.toStdString();
        const QJsonObject stream = media_probe::ffprobeStream(r.destination);
        EXPECT_EQ(stream.value(QStringLiteral("nb_read_frames")).toString().toInt(), c.frames);
        EXPECT_EQ(progress.back(), std::make_pair(c.frames, c.frames));
    }
}

// The screen's frame is the picture's area, whatever its colours: plain blue, all black, and a
// landscape JPEG "red" (254) with the bars above and below left out.
TEST_F(AnimationExportTest, AScreenSizedAnimationIsThePicturesAreaWhateverItsColours)
{
    auto solid = [](QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGBA8888);
        image.fill(colour);
        return image;
    };
    struct Case {
        const char *name;
        QImage picture;
        QSize frame;
    };
    const Case cases[] = {
        {"blue", solid(QSize(320, 460), QColor(0, 0, 255)), QSize(320, 460)},
        {"black", solid(QSize(320, 460), Qt::black), QSize(320, 460)},
        {"red 254, landscape", solid(QSize(460, 320), QColor(254, 0, 0)), QSize(320, 222)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine takes the place of the one melted in SetUp, so the grid is untouched and
        // the cases differ in the picture alone.
        engine = Goopix::initWithView(&view, Image(c.picture));
        AnimationExportRequest r = request(QStringLiteral("plain.mp4"));
        AnimationExport job(source(c.picture), r);
        ASSERT_EQ(run(job), AnimationExport::Outcome::Written) << message.toStdString();
        const QJsonObject stream = media_probe::ffprobeStream(r.destination);
        // The landscape picture's height is 320 * 320 / 460 = 222.6, cut to 222; two pixels either
        // way are allowed.
        EXPECT_NEAR(stream.value(QStringLiteral("width")).toInt(), c.frame.width(), 2);
        EXPECT_NEAR(stream.value(QStringLiteral("height")).toInt(), c.frame.height(), 2);
    }
}

TEST_F(AnimationExportTest, CancelStopsAndLeavesNothing)
{
    AnimationExport job(source(), request(QStringLiteral("long.mp4"), 20.0));
    const AnimationExport::Outcome outcome = run(job, [&](int done, int) {
        // The job keeps running while the report travels to this thread, so more frames may be
        // done before the cancel takes hold. That is why the test asks only for fewer than the
        // full 20 s * 25 = 500.
        if (done == 2) {
            job.cancel();
        }
    });
    EXPECT_EQ(outcome, AnimationExport::Outcome::Cancelled);
    EXPECT_LT(progress.back().first, 500) << "it stopped before the end";
    EXPECT_TRUE(entries().isEmpty()) << entries().join(' ').toStdString();
    EXPECT_EQ(message, QStringLiteral("The export was cancelled; nothing was saved."));
}

TEST_F(AnimationExportTest, FailuresSayWhatHappened)
{
    struct Case {
        const char *destination;
        AnimationExportRequest::Sizing sizing;
        int width;
        const char *says;
    };
    // The text in says is a part of the message; its opening, with the file name but not the
    // folder, is checked apart. WebP holds at most 16383 pixels a side, so a width of 20000 cannot
    // be written.
    const Case cases[] = {
        {"no/such/folder/x.gif", AnimationExportRequest::Sizing::Screen, 0, "does not exist"},
        {"huge.webp", AnimationExportRequest::Sizing::Width, 20000, "larger than Goopix can export as Animated WebP on this computer; the largest is "},
        {"tiny.mp4", AnimationExportRequest::Sizing::Width, 1, "too small"},
    };
    for (const Case &c : cases) {
        AnimationExportRequest r = request(QString::fromLatin1(c.destination));
        r.sizing = c.sizing;
        r.width = c.width;
        AnimationExport job(source(), r);
        EXPECT_EQ(run(job), AnimationExport::Outcome::Failed) << c.destination;
        EXPECT_TRUE(message.contains(QLatin1String(c.says))) << message.toStdString();
        EXPECT_TRUE(message.startsWith(QStringLiteral("“%1” was not saved: ").arg(QFileInfo(r.destination).fileName())))
            << message.toStdString();
    }
    EXPECT_TRUE(entries().isEmpty());
}

// Drawing waits while the encoder is behind; a stop frees both sides.
TEST(FrameQueueTest, HoldsAFewFramesAndStopsBothSides)
{
    FrameQueue queue(2);
    std::atomic<int> pushed{0};
    std::thread producer([&] {
        for (int k = 0; k < 5; ++k) {
            if (!queue.push(QImage(2, 2, QImage::Format_RGBX8888))) {
                return;
            }
            ++pushed;
        }
        queue.close();
    });
    // The pause gives the producer time to fill both places and block on its third push.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(pushed.load(), 2) << "the third frame waits for room";
    int taken = 0;
    // pop waits for a frame and comes back empty once the queue is closed and drained, so frames
    // still queued at close are counted too.
    while (queue.pop()) {
        ++taken;
    }
    producer.join();
    EXPECT_EQ(taken, 5);

    // Frames drawn on two threads, each taking every other one and the even ones late, leave in
    // order; each frame's height tells which it is.
    FrameQueue ordered(2);
    auto drawer = [&](int first) {
        for (int k = first; k < 8; k += 2) {
            // The delay lets odd frames arrive first. Had 1 and 3 taken both places, 0 could not
            // get in and pop would wait for ever, so pushAt has to keep room for the frame that is
            // due next.
            if (first == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Frame k is k + 1 high, since an image of height 0 would be null.
            ASSERT_TRUE(ordered.pushAt(k, QImage(1, k + 1, QImage::Format_RGB32)));
        }
    };
    std::thread even(drawer, 0);
    std::thread odd(drawer, 1);
    for (int k = 0; k < 8; ++k) {
        const std::optional<QImage> frame = ordered.pop();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->height(), k + 1);
    }
    even.join();
    odd.join();

    FrameQueue stopped(1);
    ASSERT_TRUE(stopped.push(QImage(2, 2, QImage::Format_RGBX8888)));
    std::thread blocked([&] { EXPECT_FALSE(stopped.push(QImage(2, 2, QImage::Format_RGBX8888))); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Unlike close, stop makes the waiting push return false and leaves pop with nothing, although
    // one frame was still queued.
    stopped.stop();
    blocked.join();
    EXPECT_FALSE(stopped.pop());
    EXPECT_TRUE(stopped.stopped());
}

} // namespace
