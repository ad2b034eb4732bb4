// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/AnimationWriters.h"
#include "platform/media/GifAnimationWriter.h"
#include "platform/media/WebPAnimationWriter.h"

#include "MediaProbe.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A picture that moves from frame to frame: soft colour gradients and a disc sliding across,
// like a photo that wobbles.
QImage movingFrame(QSize size, int k, int count)
{
    // RGBX8888 keeps red, green, blue and the filler byte in this order in memory on every
    // platform, so the rows can be written byte by byte.
    QImage frame(size, QImage::Format_RGBX8888);
    // Runs from 0 up to, but not including, 1, so the green wave would come back to its start at
    // frame `count`. `count` must not be 0.
    const double phase = static_cast<double>(k) / count;
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = frame.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            row[4 * x] = static_cast<uchar>(255.0 * x / size.width());
            // 6.2832 is about two pi: one full wave over the height, shifted by the phase. 127.5 ±
            // 127.5 keeps the value within 0 to 255.
            row[4 * x + 1] = static_cast<uchar>(127.5 + 127.5 * std::sin(6.2832 * (phase + static_cast<double>(y) / size.height())));
            row[4 * x + 2] = static_cast<uchar>(255.0 * (1.0 - static_cast<double>(y) / size.height()));
            row[4 * x + 3] = 255;
        }
    }
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 240, 40));
    painter.setPen(Qt::NoPen);
    // The centre travels from 20 % towards 80 % of the width. Frame 3 of 12 has phase 0.25 and its
    // disc at 0.2 + 0.15 = 35 %.
    painter.drawEllipse(QPointF(size.width() * (0.2 + 0.6 * phase), size.height() * 0.5), size.height() * 0.2,
                        size.height() * 0.2);
    return frame;
}

// Noise, which no encoder can squeeze: it fills a disk quickly.
QImage noiseFrame(QSize size, int k)
{
    QImage frame(size, QImage::Format_RGBX8888);
    // Seeded from the frame number: frames differ from one another, but a rerun draws the same
    // noise.
    QRandomGenerator random(static_cast<quint32>(k + 1));
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = frame.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const quint32 value = random.generate();
            row[4 * x] = static_cast<uchar>(value);
            row[4 * x + 1] = static_cast<uchar>(value >> 8);
            row[4 * x + 2] = static_cast<uchar>(value >> 16);
            row[4 * x + 3] = 255;
        }
    }
    return frame;
}

// Hidden entries are listed too, so a temporary file whose name starts with a dot cannot go
// unnoticed.
QStringList folderEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// One run of the test below. The file name only names the output; the format handed to the writer
// comes from the first field.
struct Case {
    AnimationFormat format;
    const char *file;
    int fps;
    int frames;
};

class AnimationWriterFormats : public ::testing::TestWithParam<Case> {};

// Each format, as an independent reader sees it: frame count, rate, size, duration, looping,
// and pictures close to the frames handed in.
TEST_P(AnimationWriterFormats, WritesEveryFrameAtItsRateAndSize)
{
    const Case c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    const QSize size(96, 64);
    AnimationSettings settings;
    settings.format = c.format;
    settings.size = size;
    settings.framesPerSecond = c.fps;
    QString error;
    auto writer = AnimationWriters::create(settings, &error);
    ASSERT_TRUE(writer) << error.toStdString();
    // Samples go in before open(), by which time the GIF writer has chosen its palette. They are
    // spread over the clip in eighths: with 12 frames, sample 3 is frame 36 / 8 = 4. The loop does
    // nothing for a writer that wants none.
    for (int k = 0; k < writer->samplesWanted(); ++k) {
        writer->addSample(movingFrame(size, k * c.frames / 8, c.frames));
    }
    ASSERT_TRUE(writer->open(path, &error)) << error.toStdString();
    std::vector<QByteArray> sent;
    for (int k = 0; k < c.frames; ++k) {
        const QImage frame = movingFrame(size, k, c.frames);
        // The plain RGB bytes are kept for the comparison with the decoded file at the end.
        sent.push_back(media_probe::rgbOf(frame));
        ASSERT_TRUE(writer->addFrame(frame, &error)) << error.toStdString();
        // Checked after each frame: the finished file may appear under its name only with
        // finish(), so a reader never meets half an animation.
        EXPECT_FALSE(QFileInfo::exists(path)) << "nothing at the destination before the end";
    }
    ASSERT_TRUE(writer->finish(&error)) << error.toStdString();
    // Comparing the whole listing proves two things, that the file is there and that nothing else
    // is.
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QString::fromLatin1(c.file)}) << "no temporary file is left";

    const double seconds = static_cast<double>(c.frames) / c.fps;
    if (c.format == AnimationFormat::WebP) {
        const QString info = media_probe::webpmuxInfo(path);
        EXPECT_TRUE(info.contains(QStringLiteral("Canvas size: 96 x 64"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Loop Count : 0"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Number of frames: %1").arg(c.frames))) << info.toStdString();
        // The durations add up to the length exactly, though 1000 / 30 is not a whole number.
        int total = 0;
        // Matches a row of webpmux's frame table: number, width, height, a word, x and y offset,
        // then the duration, which is the only part captured. The multiline option lets ^ match at
        // each row.
        static const QRegularExpression row(QStringLiteral("^\\s*\\d+:\\s+\\d+\\s+\\d+\\s+\\w+\\s+\\d+\\s+\\d+\\s+(\\d+)"),
                                            QRegularExpression::MultilineOption);
        for (auto it = row.globalMatch(info); it.hasNext();) {
            total += it.next().captured(1).toInt();
        }
        // 30 frames at 30 a second must add up to 1000 ms; a fixed 33 ms each would give only 990.
        // The 25 fps case gives 12 × 40 = 480.
        EXPECT_EQ(total, static_cast<int>(std::lround(seconds * 1000)));
    } else {
        const QJsonObject stream = media_probe::ffprobeStream(path);
        EXPECT_EQ(stream.value(QStringLiteral("width")).toInt(), 96);
        EXPECT_EQ(stream.value(QStringLiteral("height")).toInt(), 64);
        // ffprobe gives this count as a string in its JSON, so toInt() on the value itself would
        // return 0.
        EXPECT_EQ(stream.value(QStringLiteral("nb_read_frames")).toString().toInt(), c.frames);
        const double duration = stream.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
        // The tolerance is just above a hundredth of a second, the unit in which a GIF counts
        // time.
        EXPECT_NEAR(duration, seconds, 0.011);
        if (c.format == AnimationFormat::Mp4) {
            EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
            EXPECT_EQ(stream.value(QStringLiteral("pix_fmt")).toString(), QStringLiteral("yuv420p"));
            EXPECT_EQ(stream.value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("%1/1").arg(c.fps));
        } else {
            const QJsonObject gif = media_probe::gifStructure(path);
            EXPECT_EQ(gif.value(QStringLiteral("version")).toString(), QStringLiteral("GIF89a"));
            // The default of -1 matters: with 0, a file without any loop entry would pass as one
            // that loops forever.
            EXPECT_EQ(gif.value(QStringLiteral("loop")).toInt(-1), 0) << "NETSCAPE2.0: loop forever";
            const QJsonArray frames = gif.value(QStringLiteral("frames")).toArray();
            ASSERT_EQ(frames.size(), c.frames);
            int delays = 0;
            for (const QJsonValue &f : frames) {
                delays += f.toObject().value(QStringLiteral("delay")).toInt();
            }
            // GIF delays are hundredths of a second. 30 frames at 30 a second must total 100, so
            // the delays have to vary; 3 for each would make only 90.
            EXPECT_EQ(delays, static_cast<int>(std::lround(seconds * 100)));
        }
    }
    const std::vector<QByteArray> decoded = media_probe::decodeFrames(path, size);
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same k.
    ASSERT_EQ(decoded.size(), sent.size());
    for (size_t k = 0; k < sent.size(); ++k) {
        // All three formats are lossy here, so the frames are compared by signal-to-noise ratio
        // and not byte by byte.
        EXPECT_GT(media_probe::psnr(decoded[k], sent[k]), 30.0) << "frame " << k;
    }
}

// Each format runs at 25 frames a second, where a frame lasts a whole 40 ms or 4 hundredths, and
// at 30, where neither unit divides evenly and the writer has to spread the remainder.
INSTANTIATE_TEST_SUITE_P(Formats, AnimationWriterFormats,
                         ::testing::Values(Case{AnimationFormat::WebP, "loop.webp", 25, 12},
                                           Case{AnimationFormat::WebP, "loop30.webp", 30, 30},
                                           Case{AnimationFormat::Gif, "loop.gif", 25, 12},
                                           Case{AnimationFormat::Gif, "loop30.gif", 30, 30},
                                           Case{AnimationFormat::Mp4, "loop.mp4", 25, 12},
                                           Case{AnimationFormat::Mp4, "loop30.mp4", 30, 30}));

TEST(AnimationWriterTest, LosslessWebPGivesBackEveryPixel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("exact.webp"));
    AnimationSettings settings;
    settings.format = AnimationFormat::WebP;
    settings.size = QSize(80, 48);
    settings.lossless = true;
    QString error;
    auto writer = AnimationWriters::create(settings, &error);
    // The && keeps open() from being called on a null writer when create() has failed.
    ASSERT_TRUE(writer && writer->open(path, &error)) << error.toStdString();
    std::vector<QByteArray> sent;
    for (int k = 0; k < 6; ++k) {
        const QImage frame = movingFrame(settings.size, k, 6);
        sent.push_back(media_probe::rgbOf(frame));
        ASSERT_TRUE(writer->addFrame(frame, &error)) << error.toStdString();
    }
    ASSERT_TRUE(writer->finish(&error)) << error.toStdString();
    const std::vector<QByteArray> decoded = media_probe::decodeFrames(path, settings.size);
    ASSERT_EQ(decoded.size(), sent.size());
    for (size_t k = 0; k < sent.size(); ++k) {
        // Byte equality, not a noise bound: a single changed channel value in any pixel fails the
        // test.
        EXPECT_EQ(decoded[k], sent[k]) << "frame " << k;
    }
}

// The runs encoded side by side, as an independent reader puts them together: a key frame (the
// whole canvas) opens every run, the frames between hold only the part that changed, and every
// frame comes back; frames in Qt's own 32-bit order, as the renderer draws them.
TEST(AnimationWriterTest, WebPStartsEachRunWithAKeyFrameAndKeepsOnlyTheChangeBetween)
{
    const QSize size(96, 64);
    // Two full runs and a short third one, so the test also covers a last run that ends before its
    // interval is full.
    const int count = 2 * WebPAnimationWriter::kKeyFrameInterval + 5;
    for (const bool lossless : {false, true}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("runs.webp"));
        AnimationSettings settings;
        settings.format = AnimationFormat::WebP;
        settings.size = size;
        settings.lossless = lossless;
        QString error;
        auto writer = AnimationWriters::create(settings, &error);
        ASSERT_TRUE(writer && writer->open(path, &error)) << error.toStdString();
        std::vector<QByteArray> sent;
        for (int k = 0; k < count; ++k) {
            // A still gradient with a small square moving over it.
            QImage frame(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y) {
                // Each QRgb is one 32-bit number, so the colour order in memory depends on the
                // machine, unlike the byte-ordered frames of movingFrame.
                auto *row = reinterpret_cast<QRgb *>(frame.scanLine(y));
                for (int x = 0; x < size.width(); ++x) {
                    row[x] = qRgb(255 * x / size.width(), 128, 255 * y / size.height());
                }
            }
            // The painter is a temporary that ends with this statement, so the square is in the
            // frame before its bytes are read on the next line. It moves 3 pixels a frame.
            QPainter(&frame).fillRect(QRect(4 + 3 * k, 20, 8, 8), QColor(250, 240, 40));
            sent.push_back(media_probe::rgbOf(frame));
            ASSERT_TRUE(writer->addFrame(frame, &error)) << error.toStdString();
        }
        ASSERT_TRUE(writer->finish(&error)) << error.toStdString();

        const QString info = media_probe::webpmuxInfo(path);
        // The captures are the frame's number, its width and height, and its x and y offset; the
        // duration is matched but not kept.
        static const QRegularExpression row(
            QStringLiteral("^\\s*(\\d+):\\s+(\\d+)\\s+(\\d+)\\s+\\w+\\s+(\\d+)\\s+(\\d+)\\s+\\d+"),
            QRegularExpression::MultilineOption);
        int frames = 0;
        for (auto it = row.globalMatch(info); it.hasNext(); ++frames) {
            const QRegularExpressionMatch m = it.next();
            const bool whole = m.captured(2).toInt() == size.width() && m.captured(3).toInt() == size.height() &&
                               m.captured(4).toInt() == 0 && m.captured(5).toInt() == 0;
            // An equality, so it works in both directions: frames 0, interval and 2 × interval
            // must cover the whole canvas, and a frame between them that covers it fails as well.
            EXPECT_EQ(whole, frames % WebPAnimationWriter::kKeyFrameInterval == 0)
                << "frame " << m.captured(1).toStdString() << (lossless ? " lossless" : " lossy") << "\n"
                << info.toStdString();
        }
        // Also guards the loop above, which would check nothing if no row of the table matched.
        EXPECT_EQ(frames, count) << info.toStdString();
        const std::vector<QByteArray> decoded = media_probe::decodeFrames(path, size);
        ASSERT_EQ(decoded.size(), sent.size());
        for (size_t k = 0; k < sent.size(); ++k) {
            if (lossless) {
                EXPECT_EQ(decoded[k], sent[k]) << "frame " << k;
            } else {
                EXPECT_GT(media_probe::psnr(decoded[k], sent[k]), 30.0) << "frame " << k;
            }
        }
    }
}

// A picture that never moves: libwebp gives each run back as one still picture, which stays a
// frame as long as its run; the file lasts the whole loop and shows the picture throughout.
TEST(AnimationWriterTest, WebPOfAStillPictureLastsTheWholeLoop)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("still.webp"));
    AnimationSettings settings;
    settings.format = AnimationFormat::WebP;
    settings.size = QSize(64, 48);
    settings.lossless = true;
    QString error;
    auto writer = AnimationWriters::create(settings, &error);
    ASSERT_TRUE(writer && writer->open(path, &error)) << error.toStdString();
    // One frame handed in again and again, so that consecutive frames are identical to the last
    // byte.
    const QImage frame = movingFrame(settings.size, 0, 1);
    const int count = 2 * WebPAnimationWriter::kKeyFrameInterval + 5;
    for (int k = 0; k < count; ++k) {
        ASSERT_TRUE(writer->addFrame(frame, &error)) << error.toStdString();
    }
    ASSERT_TRUE(writer->finish(&error)) << error.toStdString();
    const QString info = media_probe::webpmuxInfo(path);
    static const QRegularExpression row(QStringLiteral("^\\s*\\d+:\\s+\\d+\\s+\\d+\\s+\\w+\\s+\\d+\\s+\\d+\\s+(\\d+)"),
                                        QRegularExpression::MultilineOption);
    int total = 0;
    for (auto it = row.globalMatch(info); it.hasNext();) {
        total += it.next().captured(1).toInt();
    }
    // Durations are summed instead of frames counted, because the repeated pictures are merged. A
    // lost or shortened run would show up as missing time.
    EXPECT_EQ(total, count * 1000 / settings.framesPerSecond) << info.toStdString();
    const std::vector<QByteArray> decoded = media_probe::decodeFrames(path, settings.size);
    // The number of decoded frames is left open for the same reason; it only must not be zero, or
    // the loop below would pass without comparing anything.
    ASSERT_FALSE(decoded.empty());
    for (const QByteArray &shown : decoded) {
        EXPECT_EQ(shown, media_probe::rgbOf(frame));
    }
}

TEST(AnimationWriterTest, GifSharesOnePaletteForAlikeFramesAndGivesDifferentFramesTheirOwn)
{
    const QSize size(64, 48);
    struct Choice {
        bool alike;
        bool shared;
    };
    for (const Choice choice : {Choice{true, true}, Choice{false, false}}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("palette.gif"));
        AnimationSettings settings;
        settings.format = AnimationFormat::Gif;
        settings.size = size;
        // Built directly and not through AnimationWriters::create, because the palette questions
        // asked below belong to the GIF writer itself.
        GifAnimationWriter writer(settings);
        // Alike: one picture sliding a little, as a wobble does. Different: each frame a gradient
        // of its own hue.
        const QImage picture = movingFrame(QSize(size.width() + 16, size.height()), 0, 8);
        auto frame = [&](int k) {
            if (choice.alike) {
                return picture.copy(QRect(QPoint(2 * k, 0), size));
            }
            QImage image(size, QImage::Format_RGBX8888);
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    // The hue moves by a quarter of the circle per frame: 0, 90, 180 and 270 for
                    // the four frames written. Saturation and brightness run from 40 to about 236
                    // across and down the frame, so each frame needs many shades of its own hue.
                    image.setPixelColor(x, y, QColor::fromHsv((k * 90) % 360, 40 + 200 * x / size.width(),
                                                              40 + 200 * y / size.height()));
                }
            }
            return image;
        };
        // The samples come from the same function as the frames, so the choice of palette rests on
        // pictures like those written later.
        for (int k = 0; k < writer.samplesWanted(); ++k) {
            writer.addSample(frame(k));
        }
        QString error;
        ASSERT_TRUE(writer.open(path, &error)) << error.toStdString();
        // The choice is already made once open() has returned, before the first frame. On failure
        // both noise figures are printed, to show how close the decision was.
        EXPECT_EQ(writer.sharedPalette(), choice.shared)
            << "shared " << writer.sharedPalettePsnr() << " dB, own " << writer.ownPalettePsnr() << " dB";
        for (int k = 0; k < 4; ++k) {
            ASSERT_TRUE(writer.addFrame(frame(k), &error)) << error.toStdString();
        }
        ASSERT_TRUE(writer.finish(&error)) << error.toStdString();
        const QJsonObject gif = media_probe::gifStructure(path);
        // A global palette must exist exactly when the writer says it shares one; this ties its
        // own answer to what is in the file.
        EXPECT_EQ(gif.value(QStringLiteral("global_colours")).toInt() > 0, choice.shared);
        const QJsonArray frames = gif.value(QStringLiteral("frames")).toArray();
        ASSERT_EQ(frames.size(), 4);
        if (!choice.shared) {
            for (const QJsonValue &f : frames) {
                EXPECT_GT(f.toObject().value(QStringLiteral("local_colours")).toInt(), 0);
            }
        }
    }
}

// With one palette, a frame holds only the rectangle in which it differs from the one before
// (none of the rows above a change, since dithering carries errors right and down only, and a
// single pixel for a frame that repeats), every frame in the global palette; an independent
// decoder puts the rectangles together into the frames handed in.
TEST(AnimationWriterTest, GifFramesHoldOnlyWhatChangedInOnePalette)
{
    const QSize size(96, 64);
    const int still = 40; // rows above this never change
    // The background is the same movingFrame each time. Only the blue rectangle moves, 12 pixels
    // per step, in rows 44 to 59; at k = 5 it ends at column 87, still inside the 96.
    auto frame = [&](int k) {
        QImage image = movingFrame(size, 0, 8);
        QPainter painter(&image);
        painter.setBrush(QColor(20, 60, 230));
        painter.setPen(Qt::NoPen);
        painter.drawRect(QRect(8 + 12 * k, still + 4, 20, 16));
        return image;
    };
    // Picture 2 comes twice in a row, which makes the frame at index 3 the one that repeats its
    // predecessor.
    const int order[] = {0, 1, 2, 2, 3, 4, 5};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("changes.gif"));
    AnimationSettings settings;
    settings.format = AnimationFormat::Gif;
    settings.size = size;
    GifAnimationWriter writer(settings);
    for (int k = 0; k < writer.samplesWanted(); ++k) {
        writer.addSample(frame(k));
    }
    QString error;
    ASSERT_TRUE(writer.open(path, &error)) << error.toStdString();
    // Everything below presumes the shared palette, so the test stops here if the writer chose
    // otherwise.
    ASSERT_TRUE(writer.sharedPalette());
    std::vector<QByteArray> sent;
    for (const int k : order) {
        sent.push_back(media_probe::rgbOf(frame(k)));
        ASSERT_TRUE(writer.addFrame(frame(k), &error)) << error.toStdString();
    }
    ASSERT_TRUE(writer.finish(&error)) << error.toStdString();

    const QJsonArray frames = media_probe::gifStructure(path).value(QStringLiteral("frames")).toArray();
    ASSERT_EQ(frames.size(), static_cast<qsizetype>(std::size(order)));
    // The first frame has no predecessor to differ from and must fill the canvas.
    EXPECT_EQ(frames[0].toObject().value(QStringLiteral("height")).toInt(), size.height());
    for (qsizetype k = 0; k < frames.size(); ++k) {
        const QJsonObject f = frames[k].toObject();
        SCOPED_TRACE(k);
        EXPECT_EQ(f.value(QStringLiteral("local_colours")).toInt(), 0);
        if (k == 0) {
            continue;
        }
        const int pixels = f.value(QStringLiteral("width")).toInt() * f.value(QStringLiteral("height")).toInt();
        if (order[k] == order[k - 1]) {
            // A frame that changes nothing still has to be in the file to hold its time, so it
            // shrinks to one pixel.
            EXPECT_EQ(pixels, 1);
        } else {
            EXPECT_GE(f.value(QStringLiteral("y")).toInt(), still);
            // At most the area below the still rows: 96 × 24 = 2304 pixels.
            EXPECT_LT(pixels, size.width() * (size.height() - still) + 1);
        }
    }
    const std::vector<QByteArray> decoded = media_probe::decodeFrames(path, size);
    ASSERT_EQ(decoded.size(), sent.size());
    for (size_t k = 0; k < sent.size(); ++k) {
        // Comparing the assembled pictures shows that the small rectangles land in the right
        // place. The bound is a little lower than the 30 dB used for the other lossy checks.
        EXPECT_GT(media_probe::psnr(decoded[k], sent[k]), 28.0) << "frame " << k;
    }
}

TEST(AnimationWriterTest, RefusesWhatAFormatCannotHold)
{
    struct Refusal {
        AnimationFormat format;
        QSize size;
        int fps;
        const char *says;
    };
    // Each row breaks one rule. yuv420p video halves the colour planes in both directions, hence
    // the even sides for MP4; WebP allows at most 16383 pixels a side; and a rate of 0 would leave
    // a frame without a duration.
    const Refusal refusals[] = {
        {AnimationFormat::Mp4, QSize(95, 64), 25, "even width and height"},
        {AnimationFormat::Gif, QSize(0, 64), 25, "no size"},
        {AnimationFormat::WebP, QSize(20000, 64), 25, "too large"},
        {AnimationFormat::WebP, QSize(64, 64), 0, "frames a second"},
    };
    for (const Refusal &r : refusals) {
        AnimationSettings settings;
        settings.format = r.format;
        settings.size = r.size;
        settings.framesPerSecond = r.fps;
        QString error;
        // Refused on creation, before any path is known, so no file can have been started.
        EXPECT_FALSE(AnimationWriters::create(settings, &error));
        EXPECT_TRUE(error.contains(QLatin1String(r.says))) << error.toStdString();
    }
    // A frame of another size is refused and nothing reaches the destination.
    QTemporaryDir dir;
    AnimationSettings settings;
    settings.format = AnimationFormat::Gif;
    settings.size = QSize(32, 32);
    QString error;
    auto writer = AnimationWriters::create(settings, &error);
    ASSERT_TRUE(writer->open(dir.filePath(QStringLiteral("x.gif")), &error));
    // One pixel too wide is enough: the writer neither scales nor crops a frame to its own size.
    EXPECT_FALSE(writer->addFrame(movingFrame(QSize(33, 32), 0, 1), &error));
    EXPECT_TRUE(error.contains(QLatin1String("does not fit"))) << error.toStdString();
    // Destroying the writer is what gives up the unfinished file, so it has to happen before the
    // folder is listed.
    writer.reset();
    EXPECT_TRUE(folderEntries(dir.path()).isEmpty());
}

// A writer given up half way (a cancelled export) leaves nothing: not the file, no temporary
// file, and an older file of the same name stays as it was.
TEST(AnimationWriterTest, AnAbandonedWriterLeavesNothingAndKeepsAnOlderFile)
{
    for (AnimationFormat format : animation_format::kAll) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("clip.") + animation_format::extension(format));
        {
            // The scope closes the older file, so its content is on disk before the writer opens
            // the same path.
            QFile older(path);
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("older");
        }
        AnimationSettings settings;
        settings.format = format;
        settings.size = QSize(64, 48);
        QString error;
        auto writer = AnimationWriters::create(settings, &error);
        ASSERT_TRUE(writer->open(path, &error)) << error.toStdString();
        for (int k = 0; k < 5; ++k) {
            ASSERT_TRUE(writer->addFrame(movingFrame(settings.size, k, 5), &error));
        }
        // Goes away without finish(), as on a cancelled export. Until finish() the new frames are
        // kept apart from the destination, which is why the older content can be read back below.
        writer.reset();
        // The name alone would not show whether the file was replaced, so its content is compared
        // as well.
        EXPECT_EQ(folderEntries(dir.path()), QStringList{QFileInfo(path).fileName()});
        QFile older(path);
        ASSERT_TRUE(older.open(QIODevice::ReadOnly));
        EXPECT_EQ(older.readAll(), QByteArray("older"));
    }
}

// On a disk that fills up, every format says so plainly and leaves no file behind.
TEST(AnimationWriterTest, AFullDiskIsReportedAndLeavesNoFile)
{
    for (AnimationFormat format : animation_format::kAll) {
        SmallDisk disk(24);
        // Where the small disk cannot be set up, the test is skipped with the reason instead of
        // failing.
        if (!disk.ok()) {
            GTEST_SKIP() << disk.why().toStdString();
        }
        const QString path = disk.filePath(QStringLiteral("big.") + animation_format::extension(format));
        AnimationSettings settings;
        settings.format = format;
        settings.size = QSize(320, 240);
        // Highest quality and lossless keep the noise from being squeezed. A frame is 320 × 240 ×
        // 3 = 230,400 bytes of colour, about 9.2 million for all 40.
        settings.quality = 100;
        settings.lossless = true;
        QString error;
        auto writer = AnimationWriters::create(settings, &error);
        ASSERT_TRUE(writer->open(path, &error)) << error.toStdString();
        bool ok = true;
        // Stops at the first refused frame, so the error checked below is the one from the write
        // that failed.
        for (int k = 0; k < 40 && ok; ++k) {
            ok = writer->addFrame(noiseFrame(settings.size, k), &error);
        }
        // A writer may hold data back and meet the full disk only when it completes the file, so a
        // failure in finish() counts just as well.
        if (ok) {
            ok = writer->finish(&error);
        }
        EXPECT_FALSE(ok) << animation_format::extension(format).toStdString();
        // Two wordings are accepted, the program's own and the system's text for a full disk.
        EXPECT_TRUE(error.contains(QLatin1String("disk is full")) || error.contains(QLatin1String("No space left")))
            << error.toStdString();
        // The leftovers are cleared at the latest by the destructor, so the folder is listed only
        // after it.
        writer.reset();
        EXPECT_TRUE(folderEntries(disk.path()).isEmpty()) << folderEntries(disk.path()).join(' ').toStdString();
    }
}

TEST(AnimationFormatTest, FileNamesChooseTheFormat)
{
    // Only the extension counts, in capitals or not, and folders before the name do not matter.
    EXPECT_EQ(animation_format::fromFileName(QStringLiteral("a/b.WEBP")), AnimationFormat::WebP);
    EXPECT_EQ(animation_format::fromFileName(QStringLiteral("wobble.gif")), AnimationFormat::Gif);
    EXPECT_EQ(animation_format::fromFileName(QStringLiteral("wobble.mp4")), AnimationFormat::Mp4);
    // An unknown extension and a missing one both give no format, rather than falling back to a
    // default.
    EXPECT_EQ(animation_format::fromFileName(QStringLiteral("wobble.png")), std::nullopt);
    EXPECT_EQ(animation_format::fromFileName(QStringLiteral("wobble")), std::nullopt);
}

} // namespace
