// SPDX-License-Identifier: GPL-3.0-or-later
// Python's plistlib is the independent implementation of the format: it must read what we
// write, and we must read what it writes, in the binary and the XML form.
#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/PropertyListReader.h"

#include "PropertyListPrinter.h"
#include "PythonScript.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <bit>
#include <limits>

namespace {

// The value with every dictionary's keys in sorted order, as plistlib writes by default.
PropertyList withSortedKeys(const PropertyList &value)
{
    // Arrays keep their order, since it is part of the value, but their items may hold
    // dictionaries and so are rebuilt one by one.
    if (value.isArray()) {
        PropertyList array = PropertyList::array();
        for (const PropertyList &item : value.items()) {
            array.append(withSortedKeys(item));
        }
        return array;
    }
    if (!value.isDictionary()) {
        return value;
    }
    // A dictionary keeps its keys in the order of insertion, so inserting them again in sorted
    // order is all it takes. The keys come from the dictionary itself, which is why the lookup
    // below can be dereferenced unchecked.
    QStringList keys = value.keyList();
    keys.sort();
    PropertyList dict;
    for (const QString &key : keys) {
        dict.insert(key, withSortedKeys(*value.value(key)));
    }
    return dict;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure too.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened looks like an empty one here; the callers notice when the
    // reader gets no value from it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same value as the Python expression `python_sample()` in the scripts below.
PropertyList sample()
{
    PropertyList list = PropertyList::array();
    list.append(PropertyList::integer(1));
    list.append(PropertyList::string(QStringLiteral("two")));
    PropertyList inner = PropertyList::array();
    inner.append(PropertyList::real(3.5));
    list.append(inner);
    list.append(PropertyList::dictionary());

    // "b" comes before "a" on purpose, to show that the order of insertion is kept. The text "b"
    // is both key and value, and the integer 1 appears elsewhere in the sample, which gives the
    // writer equal scalars to share.
    PropertyList nested;
    nested.insert(QStringLiteral("b"), PropertyList::string(QStringLiteral("b")));
    nested.insert(QStringLiteral("a"), PropertyList::integer(1));

    // 300 distinct integers push both the array's count and the number of objects past 255, so
    // neither the count nor the references to objects fit in one byte.
    PropertyList big = PropertyList::array();
    for (int i = 0; i < 300; ++i) {
        big.append(PropertyList::integer(i * 1000));
    }

    PropertyList value;
    value.insert(QStringLiteral("zeta"), PropertyList::integer(1));
    value.insert(QStringLiteral("neg"), PropertyList::integer(-5));
    // The cast comes first because shifting a plain int by 40 would be undefined. The result needs
    // more than 32 bits.
    value.insert(QStringLiteral("wide"), PropertyList::integer(qint64(1) << 40));
    // The two ends of the signed 64-bit range, where a wrong sign or width would show.
    value.insert(QStringLiteral("min"), PropertyList::integer(std::numeric_limits<qint64>::min()));
    value.insert(QStringLiteral("max"), PropertyList::integer(std::numeric_limits<qint64>::max()));
    value.insert(QStringLiteral("real"), PropertyList::real(0.1));
    value.insert(QStringLiteral("text"), PropertyList::string(QStringLiteral("plain")));
    // The binary format keeps lengths up to 14 in the marker byte itself; a longer text like this
    // one needs a separate count after it.
    value.insert(QStringLiteral("long text"), PropertyList::string(QStringLiteral("a text longer than fifteen characters")));
    // Text beyond ASCII is stored as UTF-16 in the binary form, and the last character takes two
    // code units there.
    value.insert(QStringLiteral("unicode"), PropertyList::string(QStringLiteral("Gr\u00fc\u00dfe \u2713 \U0001F600")));
    // Includes each byte value from 0 to 255, so a null or a byte above 127 that went astray would
    // be noticed.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.append(char(i));
    }
    value.insert(QStringLiteral("data"), PropertyList::data(bytes));
    value.insert(QStringLiteral("empty"), PropertyList::data(QByteArray()));
    value.insert(QStringLiteral("flag"), PropertyList::boolean(true));
    value.insert(QStringLiteral("off"), PropertyList::boolean(false));
    // Given in UTC because plistlib writes a datetime without a zone as UTC; local time would
    // shift the value.
    value.insert(QStringLiteral("when"), PropertyList::date(QDateTime(QDate(2024, 5, 17), QTime(12, 30, 45), Qt::UTC)));
    value.insert(QStringLiteral("list"), list);
    value.insert(QStringLiteral("nested"), nested);
    value.insert(QStringLiteral("big"), big);
    return value;
}

const char *kPythonSample = R"(
import datetime, plistlib, struct, sys

def python_sample():
    return {
        "zeta": 1, "neg": -5, "wide": 1 << 40, "min": -(1 << 63), "max": (1 << 63) - 1,
        "real": 0.1, "text": "plain", "long text": "a text longer than fifteen characters",
        "unicode": "Gr\u00fc\u00dfe \u2713 \U0001F600", "data": bytes(range(256)), "empty": b"",
        "flag": True, "off": False, "when": datetime.datetime(2024, 5, 17, 12, 30, 45),
        "list": [1, "two", [3.5], {}], "nested": {"b": "b", "a": 1},
        "big": [i * 1000 for i in range(300)],
    }
)";

TEST(PlistlibCrossCheck, PlistlibReadsWhatWeWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PropertyList value = sample();
    // Floats: plistlib reads them as Python floats holding the float32 value.
    PropertyList floats = PropertyList::array();
    // An exact value, an inexact one, negative zero, the largest finite float and one that rounds
    // to the smallest subnormal.
    for (float f : {10.5f, 0.1f, -0.0f, 3.4028235e38f, 1.0e-45f}) {
        floats.append(PropertyList::float32(f));
    }
    // Added last, as the script adds its own "floats" last, or the comparison of key lists would
    // fail.
    value.insert(QStringLiteral("floats"), floats);
    const auto bytes = BinaryPropertyListWriter::write(value);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(writeFile(dir.filePath("ours.plist"), *bytes));

    // The script's f32 packs a number into four bytes and back, so 0.1 is compared as the nearest
    // float and not as the double. Negative zero needs its own check on the packed bytes, because
    // in Python -0.0 == 0.0 holds.
    const auto result = PythonScript::run(QString::fromUtf8(kPythonSample) + R"(
with open(sys.argv[1], "rb") as f:
    raw = f.read()
got = plistlib.loads(raw, fmt=plistlib.FMT_BINARY)
want = python_sample()
f32 = lambda x: struct.unpack(">f", struct.pack(">f", x))[0]
want["floats"] = [f32(10.5), f32(0.1), -0.0, f32(3.4028235e38), f32(1.0e-45)]
assert list(got.keys()) == list(want.keys()), (list(got.keys()), list(want.keys()))
for key in want:
    assert got[key] == want[key], (key, got[key], want[key])
assert struct.pack(">d", got["floats"][2]) == struct.pack(">d", -0.0)
assert list(got["nested"].keys()) == ["b", "a"]
# Four-byte reals on disk: the marker 0x22 followed by the float 10.5.
assert bytes.fromhex("2241280000") in raw
print("ok")
)",
                                          {dir.filePath("ours.plist")});
    EXPECT_TRUE(result.succeeded()) << result.errors.toStdString();
    // The script prints "ok" as its last step, so this shows that it ran to the end.
    EXPECT_EQ(result.output.trimmed(), "ok");
}

TEST(PlistlibCrossCheck, WeWriteTheSameBytesAsPlistlib)
{
    // Without 32-bit floats both writers make the same choices: object order, uniquing of
    // equal scalars, count encoding, reference and offset sizes and the trailer.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto bytes = BinaryPropertyListWriter::write(sample());
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(writeFile(dir.filePath("ours.plist"), *bytes));

    // Sorting is switched off since plistlib would otherwise order the keys and the files would
    // differ. On a difference the script prints both files in hex, and the output is part of the
    // failure message.
    const auto result = PythonScript::run(QString::fromUtf8(kPythonSample) + R"(
with open(sys.argv[1], "rb") as f:
    ours = f.read()
theirs = plistlib.dumps(python_sample(), fmt=plistlib.FMT_BINARY, sort_keys=False)
if ours != theirs:
    print("ours  ", ours.hex())
    print("theirs", theirs.hex())
    sys.exit(1)
print("ok")
)",
                                          {dir.filePath("ours.plist")});
    EXPECT_TRUE(result.succeeded()) << result.output.toStdString() << result.errors.toStdString();
    EXPECT_EQ(result.output.trimmed(), "ok");
}

TEST(PlistlibCrossCheck, WeReadWhatPlistlibWritesInBothFormats)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes four files: the binary and XML forms, each once in the order of the sample and once
    // with plistlib's default sorting.
    const auto result = PythonScript::run(QString::fromUtf8(kPythonSample) + R"(
import os
out = sys.argv[1]
for name, fmt in (("binary.plist", plistlib.FMT_BINARY), ("xml.plist", plistlib.FMT_XML)):
    with open(os.path.join(out, name), "wb") as f:
        plistlib.dump(python_sample(), f, fmt=fmt, sort_keys=False)
    with open(os.path.join(out, "sorted-" + name), "wb") as f:
        plistlib.dump(python_sample(), f, fmt=fmt)
)",
                                          {dir.path()});
    ASSERT_TRUE(result.succeeded()) << result.errors.toStdString();

    const PropertyList expected = sample();
    for (const char *name : {"binary.plist", "xml.plist"}) {
        QString error;
        const auto value = PropertyListReader::read(readFile(dir.filePath(name)), {}, &error);
        ASSERT_TRUE(value) << name << ": " << error.toStdString();
        EXPECT_EQ(*value, expected) << name;
    }
    // Sorted keys: the same entries in another order.
    for (const char *name : {"sorted-binary.plist", "sorted-xml.plist"}) {
        const auto value = PropertyListReader::read(readFile(dir.filePath(name)));
        ASSERT_TRUE(value) << name;
        EXPECT_EQ(*value, withSortedKeys(expected)) << name;
    }
}

TEST(PlistlibCrossCheck, LargeFilesFromPlistlibReadExactly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Large enough to test long arrays and data: 9120 reals and 4 MiB of bytes, both from formulas
    // that the C++ side can repeat without a second file.
    const auto result = PythonScript::run(R"(
import os, plistlib, sys
out = sys.argv[1]
value = {"MeshData": [k * 0.0351 - 7.0 for k in range(9120)],
         "TextureData": bytes((i * 7919 >> 3) & 0xFF for i in range(4 * 1024 * 1024))}
for name, fmt in (("binary.plist", plistlib.FMT_BINARY), ("xml.plist", plistlib.FMT_XML)):
    with open(os.path.join(out, name), "wb") as f:
        plistlib.dump(value, f, fmt=fmt)
)",
                                          {dir.path()});
    ASSERT_TRUE(result.succeeded()) << result.errors.toStdString();

    // Left uninitialized because the loop below fills each byte.
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i) {
        // The cast to char keeps the low eight bits, as "& 0xFF" does in the script: for i = 3,
        // 23757 >> 3 is 2969, which leaves 153. The products pass 32 bits near the end, so the
        // index has to be a wide type.
        block[i] = char((i * 7919) >> 3);
    }
    for (const char *name : {"binary.plist", "xml.plist"}) {
        QString error;
        const auto value = PropertyListReader::read(readFile(dir.filePath(name)), {}, &error);
        ASSERT_TRUE(value) << name << ": " << error.toStdString();
        const PropertyList *mesh = value->value(QStringLiteral("MeshData"));
        ASSERT_TRUE(mesh && mesh->isArray());
        // Fatal on a mismatch, because the loop below dereferences each of the 9120 items.
        ASSERT_EQ(mesh->count(), 9120);
        // Comparing the bit patterns finds a difference even in the last binary digit, and both
        // languages compute the expected value in double arithmetic.
        for (int k = 0; k < 9120; ++k) {
            // Python's repr round-trips doubles, so the XML form is exact too.
            ASSERT_EQ(std::bit_cast<quint64>(*mesh->at(k)->toReal()), std::bit_cast<quint64>(k * 0.0351 - 7.0)) << name << " " << k;
            // plistlib writes its floats as eight-byte reals, so none may come back marked as
            // 32-bit.
            ASSERT_FALSE(mesh->at(k)->isFloat32());
        }
        EXPECT_EQ(value->value(QStringLiteral("TextureData"))->toData(), block) << name;
    }
}

TEST(PlistlibCrossCheck, IntegersBeyondSixtyFourBitsAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The value 18446744073709551615 is the largest plistlib will write, but it is above the
    // signed 64-bit maximum of 9223372036854775807. Wrapped around it would read as -1, so the
    // reader has to refuse the file.
    const auto result = PythonScript::run(R"(
import os, plistlib, sys
for name, fmt in (("binary.plist", plistlib.FMT_BINARY), ("xml.plist", plistlib.FMT_XML)):
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        plistlib.dump([(1 << 64) - 1], f, fmt=fmt)
)",
                                          {dir.path()});
    ASSERT_TRUE(result.succeeded()) << result.errors.toStdString();
    QString error;
    EXPECT_FALSE(PropertyListReader::read(readFile(dir.filePath("binary.plist")), {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("does not fit in 64 bits"))) << error.toStdString();
    // The XML form is refused with a message of its own, which replaces the earlier text in error.
    EXPECT_FALSE(PropertyListReader::read(readFile(dir.filePath("xml.plist")), {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("<integer> holds"))) << error.toStdString();
}

} // namespace
