// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/ExifFilter.h"

#include <algorithm>
#include <vector>

namespace {

// Builds a new EXIF block for an exported picture from selected entries instead of editing the old
// bytes. forExport checks the header with Tiff, lets readDirectory copy entries out of the main,
// Exif and GPS directories, filters them, and has Writer lay the directories out again in the same
// byte order. As values move, their offsets are computed anew: Writer leaves the two pointer
// fields at zero, and forExport fills them once it knows where their directories start. Bytes that
// no kept entry refers to are not carried over.
constexpr quint16 kExifPointer = 0x8769;
constexpr quint16 kGpsPointer = 0x8825;
// Writer recomputes only the Exif and GPS pointers; an offset copied under this tag would point at
// the wrong place in the new block.
constexpr quint16 kInteropPointer = 0xA005;
constexpr quint16 kMakerNote = 0x927C;
// Tags that point at a thumbnail or at strips of pixels: never copied.
constexpr quint16 kDropped[] = {0x0111, 0x0117, 0x0201, 0x0202, 0x0144, 0x0145, kInteropPointer, kMakerNote};
constexpr int kMaxEntries = 1000;

int typeSize(quint16 type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

class Tiff {
public:
    explicit Tiff(const QByteArray &bytes) : mBytes(bytes)
    {
        mValid = bytes.size() >= 8 && (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)));
        mLittle = mValid && bytes[0] == 'I';
    }
    bool valid() const { return mValid; }
    bool little() const { return mLittle; }
    // The reads below do no checks of their own, so callers ask this first. In 64 bits the sum of
    // a 32-bit offset and a length cannot wrap.
    bool has(qint64 at, qint64 size) const { return at >= 0 && size >= 0 && at + size <= mBytes.size(); }
    quint32 u16(qint64 at) const
    {
        const quint32 a = quint8(mBytes[at]), b = quint8(mBytes[at + 1]);
        return mLittle ? (b << 8) | a : (a << 8) | b;
    }
    quint32 u32(qint64 at) const
    {
        return mLittle ? (u16(at + 2) << 16) | u16(at) : (u16(at) << 16) | u16(at + 2);
    }
    const QByteArray &bytes() const { return mBytes; }

private:
    // A reference, not a copy: the array given to the constructor must outlive this object.
    const QByteArray &mBytes;
    bool mValid = false;
    bool mLittle = false;
};

struct Entry {
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray value; // the value's own bytes, in the block's byte order
};

// The entries of the directory at `at`, their values copied; false when it is malformed.
bool readDirectory(const Tiff &tiff, qint64 at, std::vector<Entry> *entries)
{
    if (!tiff.has(at, 2)) {
        return false;
    }
    const quint32 count = tiff.u16(at);
    if (count > kMaxEntries || !tiff.has(at + 2, qint64(count) * 12 + 4)) {
        return false;
    }
    for (quint32 k = 0; k < count; ++k) {
        const qint64 e = at + 2 + qint64(k) * 12;
        Entry entry{quint16(tiff.u16(e)), quint16(tiff.u16(e + 2)), tiff.u32(e + 4), {}};
        const int size = typeSize(entry.type);
        if (size == 0) {
            continue; // a kind of value this reader does not know is left out
        }
        // Worked out in 64 bits, as a count near 2^32 times 8 would overflow 32. Three values of
        // type 5 make 24 bytes, so the field holds an offset; two of type 3 make 4 and sit in the
        // field itself.
        const qint64 length = qint64(entry.count) * size;
        if (length <= 4) {
            entry.value = tiff.bytes().mid(e + 8, length);
        } else {
            const qint64 offset = tiff.u32(e + 8);
            if (!tiff.has(offset, length)) {
                continue; // pointing outside the block: left out
            }
            entry.value = tiff.bytes().mid(offset, length);
        }
        entries->push_back(std::move(entry));
    }
    return true;
}

class Writer {
public:
    explicit Writer(bool little) : mLittle(little) {}
    void u16(QByteArray &out, quint32 v) const
    {
        const char a = char(v & 0xff), b = char((v >> 8) & 0xff);
        out += mLittle ? QByteArray{&a, 1} + QByteArray{&b, 1} : QByteArray{&b, 1} + QByteArray{&a, 1};
    }
    void u32(QByteArray &out, quint32 v) const
    {
        if (mLittle) {
            u16(out, v & 0xffff);
            u16(out, v >> 16);
        } else {
            u16(out, v >> 16);
            u16(out, v & 0xffff);
        }
    }
    void put32(QByteArray &out, qint64 at, quint32 v) const
    {
        QByteArray bytes;
        u32(bytes, v);
        out.replace(at, 4, bytes);
    }
    // Appends the directory at the end of `out` (its values after it); returns where it starts.
    // `pointers` get the place of their value field, to be filled once their directory is placed.
    qint64 directory(QByteArray &out, std::vector<Entry> entries, std::vector<std::pair<quint16, qint64>> *pointers) const
    {
        // TIFF wants the tags of a directory in ascending order. The entries came in by value, so
        // the caller's vector keeps its order.
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.tag < b.tag; });
        if (out.size() % 2) {
            out += '\0';
        }
        const qint64 start = out.size();
        u16(out, quint32(entries.size()));
        QByteArray data;
        // Longer values follow the count, the 12-byte entries and the 4-byte next offset: two
        // entries at offset 8 put them at 8 + 2 + 24 + 4 = 38. The result is even because start
        // is, so padding `data` alone keeps each value on an even offset.
        const qint64 dataStart = start + 2 + qint64(entries.size()) * 12 + 4;
        for (const Entry &e : entries) {
            u16(out, e.tag);
            u16(out, e.type);
            u32(out, e.count);
            if (e.tag == kExifPointer || e.tag == kGpsPointer) {
                // Tag, type and count are written by now, so out.size() is the place of the value
                // field.
                pointers->push_back({e.tag, out.size()});
                u32(out, 0);
            } else if (e.value.size() <= 4) {
                out += e.value + QByteArray(4 - e.value.size(), '\0');
            } else {
                if (data.size() % 2) {
                    data += '\0';
                }
                u32(out, quint32(dataStart + data.size()));
                data += e.value;
            }
        }
        u32(out, 0); // no next directory: the thumbnail's directory is left out
        out += data;
        return start;
    }

private:
    bool mLittle;
};

bool dropped(quint16 tag) { return std::find(std::begin(kDropped), std::end(kDropped), tag) != std::end(kDropped); }

} // namespace

QByteArray ExifFilter::forExport(const QByteArray &exif, bool keepLocation)
{
    const Tiff tiff(exif);
    if (!tiff.valid()) {
        return QByteArray();
    }
    std::vector<Entry> main;
    if (!readDirectory(tiff, tiff.u32(4), &main)) {
        return QByteArray();
    }
    std::vector<Entry> kept;
    std::vector<Entry> exifEntries;
    std::vector<Entry> gpsEntries;
    bool haveExif = false;
    bool haveGps = false;
    for (const Entry &e : main) {
        if (dropped(e.tag)) {
            continue;
        }
        if (e.tag == kExifPointer || e.tag == kGpsPointer) {
            if (e.type != 4 || e.count != 1 || e.value.size() != 4) {
                continue;
            }
            // The value is still in the block's byte order: 26 00 00 00 in a little-endian block
            // is 0x26, directory offset 38.
            const qint64 at = tiff.little() ? (quint32(quint8(e.value[3])) << 24) | (quint32(quint8(e.value[2])) << 16)
                                                  | (quint32(quint8(e.value[1])) << 8) | quint8(e.value[0])
                                            : (quint32(quint8(e.value[0])) << 24) | (quint32(quint8(e.value[1])) << 16)
                                                  | (quint32(quint8(e.value[2])) << 8) | quint8(e.value[3]);
            if (e.tag == kExifPointer) {
                // A directory that cannot be read costs only its own pointer; the other entries
                // are still exported.
                haveExif = readDirectory(tiff, at, &exifEntries);
                if (!haveExif) {
                    continue;
                }
            } else {
                // Decided before reading, so without keepLocation neither the GPS pointer nor its
                // directory's entries reach the output.
                if (!keepLocation) {
                    continue;
                }
                haveGps = readDirectory(tiff, at, &gpsEntries);
                if (!haveGps) {
                    continue;
                }
            }
        }
        kept.push_back(e);
    }
    // Pointer tags inside the two sub-directories have to go: the places Writer reports for them
    // end up in `none` below and are never filled in.
    exifEntries.erase(std::remove_if(exifEntries.begin(), exifEntries.end(),
                                     [](const Entry &e) { return dropped(e.tag) || e.tag == kExifPointer || e.tag == kGpsPointer; }),
                      exifEntries.end());
    gpsEntries.erase(std::remove_if(gpsEntries.begin(), gpsEntries.end(),
                                    [](const Entry &e) { return e.tag == kExifPointer || e.tag == kGpsPointer; }),
                     gpsEntries.end());

    const Writer writer(tiff.little());
    // The first 4 bytes, byte order and TIFF number, are kept. The 8 written after them is the
    // main directory's offset, right behind the header, which is where the first writer.directory
    // call puts it.
    QByteArray out = exif.left(4);
    writer.u32(out, 8);
    std::vector<std::pair<quint16, qint64>> pointers;
    writer.directory(out, kept, &pointers);
    for (const auto &[tag, field] : pointers) {
        std::vector<std::pair<quint16, qint64>> none;
        const qint64 at = writer.directory(out, tag == kExifPointer ? exifEntries : gpsEntries, &none);
        writer.put32(out, field, quint32(at));
    }
    return out;
}
