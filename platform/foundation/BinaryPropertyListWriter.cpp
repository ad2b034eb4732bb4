// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/BinaryPropertyListWriter.h"

#include <QHash>

#include <bit>
#include <vector>

namespace {

// One entry of the object table. Its index in Flattener::objects is the number by which containers
// refer to it, so entries must not be reordered or removed.
struct Object {
    QByteArray encoded;         // the whole object, for scalars; for large data only its header
    QByteArray payload;         // large data: the bytes themselves, shared with the value, not copied
    quint8 containerMarker = 0; // 0xA0 or 0xD0 for containers
    std::vector<quint64> refs;  // arrays: elements; dictionaries: keys, then values
};

// A value or a key still to be numbered; key is null for values, and value is null for keys. Once
// numbered, the result goes into refs[slot] of the object at index parent, which is -1 for the
// root.
struct Pending {
    const PropertyList *value;
    const QString *key;
    qint64 parent;
    size_t slot;
};

// The highest byte goes first, so 300 in 2 bytes becomes 01 2C. Higher bits that do not fit in
// size are dropped, so callers choose a size large enough.
void appendBigEndian(QByteArray &out, quint64 value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
        out.append(char((value >> shift) & 0xFF));
    }
}

// The fewest of 1, 2, 4 or 8 bytes that hold `count`.
int byteCount(quint64 count)
{
    if (count < (quint64(1) << 8)) {
        return 1;
    }
    if (count < (quint64(1) << 16)) {
        return 2;
    }
    if (count < (quint64(1) << 32)) {
        return 4;
    }
    return 8;
}

void appendInteger(QByteArray &out, qint64 value)
{
    // Negative numbers take the full 8 bytes, since the shorter forms are read as unsigned. -1 in
    // one byte would come back as 255.
    if (value < 0) {
        out.append(char(0x13));
        appendBigEndian(out, quint64(value), 8);
        return;
    }
    const int size = byteCount(quint64(value));
    // The marker stores the power of two of the size: 300 needs 2 bytes and gives 0x11 01 2C,
    // while 70000 needs 4 and starts with 0x12.
    out.append(char(0x10 | std::countr_zero(unsigned(size))));
    appendBigEndian(out, quint64(value), size);
}

void appendMarkerAndCount(QByteArray &out, quint8 high, quint64 count)
{
    // The low value 15 announces a separate count, so 15 itself cannot be stored inline. Fifteen
    // bytes of data start with 0x4F 0x10 0x0F.
    if (count < 15) {
        out.append(char(high | quint8(count)));
        return;
    }
    out.append(char(high | 0x0F));
    appendInteger(out, qint64(count));
}

// The whole text is checked before anything is appended, so a refused string leaves out unchanged.
// A single unit from 0x80 up switches the entire string to 16-bit units.
bool encodeString(const QString &text, QByteArray &out, QString *error)
{
    bool ascii = true;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit == 0) {
            *error = QStringLiteral("a string holds a NUL character");
            return false;
        }
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 >= length || !QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                *error = QStringLiteral("a string holds a lone surrogate");
                return false;
            }
            ++i;
        } else if (QChar::isLowSurrogate(unit)) {
            *error = QStringLiteral("a string holds a lone surrogate");
            return false;
        }
        // After a surrogate pair, unit still holds the high half, so the pair also rules out the
        // ASCII form.
        if (unit >= 0x80) {
            ascii = false;
        }
    }
    if (ascii) {
        appendMarkerAndCount(out, 0x50, quint64(length));
        out.reserve(out.size() + length);
        for (qsizetype i = 0; i < length; ++i) {
            out.append(char(text.at(i).unicode()));
        }
    } else {
        appendMarkerAndCount(out, 0x60, quint64(length));
        out.reserve(out.size() + 2 * length);
        for (qsizetype i = 0; i < length; ++i) {
            appendBigEndian(out, text.at(i).unicode(), 2);
        }
    }
    return true;
}

bool encodeScalar(const PropertyList &value, QByteArray &out, QString *error)
{
    switch (value.kind()) {
    case PropertyList::Kind::Integer:
        appendInteger(out, *value.toInteger());
        return true;
    case PropertyList::Kind::Real:
        // The 4-byte width is kept for values marked as such, so that reading the file gives a
        // float32 again.
        if (value.isFloat32()) {
            out.append(char(0x22));
            appendBigEndian(out, std::bit_cast<quint32>(float(*value.toReal())), 4);
        } else {
            out.append(char(0x23));
            appendBigEndian(out, std::bit_cast<quint64>(*value.toReal()), 8);
        }
        return true;
    case PropertyList::Kind::Date:
        out.append(char(0x33));
        appendBigEndian(out, std::bit_cast<quint64>(*value.toReferenceSeconds()), 8);
        return true;
    case PropertyList::Kind::Boolean:
        out.append(char(value.toBool() ? 0x09 : 0x08));
        return true;
    case PropertyList::Kind::Data: {
        const QByteArray bytes = value.toData();
        out.reserve(out.size() + bytes.size() + 16);
        appendMarkerAndCount(out, 0x40, quint64(bytes.size()));
        out.append(bytes);
        return true;
    }
    case PropertyList::Kind::String:
        return encodeString(value.toString(), out, error);
    // Containers are handled by Flattener before this function is called. Returning false here
    // sets no message.
    case PropertyList::Kind::Dictionary:
    case PropertyList::Kind::Array:
        break;
    }
    return false;
}

// Turns the value tree into a numbered list of objects. flatten() takes work from a stack: scalars
// and keys go through unique(), large data is added directly, and container() adds an object with
// empty reference slots and pushes its children. Each child fills its slot when it is numbered in
// turn.
class Flattener {
public:
    explicit Flattener(QString *error)
        : mError(error)
    {
    }

    bool flatten(const PropertyList &root)
    {
        // An explicit stack replaces recursion, so deep nesting does not use up the call stack.
        std::vector<Pending> stack{{&root, nullptr, -1, 0}};
        while (!stack.empty()) {
            // Copied, not referenced, because container() pushes onto the same stack and may move
            // its storage.
            const Pending item = stack.back();
            stack.pop_back();
            quint64 ref;
            if (item.key) {
                QByteArray encoded;
                if (!encodeString(*item.key, encoded, mError)) {
                    return false;
                }
                ref = unique(std::move(encoded));
            } else if (item.value->isDictionary() || item.value->isArray()) {
                ref = container(*item.value, stack);
            } else if (item.value->kind() == PropertyList::Kind::Data &&
                       item.value->toData().size() > kLargestUniqued) {
                // Large blobs (a texture) are not worth hashing to find a twin, nor copying.
                Object object;
                object.payload = item.value->toData();
                appendMarkerAndCount(object.encoded, 0x40, quint64(object.payload.size()));
                ref = objects.size();
                objects.push_back(std::move(object));
            } else {
                QByteArray encoded;
                if (!encodeScalar(*item.value, encoded, mError)) {
                    return false;
                }
                ref = unique(std::move(encoded));
            }
            if (item.parent >= 0) {
                // The parent is found by index, since adding objects may have moved the vector's
                // storage since the child was pushed.
                objects[size_t(item.parent)].refs[item.slot] = ref;
            }
        }
        return true;
    }

    std::vector<Object> objects;

private:
    // Compares encoded bytes, markers included. A key and a string value with the same text share
    // one object, while the integer 1 and the real 1.0 stay apart.
    quint64 unique(QByteArray encoded)
    {
        const auto found = mUnique.constFind(encoded);
        if (found != mUnique.constEnd()) {
            return *found;
        }
        const quint64 ref = objects.size();
        // The map must take its copy before encoded is moved into the object.
        mUnique.insert(encoded, ref);
        objects.push_back(Object{std::move(encoded), {}, 0, {}});
        return ref;
    }

    // A new object for the container; its children go on the stack so that they are numbered
    // in the order a recursive walk would give: every key, then every value, each depth first.
    quint64 container(const PropertyList &value, std::vector<Pending> &stack)
    {
        const quint64 ref = objects.size();
        const auto items = value.items();
        const size_t count = items.size();
        Object object;
        if (value.isDictionary()) {
            object.containerMarker = 0xD0;
            object.refs.resize(2 * count);
            const auto keys = value.keys();
            // Pushed backwards, values before keys, because the stack gives back the last item
            // first. With two entries the keys come out for slots 0 and 1, then the values for
            // slots 2 and 3.
            for (size_t i = count; i-- > 0;) {
                stack.push_back({&items[i], nullptr, qint64(ref), count + i});
            }
            for (size_t i = count; i-- > 0;) {
                stack.push_back({nullptr, &keys[i], qint64(ref), i});
            }
        } else {
            object.containerMarker = 0xA0;
            object.refs.resize(count);
            for (size_t i = count; i-- > 0;) {
                stack.push_back({&items[i], nullptr, qint64(ref), i});
            }
        }
        objects.push_back(std::move(object));
        return ref;
    }

    // Data of exactly this many bytes is still compared for duplicates.
    static constexpr qsizetype kLargestUniqued = 4096;
    QString *mError;
    QHash<QByteArray, quint64> mUnique;
};

} // namespace

// Flattening must be complete before any byte is written, because the width of every reference
// depends on the total number of objects.
std::optional<QByteArray> BinaryPropertyListWriter::write(const PropertyList &value, QString *error)
{
    // Gives the encoders a string to write to when the caller passes no error pointer, as they do
    // not check for null.
    QString ignored;
    Flattener flattener(error ? error : &ignored);
    if (!flattener.flatten(value)) {
        return std::nullopt;
    }
    const auto &objects = flattener.objects;
    const quint64 numObjects = objects.size();
    // Uses the count, not the highest number: 256 objects take 2-byte references although the last
    // number, 255, would fit in one.
    const int refSize = byteCount(numObjects);

    // Used only to reserve memory, so an inexact estimate costs time but does not change the
    // output.
    qsizetype expected = 8;
    for (const Object &object : objects) {
        expected += object.containerMarker == 0 ? object.encoded.size() + object.payload.size()
                                                : qsizetype(object.refs.size()) * refSize + 9;
    }
    QByteArray out;
    out.reserve(expected + qsizetype(objects.size()) * 8 + 32);
    out.append("bplist00");
    std::vector<quint64> offsets;
    offsets.reserve(objects.size());
    for (const Object &object : objects) {
        // Recorded before the object is appended and in list order, so entry i of the table is
        // where object i starts.
        offsets.push_back(quint64(out.size()));
        if (object.containerMarker == 0) {
            out.append(object.encoded);
            out.append(object.payload);
            continue;
        }
        // A dictionary's refs hold keys and values together, but its stored count is the number of
        // pairs.
        const quint64 count = object.containerMarker == 0xD0 ? object.refs.size() / 2 : object.refs.size();
        appendMarkerAndCount(out, object.containerMarker, count);
        for (quint64 ref : object.refs) {
            appendBigEndian(out, ref, refSize);
        }
    }

    const quint64 offsetTableOffset = quint64(out.size());
    // The table lies behind every object, so a width that holds its own position holds all object
    // offsets too. A table at 300 gives 2-byte entries.
    const int offsetSize = byteCount(offsetTableOffset);
    out.reserve(out.size() + qsizetype(offsets.size()) * offsetSize + 32);
    for (quint64 offset : offsets) {
        appendBigEndian(out, offset, offsetSize);
    }
    // Trailer: six unused bytes (the last one is the sort version), the two sizes, the object
    // count, the top object and where the offset table begins.
    out.append(QByteArray(6, '\0'));
    out.append(char(offsetSize));
    out.append(char(refSize));
    appendBigEndian(out, numObjects, 8);
    // The top object is number 0, since the root is the first item taken from the stack.
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, offsetTableOffset, 8);
    return out;
}
