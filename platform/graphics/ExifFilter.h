// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// What of a photo's EXIF block goes into an exported picture: the block rebuilt from its main
// directory (camera, date, orientation) and its EXIF directory (exposure, original date), without
// the embedded thumbnail (an unmelted copy of the photo), without the maker's private notes (which
// can hold another copy) and, unless asked to keep it, without the GPS position. Only the bytes of
// the entries kept are copied, so nothing left out stays hidden in the block.
class ExifFilter {
public:
    // The user-defaults key of the preference that keeps the GPS position (off by default).
    static constexpr const char *kKeepLocationKey = "export_keeps_location";

    // The filtered block; empty when `exif` is empty or malformed.
    static QByteArray forExport(const QByteArray &exif, bool keepLocation);
};
