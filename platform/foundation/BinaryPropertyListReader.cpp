// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/BinaryPropertyListReader.h"

#include "platform/foundation/PropertyListBudget.h"

#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr qsizetype kHeaderSize = 8;
constexpr qsizetype kTrailerSize = 32;

// Parses one file held in memory. run() checks the header, has readTrailer() fix the sizes and the
// bounds of the object area, then expands the tree from the top object through readObject(), which
// calls itself by way of readArray() and readDictionary(). All of these share the budget, the
// error text and the flags for containers still being read. The byte pointer is borrowed, so the
// input must outlive the parser.
class Parser {
public:
    Parser(const QByteArray &bytes, const PropertyListLimits &limits)
        : mData(reinterpret_cast<const quint8 *>(bytes.constData()))
        , mSize(quint64(bytes.size()))
        , mBudget(limits)
    {
    }

    std::optional<PropertyList> run()
    {
        // At least 40 bytes are needed. This keeps the header comparison inside the data and stops
        // the subtraction of the trailer size in readTrailer() from wrapping.
        if (mSize < quint64(kHeaderSize + kTrailerSize)) {
            return fail(QStringLiteral("file too short (%1 bytes)").arg(mSize));
        }
        if (std::memcmp(mData, "bplist00", kHeaderSize) != 0) {
            return fail(QStringLiteral("not a binary property list of version 00"));
        }
        if (!readTrailer()) {
            return std::nullopt;
        }
        // One flag for each object. The size comes from the file, but readTrailer() has already
        // held it to the node limit, so a forged count cannot ask for a huge allocation.
        mOnPath.assign(size_t(mNumObjects), false);
        return readObject(mTopObject, 0);
    }

    // Set when run() returns nothing. The budget also writes its refusals here.
    QString error;

private:
    // Keeps the first message, because an outer caller may report a vaguer failure after the
    // precise one. The nullopt_t result converts to whichever optional the caller returns.
    std::nullopt_t fail(const QString &message)
    {
        if (error.isEmpty()) {
            error = message;
        }
        return std::nullopt;
    }

    bool reject(const QString &message)
    {
        fail(message);
        return false;
    }

    // Does no bounds check: callers must first show that the bytes lie inside the file. The bytes
    // 01 2C give 0x012C, or 300. A size above 8 would shift the leading bytes out of the value.
    quint64 bigEndian(quint64 offset, int size) const
    {
        quint64 value = 0;
        for (int i = 0; i < size; ++i) {
            value = (value << 8) | mData[offset + quint64(i)];
        }
        return value;
    }

    // True when [offset, offset + length) lies inside the object area (after the header, before
    // the offset table; before the trailer while the trailer is read). No sum here can wrap.
    bool inObjectArea(quint64 offset, quint64 length) const
    {
        // The subtraction comes after the test that offset is not beyond the end, so it cannot go
        // below zero. With an end of 100, offset 98 and length 3, the last test compares 3 with 2
        // and refuses. Offset 100 with length 0 is accepted, which lets an empty item end exactly
        // at the border.
        return offset >= quint64(kHeaderSize) && offset <= mObjectEnd && length <= mObjectEnd - offset;
    }

    bool readTrailer()
    {
        const quint64 t = mSize - quint64(kTrailerSize);
        // For now the area reaches up to the trailer, so that the offset table itself can be
        // checked with inObjectArea().
        mObjectEnd = t;
        mOffsetSize = mData[t + 6];
        mRefSize = mData[t + 7];
        mNumObjects = bigEndian(t + 8, 8);
        mTopObject = bigEndian(t + 16, 8);
        mOffsetTable = bigEndian(t + 24, 8);
        if (mOffsetSize < 1 || mOffsetSize > 8) {
            return reject(QStringLiteral("trailer: offset size %1 is not 1 to 8").arg(mOffsetSize));
        }
        if (mRefSize < 1 || mRefSize > 8) {
            return reject(QStringLiteral("trailer: reference size %1 is not 1 to 8").arg(mRefSize));
        }
        if (mNumObjects == 0) {
            return reject(QStringLiteral("trailer: no objects"));
        }
        // Every object is reached at least once, so more objects than values is over budget.
        if (mNumObjects > quint64(mBudget.limits().maxNodes)) {
            return reject(QStringLiteral("trailer: %1 objects, more than %2 values").arg(mNumObjects).arg(mBudget.limits().maxNodes));
        }
        if (mTopObject >= mNumObjects) {
            return reject(QStringLiteral("trailer: top object %1 of %2").arg(mTopObject).arg(mNumObjects));
        }
        // Dividing the room by the entry size avoids a product that could overflow. A table at 50
        // with the trailer at 60 and 2-byte offsets has room for 5 entries, so 6 objects are
        // refused. The divisor cannot be zero, as the offset size was checked above.
        if (!inObjectArea(mOffsetTable, 0) || mNumObjects > (mObjectEnd - mOffsetTable) / mOffsetSize) {
            return reject(QStringLiteral("trailer: offset table at %1 does not fit the file").arg(mOffsetTable));
        }
        // The objects come before the offset table; none may run into it.
        mObjectEnd = mOffsetTable;
        return true;
    }

    // Turns an object number into its file position. The range check on ref is enough to keep the
    // table read in bounds, since readTrailer() proved that the table fits. The offset found must
    // leave room for at least the marker byte.
    std::optional<quint64> objectOffset(quint64 ref)
    {
        if (ref >= mNumObjects) {
            return fail(QStringLiteral("object reference %1 out of range (%2 objects)").arg(ref).arg(mNumObjects));
        }
        const quint64 offset = bigEndian(mOffsetTable + ref * mOffsetSize, mOffsetSize);
        if (!inObjectArea(offset, 1)) {
            return fail(QStringLiteral("object %1: offset %2 outside the object area").arg(ref).arg(offset));
        }
        return offset;
    }

    // The element count of a string, data or container object at `offset`; `position` is
    // moved past the marker and the count.
    std::optional<quint64> readCount(quint64 ref, quint64 offset, quint64 &position)
    {
        // The low half of the marker holds counts up to 14, and 15 means that an integer object
        // with the count follows. 0x43 is 3 bytes of data with position one past the marker. 0x4F
        // 0x10 0x14 is 20 bytes, with position three past the start.
        const quint8 low = mData[offset] & 0x0F;
        position = offset + 1;
        if (low != 0x0F) {
            return quint64(low);
        }
        if (!inObjectArea(position, 1)) {
            return fail(QStringLiteral("object %1: count runs past the object area").arg(ref));
        }
        const quint8 marker = mData[position];
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3) {
            return fail(QStringLiteral("object %1: count is not an integer").arg(ref));
        }
        const int size = 1 << (marker & 0x0F);
        if (!inObjectArea(position + 1, quint64(size))) {
            return fail(QStringLiteral("object %1: count runs past the object area").arg(ref));
        }
        const quint64 count = bigEndian(position + 1, size);
        position += 1 + quint64(size);
        // Eight-byte integers are signed in this format, so a set top bit is a negative count.
        // Refusing it also keeps later casts to signed types from changing the value.
        if (size == 8 && (count >> 63) != 0) {
            return fail(QStringLiteral("object %1: negative count").arg(ref));
        }
        return count;
    }

    // Checks that `count` items of `itemSize` bytes fit from `position` on.
    bool spanFits(quint64 ref, quint64 position, quint64 count, quint64 itemSize)
    {
        // Division again avoids overflow, so itemSize must not be zero. Passing this check bounds
        // count by the file's size, which the callers rely on before they allocate or reserve
        // memory.
        if (!inObjectArea(position, 0) || count > (mObjectEnd - position) / itemSize) {
            return reject(QStringLiteral("object %1: %2 items run past the object area").arg(ref).arg(count));
        }
        return true;
    }

    std::optional<PropertyList> readObject(quint64 ref, int depth)
    {
        // Charged on each visit, not once for each object. Arrays that each refer twice to the
        // next one double the number of values at every level, so 30 levels in a tiny file would
        // expand to about a billion. The charge stops this before the object is decoded.
        if (!mBudget.chargeNode(&error)) {
            return std::nullopt;
        }
        const auto offset = objectOffset(ref);
        if (!offset) {
            return std::nullopt;
        }
        const quint8 marker = mData[*offset];
        const quint8 low = marker & 0x0F;
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09) {
                return PropertyList::boolean(marker == 0x09);
            }
            break;
        case 0x1:
            return readInteger(ref, *offset, low);
        case 0x2:
            // The size and bounds tests are joined, so a truncated real of valid size falls
            // through to its own message below, apart from the one for unsupported sizes.
            if (low == 2 && inObjectArea(*offset + 1, 4)) {
                return PropertyList::float32(std::bit_cast<float>(quint32(bigEndian(*offset + 1, 4))));
            }
            if (low == 3 && inObjectArea(*offset + 1, 8)) {
                return PropertyList::real(std::bit_cast<double>(bigEndian(*offset + 1, 8)));
            }
            if (low == 2 || low == 3) {
                return fail(QStringLiteral("object %1: real runs past the object area").arg(ref));
            }
            return fail(QStringLiteral("object %1: real of unsupported size (marker 0x%2)").arg(ref).arg(marker, 2, 16, QLatin1Char('0')));
        case 0x3:
            if (marker == 0x33 && inObjectArea(*offset + 1, 8)) {
                return PropertyList::dateFromReferenceSeconds(std::bit_cast<double>(bigEndian(*offset + 1, 8)));
            }
            if (marker == 0x33) {
                return fail(QStringLiteral("object %1: date runs past the object area").arg(ref));
            }
            break;
        case 0x4:
            return readData(ref, *offset);
        case 0x5:
            return readAscii(ref, *offset);
        case 0x6:
            return readUtf16(ref, *offset);
        case 0xA:
            return readArray(ref, *offset, depth);
        case 0xD:
            return readDictionary(ref, *offset, depth);
        default:
            break;
        }
        return fail(QStringLiteral("object %1: unsupported object type (marker 0x%2)").arg(ref).arg(marker, 2, 16, QLatin1Char('0')));
    }

    std::optional<PropertyList> readInteger(quint64 ref, quint64 offset, quint8 low)
    {
        // The low half is the power of two of the byte length, so 0 to 4 stand for 1, 2, 4, 8 and
        // 16 bytes.
        if (low > 4) {
            return fail(QStringLiteral("object %1: integer of unsupported size 2^%2").arg(ref).arg(low));
        }
        const int size = 1 << low;
        if (!inObjectArea(offset + 1, quint64(size))) {
            return fail(QStringLiteral("object %1: integer runs past the object area").arg(ref));
        }
        // The byte 0xFF after marker 0x10 reads as 255, while eight 0xFF bytes after 0x13 read as
        // -1.
        if (size <= 8) {
            // 1, 2 and 4 bytes are unsigned, 8 bytes signed.
            return PropertyList::integer(qint64(bigEndian(offset + 1, size)));
        }
        // 16 bytes, signed: only values that fit in 64 bits are taken.
        const quint64 high = bigEndian(offset + 1, 8);
        const quint64 lowPart = bigEndian(offset + 9, 8);
        const bool negative = (lowPart >> 63) != 0;
        // The high half must merely repeat the sign bit of the low half. The value 2^63 has a zero
        // high half but a set top bit in the low half, so it is refused rather than turned into a
        // negative number.
        if (high != (negative ? ~quint64(0) : 0)) {
            return fail(QStringLiteral("object %1: integer does not fit in 64 bits").arg(ref));
        }
        return PropertyList::integer(qint64(lowPart));
    }

    std::optional<PropertyList> readData(quint64 ref, quint64 offset)
    {
        quint64 position = 0;
        const auto count = readCount(ref, offset, position);
        // The order matters: the count is read first, then held to the file, then charged, and
        // only after that are the bytes copied. Each step writes its own error.
        if (!count || !spanFits(ref, position, *count, 1) || !mBudget.chargeBytes(qint64(*count), &error)) {
            return std::nullopt;
        }
        return PropertyList::data(QByteArray(reinterpret_cast<const char *>(mData + position), qsizetype(*count)));
    }

    std::optional<PropertyList> readAscii(quint64 ref, quint64 offset)
    {
        quint64 position = 0;
        const auto count = readCount(ref, offset, position);
        // Charged as held in memory: two bytes for each character.
        if (!count || !spanFits(ref, position, *count, 1) || !mBudget.chargeBytes(qint64(*count) * 2, &error)) {
            return std::nullopt;
        }
        // The buffer starts uninitialized, and the loop below fills every position before the
        // string is returned. An early failure discards it.
        QString text(qsizetype(*count), Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        for (quint64 i = 0; i < *count; ++i) {
            const quint8 c = mData[position + i];
            if (c == 0) {
                return fail(QStringLiteral("object %1: string holds a NUL character").arg(ref));
            }
            if (c >= 0x80) {
                return fail(QStringLiteral("object %1: ASCII string holds byte 0x%2").arg(ref).arg(c, 2, 16, QLatin1Char('0')));
            }
            out[i] = c;
        }
        return PropertyList::string(std::move(text));
    }

    std::optional<PropertyList> readUtf16(quint64 ref, quint64 offset)
    {
        quint64 position = 0;
        const auto count = readCount(ref, offset, position);
        if (!count || !spanFits(ref, position, *count, 2) || !mBudget.chargeBytes(qint64(*count) * 2, &error)) {
            return std::nullopt;
        }
        QString text(qsizetype(*count), Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        // The count is in 16-bit units, not characters, so a character outside the basic plane
        // counts as 2 and takes 4 bytes. All units are decoded first because the check below looks
        // one ahead.
        for (quint64 i = 0; i < *count; ++i) {
            out[i] = char16_t(bigEndian(position + 2 * i, 2));
        }
        for (quint64 i = 0; i < *count; ++i) {
            const char16_t unit = out[i];
            if (unit == 0) {
                return fail(QStringLiteral("object %1: string holds a NUL character").arg(ref));
            }
            // A valid pair is stepped over as a whole. A high half at the end or before something
            // else, and a low half with no high half before it, reach the refusal below.
            if (QChar::isHighSurrogate(unit) && i + 1 < *count && QChar::isLowSurrogate(out[i + 1])) {
                ++i;
            } else if (QChar::isSurrogate(unit)) {
                return fail(QStringLiteral("object %1: string holds a lone surrogate").arg(ref));
            }
        }
        return PropertyList::string(std::move(text));
    }

    // Reads the references of a container object and marks it as being read, so that a
    // reference back to it (a cycle) is refused.
    bool enterContainer(quint64 ref, quint64 offset, int depth, quint64 refsPerItem, quint64 &count, quint64 &position)
    {
        // A container at the top counts as depth 1. Checking here, before any child is read,
        // bounds the recursion of readObject().
        if (!mBudget.checkDepth(depth + 1, &error)) {
            return false;
        }
        const auto n = readCount(ref, offset, position);
        if (!n) {
            return false;
        }
        // The first test keeps the product from wrapping. When spanFits() refuses instead, it has
        // already stored its message, and the one below is ignored.
        if (*n > std::numeric_limits<quint64>::max() / refsPerItem || !spanFits(ref, position, *n * refsPerItem, mRefSize)) {
            return reject(QStringLiteral("object %1: %2 references run past the object area").arg(ref).arg(*n));
        }
        // Only containers between the top object and this one are marked. Two references to the
        // same array from different places are therefore fine, while an array that reaches itself
        // again is a cycle.
        if (mOnPath[size_t(ref)]) {
            return reject(QStringLiteral("object %1 contains itself").arg(ref));
        }
        mOnPath[size_t(ref)] = true;
        count = *n;
        return true;
    }

    quint64 refAt(quint64 position, quint64 index) const { return bigEndian(position + index * mRefSize, mRefSize); }

    std::optional<PropertyList> readArray(quint64 ref, quint64 offset, int depth)
    {
        quint64 count = 0;
        quint64 position = 0;
        if (!enterContainer(ref, offset, depth, 1, count, position)) {
            return std::nullopt;
        }
        PropertyList array = PropertyList::array();
        // The references were shown to fit in the file, so count cannot demand more than the
        // file's size justifies.
        array.reserve(qsizetype(count));
        for (quint64 i = 0; i < count; ++i) {
            auto element = readObject(refAt(position, i), depth + 1);
            if (!element) {
                return std::nullopt;
            }
            array.append(std::move(*element));
        }
        // Cleared so that a later sibling may refer to this array again. The failure path above
        // leaves the flag set, which does not matter because the whole parse ends there.
        mOnPath[size_t(ref)] = false;
        return array;
    }

    std::optional<PropertyList> readDictionary(quint64 ref, quint64 offset, int depth)
    {
        quint64 count = 0;
        quint64 position = 0;
        if (!enterContainer(ref, offset, depth, 2, count, position)) {
            return std::nullopt;
        }
        PropertyList dictionary = PropertyList::dictionary();
        dictionary.reserve(qsizetype(count));
        for (quint64 i = 0; i < count; ++i) {
            // All key references come first, then all values in the same order. With 3 entries,
            // the key at index 1 belongs to the value at index 4.
            const quint64 keyRef = refAt(position, i);
            auto key = readObject(keyRef, depth + 1);
            if (!key) {
                return std::nullopt;
            }
            // Keys are read as ordinary objects, so they cost nodes and bytes like values do, and
            // their type is known only after reading.
            if (!key->isString()) {
                return fail(QStringLiteral("object %1: dictionary key (object %2) is not a string").arg(ref).arg(keyRef));
            }
            auto value = readObject(refAt(position, count + i), depth + 1);
            if (!value) {
                return std::nullopt;
            }
            dictionary.insert(key->toString(), std::move(*value));
        }
        mOnPath[size_t(ref)] = false;
        return dictionary;
    }

    const quint8 *mData;
    quint64 mSize;
    PropertyListBudget mBudget;
    // First the start of the trailer, then the start of the offset table once readTrailer()
    // succeeds.
    quint64 mObjectEnd = 0;
    int mOffsetSize = 0;
    int mRefSize = 0;
    quint64 mNumObjects = 0;
    quint64 mTopObject = 0;
    quint64 mOffsetTable = 0;
    std::vector<bool> mOnPath;
};

} // namespace

// On failure the result is empty and error, if given, receives the prefixed message. On success
// error is left untouched.
std::optional<PropertyList> BinaryPropertyListReader::read(const QByteArray &bytes, const PropertyListLimits &limits, QString *error)
{
    Parser parser(bytes, limits);
    auto result = parser.run();
    if (!result && error) {
        *error = QStringLiteral("binary property list: ") + parser.error;
    }
    return result;
}
