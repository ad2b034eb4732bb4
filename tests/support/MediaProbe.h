// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SourceTree.h"

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cmath>
#include <vector>

// Independent readers of animation files, for tests: ffprobe and ffmpeg, ImageMagick, webpmux,
// and a GIF reader on Python's standard library.
namespace media_probe {

// The exit code stays -1 unless the program ran to a normal end, so a missing program, a timeout
// and a crash all differ from 0.
struct Run {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs a program to its end and blocks until then. A failure to start or to finish is reported in
// errors rather than thrown, with output left empty.
inline Run run(const QString &program, const QStringList &arguments)
{
    Run result;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(30000)) {
        result.errors = program.toUtf8() + " did not start";
        return result;
    }
    // Gives the program end-of-file on its standard input, so one that reads from it does not wait
    // for input that never comes.
    process.closeWriteChannel();
    if (!process.waitForFinished(180000)) {
        process.kill();
        // kill() only asks for the end. Waiting for it keeps the QProcess from being destroyed
        // while its program still runs.
        process.waitForFinished();
        result.errors = program.toUtf8() + " did not finish";
        return result;
    }
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    // QProcess gives a meaningful exit code only after a normal exit.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

// ffprobe's view of the first video stream (width, height, r_frame_rate, nb_read_frames, duration…).
inline QJsonObject ffprobeStream(const QString &path)
{
    const Run r = run(QStringLiteral("ffprobe"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                       QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_streams"),
                       QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), path});
    const QJsonObject all = QJsonDocument::fromJson(r.output).object();
    QJsonObject stream = all.value(QStringLiteral("streams")).toArray().at(0).toObject();
    // The container's data goes in beside the stream's own fields, so callers get one object. If
    // ffprobe fails, the JSON is empty and "format" is the only key.
    stream.insert(QStringLiteral("format"), all.value(QStringLiteral("format")));
    return stream;
}

// The GIF's structure as gif_structure.py reads it.
inline QJsonObject gifStructure(const QString &path)
{
    const QString script = QDir(sourceDirectory()).filePath(QStringLiteral("tests/support/gif_structure.py"));
    const Run r = run(QStringLiteral("python3"), {script, path});
    return QJsonDocument::fromJson(r.output).object();
}

inline QString webpmuxInfo(const QString &path)
{
    return QString::fromUtf8(run(QStringLiteral("webpmux"), {QStringLiteral("-info"), path}).output);
}

// Every frame, fully composed, as RGB bytes: ffmpeg decodes GIF and MP4, ImageMagick WebP.
inline std::vector<QByteArray> decodeFrames(const QString &path, QSize size)
{
    Run r;
    if (path.endsWith(QLatin1String(".webp"), Qt::CaseInsensitive)) {
        // Frames may be stored as partial updates; -coalesce composes each into a full picture.
        r = run(QStringLiteral("convert"), {path, QStringLiteral("-coalesce"), QStringLiteral("rgb:-")});
    } else {
        r = run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                           QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                                           QStringLiteral("rgb24"), QStringLiteral("-")});
    }
    std::vector<QByteArray> frames;
    // The cast comes first so that the product is computed in qsizetype and not in int.
    const qsizetype bytes = static_cast<qsizetype>(size.width()) * size.height() * 3;
    // Cuts the output into whole frames and drops an incomplete tail: at 2 × 2 a frame is 12
    // bytes, so 30 bytes give two frames. Without the bytes > 0 test an empty size would loop
    // forever.
    for (qsizetype at = 0; bytes > 0 && at + bytes <= r.output.size(); at += bytes) {
        frames.push_back(r.output.mid(at, bytes));
    }
    return frames;
}

// RGB bytes of a picture (any format Qt reads), cropped to size from the top left.
inline QByteArray rgbOf(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    for (int y = 0; y < rgb.height(); ++y) {
        // Copied row by row because QImage pads rows to a multiple of four bytes: 5 pixels are 15
        // bytes in a row of 16.
        bytes.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    }
    return bytes;
}

// Peak signal-to-noise ratio in decibels, higher for closer pictures. Bytes that all differ by 5
// give 10 × log10(65025 / 25), about 34.2. Different sizes or empty input give 0, and equal data
// gives 99, where the formula would divide by zero.
inline double psnr(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size() || a.isEmpty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (qsizetype k = 0; k < a.size(); ++k) {
        // Where char is signed, a byte of 200 would otherwise count as -56.
        const double d = static_cast<unsigned char>(a[k]) - static_cast<unsigned char>(b[k]);
        sum += d * d;
    }
    return sum == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / sum);
}

} // namespace media_probe
