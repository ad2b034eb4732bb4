// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// A picture's EXIF block (the TIFF structure after "Exif\0\0"), carried from a source file into
// an exported one. Parsing is bounded by the block itself: offsets are checked before use.
class ExifBlock {
public:
    // The EXIF block of a JPEG file's APP1 segment, or of a PNG file's eXIf chunk; empty when
    // the file has none or it is malformed.
    static QByteArray fromFile(const QByteArray &file);
    // The block with its orientation tag (0x0112) set to 1, upright: the pixels it goes with
    // are already turned. A block without the tag is returned as it is; a malformed one empty.
    static QByteArray withUprightOrientation(const QByteArray &exif);
};
