// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/AnimationFormat.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace animation_format {

std::optional<AnimationFormat> fromFileName(const QString &fileName)
{
    // Only the part after the last dot counts: "clip.mp4.GIF" is a GIF, and a name without a dot
    // gives an empty suffix, hence no format.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("webp")) {
        return AnimationFormat::WebP;
    }
    if (suffix == QLatin1String("gif")) {
        return AnimationFormat::Gif;
    }
    // Both suffixes give Mp4, but extension() turns it back into "mp4" only.
    if (suffix == QLatin1String("mp4") || suffix == QLatin1String("m4v")) {
        return AnimationFormat::Mp4;
    }
    return std::nullopt;
}

QString extension(AnimationFormat format)
{
    switch (format) {
    case AnimationFormat::WebP: return QStringLiteral("webp");
    case AnimationFormat::Gif: return QStringLiteral("gif");
    case AnimationFormat::Mp4: return QStringLiteral("mp4");
    }
    return {};
}

QString displayName(AnimationFormat format)
{
    switch (format) {
    case AnimationFormat::WebP: return QCoreApplication::translate("AnimationFormat", "Animated WebP");
    case AnimationFormat::Gif: return QCoreApplication::translate("AnimationFormat", "GIF");
    case AnimationFormat::Mp4: return QCoreApplication::translate("AnimationFormat", "MP4 video");
    }
    return {};
}

FrameLimit largestFrame(AnimationFormat format)
{
    switch (format) {
    case AnimationFormat::WebP: return {16383, qint64(16383) * 16383};
    // The cast comes before the multiplication because 65535 × 65535 = 4294836225 does not fit a
    // 32-bit int.
    case AnimationFormat::Gif: return {65535, qint64(65535) * 65535};
    // √(8 × 139264) is about 1055.5, so a side holds 1055 whole macroblocks, or 16880 pixels. The
    // area limit is 35651584 pixels, so a frame that wide can be at most 2112 high.
    case AnimationFormat::Mp4: return {1055 * 16, qint64(139264) * 16 * 16};
    }
    return {};
}

QStringList fileDialogFilters()
{
    QStringList filters;
    for (AnimationFormat format : kAll) {
        // The two-argument arg() fills both places in one pass, so a percent sign in a translated
        // name is not taken for a marker.
        filters << QStringLiteral("%1 (*.%2)").arg(displayName(format), extension(format));
    }
    return filters;
}

} // namespace animation_format
