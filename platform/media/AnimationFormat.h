// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// The looping-animation formats that Goopix writes.
enum class AnimationFormat { WebP, Gif, Mp4 };

namespace animation_format {

// The format a file name asks for by its extension (case-insensitive); none for another one.
std::optional<AnimationFormat> fromFileName(const QString &fileName);
// The usual extension, without the dot.
QString extension(AnimationFormat format);
// A short name for menus and messages ("Animated WebP", "GIF", "MP4 video"), in the interface's language.
QString displayName(AnimationFormat format);
// The largest frame the format's encoder takes: WebP's 14-bit sides, GIF's 16-bit ones, and
// H.264 level 6.2 (at most 139264 macroblocks a frame, a side at most √(8 × that) of them).
struct FrameLimit {
    int side;
    qint64 pixels;
};
FrameLimit largestFrame(AnimationFormat format);
// File-dialog filters, one per format, in the order WebP, GIF, MP4.
QStringList fileDialogFilters();
// Every format, in that order.
inline constexpr AnimationFormat kAll[] = {AnimationFormat::WebP, AnimationFormat::Gif, AnimationFormat::Mp4};

} // namespace animation_format
