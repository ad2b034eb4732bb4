// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <zlib.h>

#include <algorithm>

// What tests need around EXIF blocks and the program does not: reading a block's orientation
// and putting a block into a JPEG or PNG file (the program carries blocks from file to file
// through its streaming writers). Written apart from ExifBlock, so the two check each other.
class ExifTestFile {
public:
    // The orientation tag's (0x0112) value in IFD0 of the TIFF block, or 0 when absent or malformed.
    static int orientation(const QByteArray &exif)
    {
        if (exif.size() < 8 || (!exif.startsWith(QByteArray("II*\0", 4)) && !exif.startsWith(QByteArray("MM\0*", 4)))) {
            return 0;
        }
        const bool little = exif[0] == 'I';
        const auto read = [&](qsizetype at, int bytes) -> qint64 {
            if (at < 0 || at + bytes > exif.size()) {
                return -1;
            }
            qint64 value = 0;
            for (int i = 0; i < bytes; ++i) {
                value |= qint64(quint8(exif[at + (little ? i : bytes - 1 - i)])) << (8 * i);
            }
            return value;
        };
        const qint64 ifd = read(4, 4);
        const qint64 count = read(ifd, 2);
        for (qint64 i = 0; ifd >= 0 && i < count; ++i) {
            const qint64 entry = ifd + 2 + 12 * i;
            if (read(entry, 2) == 0x0112 && read(entry + 2, 2) == 3 && read(entry + 4, 4) == 1) {
                return int(std::max<qint64>(read(entry + 8, 2), 0));
            }
        }
        return 0;
    }

    // The file with the block inserted: a JPEG's APP1 segment after the JFIF header (or first,
    // after SOI), a PNG's eXIf chunk before the first IDAT; the file unchanged when the block is
    // empty or too large for a segment, or the file is neither.
    static QByteArray insertIntoFile(const QByteArray &file, const QByteArray &exif)
    {
        const QByteArray prefix("Exif\0\0", 6);
        if (exif.isEmpty()) {
            return file;
        }
        if (file.startsWith("\xFF\xD8")) {
            if (exif.size() > 65535 - 2 - prefix.size()) {
                return file;
            }
            qsizetype at = 2;
            if (file.size() >= 6 && quint8(file[2]) == 0xFF && quint8(file[3]) == 0xE0) {
                at = 4 + be(file, 4, 2);
            }
            if (at > file.size()) {
                return file;
            }
            return file.left(at) + QByteArray("\xFF\xE1", 2) + bytes(quint32(2 + prefix.size() + exif.size()), 2) + prefix +
                   exif + file.mid(at);
        }
        if (file.startsWith("\x89PNG\r\n\x1a\n")) {
            for (qsizetype pos = 8; pos + 12 <= file.size();) {
                const qsizetype length = be(file, pos, 4);
                if (pos + 12 + length > file.size()) {
                    return file;
                }
                if (file.mid(pos + 4, 4) == "IDAT") {
                    const QByteArray body = QByteArray("eXIf") + exif;
                    const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size())));
                    return file.left(pos) + bytes(quint32(exif.size()), 4) + body + bytes(crc, 4) + file.mid(pos);
                }
                pos += 12 + length;
            }
        }
        return file;
    }

private:
    static qsizetype be(const QByteArray &b, qsizetype at, int count)
    {
        qsizetype value = 0;
        for (int i = 0; i < count; ++i) {
            value = (value << 8) | quint8(b[at + i]);
        }
        return value;
    }
    static QByteArray bytes(quint32 value, int count)
    {
        QByteArray out(count, '\0');
        for (int i = 0; i < count; ++i) {
            out[count - 1 - i] = char((value >> (8 * i)) & 0xFF);
        }
        return out;
    }
};
