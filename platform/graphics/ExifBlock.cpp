// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/ExifBlock.h"

#include <cstdint>

namespace {

// Finds the EXIF block in the bytes of a JPEG or PNG file and can set its orientation to upright.
// fromFile walks the segments or chunks to the block; orientationValueAt then serves both public
// methods, as a check of the block's first directory and as the way to the value's place. Its
// results differ in meaning: an offset, -2 for a readable block without the tag, or -1 for one to
// be refused. Only -1 makes either method return an empty array.
const QByteArray kExifPrefix("Exif\0\0", 6);
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr quint16 kOrientationTag = 0x0112;

quint32 be16(const QByteArray &b, qsizetype at)
{
    return (quint32(quint8(b[at])) << 8) | quint8(b[at + 1]);
}

quint32 be32(const QByteArray &b, qsizetype at)
{
    return (be16(b, at) << 16) | be16(b, at + 2);
}

bool isJpeg(const QByteArray &f) { return f.size() >= 4 && quint8(f[0]) == 0xFF && quint8(f[1]) == 0xD8; }
bool isPng(const QByteArray &f) { return f.startsWith(kPngSignature); }

// Calls visit(marker, dataStart, dataLength) for each JPEG segment before the scan; stops when
// visit returns false. Returns the offset just after SOI and any APP0 segment (where a new
// segment goes), or -1 when the file is malformed.
template <typename Visit>
qsizetype walkJpeg(const QByteArray &f, Visit visit)
{
    qsizetype pos = 2;
    qsizetype insertAt = 2;
    bool seenOther = false;
    while (pos + 4 <= f.size()) {
        if (quint8(f[pos]) != 0xFF) {
            return -1;
        }
        const quint8 marker = quint8(f[pos + 1]);
        if (marker == 0xFF) {
            ++pos; // fill byte
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) {
            return insertAt;
        }
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker's, so the payload is length - 2
        // bytes from pos + 4 and the next marker is at pos + 2 + length.
        const qsizetype length = be16(f, pos + 2);
        if (length < 2 || pos + 2 + length > f.size()) {
            return -1;
        }
        if (!visit(marker, pos + 4, length - 2)) {
            return insertAt;
        }
        pos += 2 + length;
        // Only APP0 segments that come before any other move the insertion point: one of length 16
        // at offset 2 moves it to 20.
        if (marker == 0xE0 && !seenOther) {
            insertAt = pos;
        } else {
            seenOther = true;
        }
    }
    return -1;
}

// The byte offset of the orientation entry's value in a TIFF block, or -1.
qsizetype orientationValueAt(const QByteArray &exif, bool *littleEndian)
{
    if (exif.size() < 8) {
        return -1;
    }
    const bool le = exif.startsWith(QByteArray("II*\0", 4));
    if (!le && !exif.startsWith(QByteArray("MM\0*", 4))) {
        return -1;
    }
    *littleEndian = le;
    auto u16 = [&](qsizetype at) -> quint32 {
        return le ? (quint32(quint8(exif[at + 1])) << 8) | quint8(exif[at]) : be16(exif, at);
    };
    auto u32 = [&](qsizetype at) -> quint32 { return le ? (u16(at + 2) << 16) | u16(at) : be32(exif, at); };
    const quint32 ifd = u32(4);
    // The header takes 8 bytes, so a smaller directory offset would overlap it.
    if (ifd < 8 || qsizetype(ifd) + 2 > exif.size()) {
        return -1;
    }
    const quint32 count = u16(ifd);
    if (qsizetype(ifd) + 2 + qsizetype(count) * 12 > exif.size()) {
        return -1;
    }
    for (quint32 k = 0; k < count; ++k) {
        const qsizetype entry = qsizetype(ifd) + 2 + qsizetype(k) * 12;
        if (u16(entry) == kOrientationTag) {
            // A SHORT with one value sits in the first two bytes of the value field.
            return (u16(entry + 2) == 3 && u32(entry + 4) == 1) ? entry + 8 : -1;
        }
    }
    return -2; // well formed, no orientation
}

} // namespace

QByteArray ExifBlock::fromFile(const QByteArray &file)
{
    QByteArray found;
    if (isJpeg(file)) {
        walkJpeg(file, [&](quint8 marker, qsizetype start, qsizetype length) {
            // APP1 also carries other data such as XMP, so the prefix decides and the walk goes on
            // until it fits.
            if (marker == 0xE1 && length > kExifPrefix.size() && file.mid(start, kExifPrefix.size()) == kExifPrefix) {
                found = file.mid(start + kExifPrefix.size(), length - kExifPrefix.size());
                return false;
            }
            return true;
        });
    } else if (isPng(file)) {
        qsizetype pos = kPngSignature.size();
        // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum: 12 bytes beside the
        // data.
        while (pos + 12 <= file.size()) {
            const qsizetype length = be32(file, pos);
            if (length < 0 || pos + 12 + length > file.size()) {
                break;
            }
            const QByteArray type = file.mid(pos + 4, 4);
            if (type == "eXIf") {
                found = file.mid(pos + 8, length);
                break;
            }
            if (type == "IEND") {
                break;
            }
            pos += 12 + length;
        }
    }
    bool le = false;
    // Also covers the case when nothing was found: an empty array is too short for a header and
    // gives -1.
    return orientationValueAt(found, &le) == -1 ? QByteArray() : found;
}

QByteArray ExifBlock::withUprightOrientation(const QByteArray &exif)
{
    bool le = false;
    const qsizetype at = orientationValueAt(exif, &le);
    if (at == -1) {
        return QByteArray();
    }
    QByteArray out = exif;
    // With -2 there is no tag to change and the copy goes out unaltered. Otherwise the value
    // becomes 01 00 in a little-endian block and 00 01 in a big-endian one.
    if (at >= 0) {
        out[at] = char(le ? 1 : 0);
        out[at + 1] = char(le ? 0 : 1);
    }
    return out;
}
