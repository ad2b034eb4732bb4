// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/BinaryPropertyListReader.h"

#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/PropertyListReader.h"

#include "PropertyListPrinter.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <bit>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Checks the binary property list reader in two ways: values written by BinaryPropertyListWriter
// must read back unchanged, and files assembled byte by byte must be accepted or refused as
// expected. HandMade lays out objects, offset table and trailer, and lets a test falsify single
// fields. The malformed files come from one table that pairs each with a fragment of its error
// message, so a file refused for the wrong reason fails too. The last test covers the choice
// between the binary and XML readers.
QByteArray bigEndian(quint64 value, int size)
{
    QByteArray out;
    // The highest byte goes first: 258 in two bytes starts at shift 8 and gives 01 02. A size
    // above 8 would shift by 64 bits or more, which is undefined.
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
        out.append(char((value >> shift) & 0xFF));
    }
    return out;
}

// A binary file made by hand: the objects as given (their references already encoded), an
// offset table and a trailer. The trailer fields can be overridden to make broken files.
struct HandMade {
    HandMade() = default;
    explicit HandMade(std::vector<QByteArray> list)
        : objects(std::move(list))
    {
    }
    // The setters return the object itself, so a temporary can be altered and turned into bytes in
    // one expression.
    HandMade &withTop(quint64 value) { top = value; return *this; }
    HandMade &withCount(quint64 value) { numObjects = value; return *this; }
    HandMade &withTable(quint64 value) { tableOffset = value; return *this; }

    std::vector<QByteArray> objects;
    quint64 top = 0;
    int offsetSize = 1;
    int refSize = 1;
    // When unset, the true count or table position is written. An optional is needed because 0 is
    // itself a value to test with.
    std::optional<quint64> numObjects;
    std::optional<quint64> tableOffset;
    // Replaces the offset stored for an object, while the object stays where it is. When empty,
    // the true offset is stored.
    std::function<quint64(quint64 index, quint64 offset)> offsetOf;

    // For the single object 10 01 the header takes bytes 0 to 7, the object 8 and 9, the offset
    // table is the byte 08 at 10, and the 32-byte trailer ends the file at 43 bytes.
    QByteArray bytes() const
    {
        QByteArray file("bplist00");
        std::vector<quint64> offsets;
        for (const QByteArray &object : objects) {
            offsets.push_back(quint64(file.size()));
            file.append(object);
        }
        const quint64 table = quint64(file.size());
        for (size_t i = 0; i < offsets.size(); ++i) {
            file.append(bigEndian(offsetOf ? offsetOf(i, offsets[i]) : offsets[i], offsetSize));
        }
        file.append(QByteArray(6, '\0'));
        file.append(char(offsetSize));
        file.append(char(refSize));
        file.append(bigEndian(numObjects.value_or(objects.size()), 8));
        file.append(bigEndian(top, 8));
        file.append(bigEndian(tableOffset.value_or(table), 8));
        return file;
    }
};

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// The depth counts the innermost empty array: depth 3 gives a1 0001, a1 0002, a0. Two-byte offsets
// suffice for the deepest use here, 5000 levels, whose last object starts at byte 15005.
QByteArray nestedArrays(int depth)
{
    HandMade file;
    for (int i = 0; i < depth - 1; ++i) {
        file.objects.push_back(hex("a1") + bigEndian(quint64(i + 1), 2));
    }
    file.objects.push_back(hex("a0"));
    file.refSize = 2;
    file.offsetSize = 2;
    return file.bytes();
}

std::optional<PropertyList> readBinary(const QByteArray &bytes, QString *error = nullptr, const PropertyListLimits &limits = {})
{
    return BinaryPropertyListReader::read(bytes, limits, error);
}

PropertyList richValue()
{
    PropertyList inner = PropertyList::array();
    // These values can be lost without an obvious error: the sign of zero, the smallest denormal,
    // a NaN and an infinity. The round trip can only compare equal if PropertyList's == accepts a
    // NaN as equal to its copy.
    inner.append(PropertyList::float32(-0.0f));
    inner.append(PropertyList::float32(std::numeric_limits<float>::denorm_min()));
    inner.append(PropertyList::real(std::nan("")));
    inner.append(PropertyList::real(-INFINITY));
    inner.append(PropertyList::dictionary());
    inner.append(PropertyList::array());

    PropertyList value;
    value.insert(QStringLiteral("zeta"), PropertyList::integer(std::numeric_limits<qint64>::min()));
    value.insert(QStringLiteral("max"), PropertyList::integer(std::numeric_limits<qint64>::max()));
    // 200 needs the top bit of a byte; a one-byte integer read as signed would come back as -56.
    value.insert(QStringLiteral("small"), PropertyList::integer(200));
    value.insert(QStringLiteral("float"), PropertyList::float32(10.5f));
    value.insert(QStringLiteral("double"), PropertyList::real(0.1));
    // The low half of a marker holds a length up to 14; a longer text needs a separate count
    // object after the marker.
    value.insert(QStringLiteral("text"), PropertyList::string(QStringLiteral("plain text, a bit longer than fifteen")));
    value.insert(QStringLiteral("unicode \u00fc"), PropertyList::string(QStringLiteral("Gr\u00fc\u00dfe \u2713 \U0001F600")));
    value.insert(QStringLiteral("data"), PropertyList::data(QByteArray::fromHex("00ff10203040")));
    value.insert(QStringLiteral("empty data"), PropertyList::data(QByteArray()));
    value.insert(QStringLiteral("empty text"), PropertyList::string(QString()));
    value.insert(QStringLiteral("yes"), PropertyList::boolean(true));
    value.insert(QStringLiteral("no"), PropertyList::boolean(false));
    value.insert(QStringLiteral("when"), PropertyList::dateFromReferenceSeconds(-12345.5));
    // The same array appears under two keys, so the result must be right whether the writer stores
    // it once or twice.
    value.insert(QStringLiteral("inner"), inner);
    value.insert(QStringLiteral("again"), inner);
    return value;
}

TEST(BinaryPropertyListReader, RoundTripsEveryKind)
{
    const PropertyList value = richValue();
    const auto bytes = BinaryPropertyListWriter::write(value);
    ASSERT_TRUE(bytes);
    QString error;
    const auto back = readBinary(*bytes, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, value);
    // 10.5 is exact in both widths, so its value alone would not show that a float had become a
    // double.
    EXPECT_TRUE(back->value(QStringLiteral("float"))->isFloat32());
    EXPECT_FALSE(back->value(QStringLiteral("double"))->isFloat32());
    EXPECT_EQ(back->keyList(), value.keyList());
}

TEST(BinaryPropertyListReader, MeshSizedArrayOfFloatsIsBitIdentical)
{
    // The array and its distinct floats are far more than 256 objects, so one-byte references
    // cannot number them.
    PropertyList array = PropertyList::array();
    std::vector<quint32> bits;
    for (int k = 0; k < 9120; ++k) {
        const float f = float(k) * 0.0351f - 7.0f;
        bits.push_back(std::bit_cast<quint32>(f));
        array.append(PropertyList::float32(f));
    }
    const auto bytes = BinaryPropertyListWriter::write(array);
    ASSERT_TRUE(bytes);
    const auto back = readBinary(*bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->count(), 9120);
    for (int k = 0; k < 9120; ++k) {
        // Comparing bit patterns catches a change in the last bit that a tolerant comparison would
        // hide.
        ASSERT_EQ(std::bit_cast<quint32>(*back->at(k)->toFloat()), bits[size_t(k)]) << k;
    }
}

TEST(BinaryPropertyListReader, FourMebibyteDataBlockRoundTrips)
{
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i) {
        // The bytes vary with their position, so a shifted or misplaced stretch of the block is
        // noticed, which a constant fill would not show.
        block[i] = char((i * 7919) >> 3);
    }
    PropertyList dict;
    dict.insert(QStringLiteral("TextureData"), PropertyList::data(block));
    const auto bytes = BinaryPropertyListWriter::write(dict);
    ASSERT_TRUE(bytes);
    const auto back = readBinary(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value(QStringLiteral("TextureData"))->toData(), block);
}

TEST(BinaryPropertyListReader, AcceptsWhatOtherWritersMayProduce)
{
    // 16-byte integers that fit in 64 bits, odd offset and reference sizes, objects in any
    // order, and one object shared by two containers.
    EXPECT_EQ(*readBinary(HandMade({hex("14" "0000000000000000" "0000000000000005")}).bytes()), PropertyList::integer(5));
    // The upper eight bytes must merely extend the sign of the lower eight. Here they are all ones
    // above a negative lower half, so the value is -5.
    EXPECT_EQ(*readBinary(HandMade({hex("14" "ffffffffffffffff" "fffffffffffffffb")}).bytes()), PropertyList::integer(-5));

    HandMade shared({hex("1007"), hex("a1000000"), hex("a2000001000001")});
    // The outer array is object 2, listed last. Both its three-byte references name object 1,
    // whose own reference names object 0, the integer 7.
    shared.top = 2;
    shared.offsetSize = 3;
    shared.refSize = 3;
    QString error;
    const auto value = readBinary(shared.bytes(), &error);
    ASSERT_TRUE(value) << error.toStdString();
    PropertyList one = PropertyList::array();
    one.append(PropertyList::integer(7));
    PropertyList expected = PropertyList::array();
    expected.append(one);
    expected.append(one);
    EXPECT_EQ(*value, expected);
}

TEST(BinaryPropertyListReader, DepthLimitIsExact)
{
    QString error;
    // The pair of depths pins the default limit: 128 nested arrays pass, one more is refused.
    EXPECT_TRUE(readBinary(nestedArrays(128), &error)) << error.toStdString();
    EXPECT_FALSE(readBinary(nestedArrays(129), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nesting deeper than 128"))) << error.toStdString();
}

TEST(BinaryPropertyListReader, ByteBudgetCountsSharedPayloadEachTime)
{
    // One 600-byte block referenced twice is 1200 bytes of payload.
    HandMade file({hex("a20101"), QByteArray::fromHex("4f110258") + QByteArray(600, 'x')});
    // The block's head 4f 11 0258 means data whose count follows as a two-byte integer, 600; a2 01
    // 01 refers to it twice.
    PropertyListLimits limits;
    limits.maxBytes = 1000;
    QString error;
    EXPECT_FALSE(readBinary(file.bytes(), &error, limits));
    EXPECT_TRUE(error.contains(QStringLiteral("more than 1000 bytes"))) << error.toStdString();
    // The budget is inclusive, and the array and the markers do not count towards it.
    limits.maxBytes = 1200;
    EXPECT_TRUE(readBinary(file.bytes(), &error, limits));
}

struct MalformedCase {
    const char *name;
    QByteArray bytes;
    const char *message;
};

// GoogleTest finds this by its name and argument type, and shows the case name in place of the raw
// bytes of the struct.
void PrintTo(const MalformedCase &c, std::ostream *out) { *out << c.name; }

QByteArray validInteger() { return HandMade({hex("1001")}).bytes(); }

// Positions count from the end because the trailer has a fixed size of 32 bytes: after six zero
// bytes, the offset size lies 26 from the end and the reference size 25.
QByteArray patched(QByteArray bytes, qsizetype fromEnd, const QByteArray &replacement)
{
    bytes.replace(bytes.size() - fromEnd, replacement.size(), replacement);
    return bytes;
}

std::vector<MalformedCase> malformedCases()
{
    std::vector<MalformedCase> cases;
    auto add = [&](const char *name, QByteArray bytes, const char *message) { cases.push_back({name, std::move(bytes), message}); };

    add("header_only", "bplist00", "too short");
    add("wrong_version", QByteArray("bplist01") + validInteger().mid(8), "version 00");
    // With the last byte gone, the final 32 bytes begin one place early, at the offset table, so
    // each trailer field is misread.
    add("truncated_trailer", validInteger().chopped(1), "trailer");
    add("truncated_in_the_middle", validInteger().left(20), "too short");
    add("offset_size_zero", patched(validInteger(), 26, hex("00")), "offset size 0");
    add("offset_size_nine", patched(validInteger(), 26, hex("09")), "offset size 9");
    add("reference_size_zero", patched(validInteger(), 25, hex("00")), "reference size 0");
    add("no_objects", HandMade({hex("1001")}).withCount(0).bytes(), "no objects");
    // The count is also too large for the offset table; the expected message shows that the object
    // budget is checked first.
    add("object_count_beyond_budget", HandMade({hex("1001")}).withCount(quint64(1) << 40).bytes(), "more than");
    add("object_count_beyond_offset_table", HandMade({hex("1001")}).withCount(3).bytes(), "offset table");
    add("top_object_out_of_range", HandMade({hex("1001")}).withTop(1).bytes(), "top object 1 of 1");
    add("offset_table_past_the_end", HandMade({hex("1001")}).withTable(1000).bytes(), "offset table");
    // Adding the one-byte table to this offset gives 0 in 64 bits, so a plain end-of-table
    // comparison would pass.
    add("offset_table_offset_wraps", HandMade({hex("1001")}).withTable(~quint64(0)).bytes(), "offset table");
    add("offset_table_in_the_header", HandMade({hex("1001")}).withTable(3).bytes(), "offset table");

    HandMade intoHeader({hex("1001")});
    intoHeader.offsetOf = [](quint64, quint64) { return quint64(2); };
    add("object_offset_in_the_header", intoHeader.bytes(), "outside the object area");
    HandMade intoTable({hex("1001")});
    // The object sits at 8 and is two bytes long, so offset 10 is the first byte of the table
    // itself.
    intoTable.offsetOf = [](quint64, quint64 offset) { return offset + 2; };
    add("object_offset_in_the_offset_table", intoTable.bytes(), "outside the object area");
    HandMade farAway({hex("1001")});
    // Eight-byte entries are needed to store the full value; a one-byte entry would keep only
    // 0xff.
    farAway.offsetSize = 8;
    farAway.offsetOf = [](quint64, quint64) { return ~quint64(0); };
    add("object_offset_huge", farAway.bytes(), "outside the object area");

    add("reference_out_of_range", HandMade({hex("a105"), hex("1001")}).bytes(), "reference 5 out of range");
    add("array_contains_itself", HandMade({hex("a100")}).bytes(), "object 0 contains itself");
    // d1 01 00 is one entry with object 1 as key, the string "a", and the dictionary itself as
    // value.
    add("dictionary_contains_itself", HandMade({hex("d10100"), hex("5161")}).bytes(), "object 0 contains itself");
    add("two_arrays_contain_each_other", HandMade({hex("a101"), hex("a100")}).bytes(), "contains itself");
    add("key_is_not_a_string", HandMade({hex("d10102"), hex("1001"), hex("1002")}).bytes(), "key (object 1) is not a string");
    // Refusing this early keeps a reader that recurses per level from using up its stack.
    add("deep_nesting", nestedArrays(5000), "nesting deeper than 128");

    // Each array names the next one twice, so 41 small objects would unfold into about 2^40
    // values. There is no cycle and the depth stays under 128, so only the limit on values stops
    // it.
    HandMade doubling;
    for (int i = 0; i < 40; ++i) {
        doubling.objects.push_back(hex("a2") + QByteArray(2, char(i + 1)));
    }
    doubling.objects.push_back(hex("1001"));
    add("shared_references_doubling_forty_times", doubling.bytes(), "more than 2097152 values");

    add("huge_array_count", HandMade({hex("af13" "3fffffffffffffff" "00")}).bytes(), "run past");
    // An entry needs two references, and twice this count no longer fits in a signed 64-bit
    // number. The count has to be refused without relying on that product.
    add("huge_dictionary_count", HandMade({hex("df13" "7fffffffffffffff" "00")}).bytes(), "run past");
    add("huge_data_count", HandMade({hex("4f13" "7fffffffffffffff")}).bytes(), "run past");
    add("huge_utf16_count", HandMade({hex("6f13" "7fffffffffffffff")}).bytes(), "run past");
    add("negative_count", HandMade({hex("4f13" "ffffffffffffffff")}).bytes(), "negative count");
    // The count object is a float, 10.5.
    add("count_is_not_an_integer", HandMade({hex("4f22" "41280000")}).bytes(), "count is not an integer");
    // 12 announces a four-byte integer, but only two bytes remain before the table.
    add("count_runs_into_the_offset_table", HandMade({hex("4f12" "0000")}).bytes(), "count runs past");
    add("data_runs_into_the_offset_table", HandMade({hex("43" "0102")}).bytes(), "run past");
    add("nul_in_utf16", HandMade({hex("63" "0041" "0000" "0042")}).bytes(), "NUL");
    add("nul_in_ascii", HandMade({hex("53" "410042")}).bytes(), "NUL");
    // A high surrogate must be followed by a low one; here an 'A' follows.
    add("lone_high_surrogate", HandMade({hex("62" "d800" "0041")}).bytes(), "lone surrogate");
    add("surrogates_in_the_wrong_order", HandMade({hex("62" "dc00" "d800")}).bytes(), "lone surrogate");
    add("odd_length_utf16", HandMade({hex("62" "0041" "00")}).bytes(), "run past");
    add("high_byte_in_ascii", HandMade({hex("51" "e9")}).bytes(), "byte 0xe9");
    // The low half of the marker is a power of two: 21 means two bytes, 22 four and 23 eight.
    add("real_of_two_bytes", HandMade({hex("21" "0000")}).bytes(), "real of unsupported size");
    add("truncated_double", HandMade({hex("23" "0000")}).bytes(), "real runs past");
    add("truncated_float", HandMade({hex("22" "00")}).bytes(), "real runs past");
    add("truncated_date", HandMade({hex("33" "00")}).bytes(), "date runs past");
    add("truncated_integer", HandMade({hex("12" "0001")}).bytes(), "integer runs past");
    add("integer_of_32_bytes", HandMade({hex("15") + QByteArray(32, '\0')}).bytes(), "integer of unsupported size");
    add("integer_beyond_64_bits", HandMade({hex("14" "0000000000000001" "0000000000000000")}).bytes(), "does not fit in 64 bits");
    // The value 2^64 - 1 fits an unsigned number but not the signed 64-bit integer of a
    // PropertyList.
    add("unsigned_64_bit_maximum", HandMade({hex("14" "0000000000000000" "ffffffffffffffff")}).bytes(), "does not fit in 64 bits");
    // From here each file holds one object with a marker the reader does not take, and the message
    // must quote that byte.
    add("null_object", HandMade({hex("00")}).bytes(), "unsupported object type (marker 0x00)");
    add("fill_byte", HandMade({hex("0f")}).bytes(), "marker 0x0f");
    add("uid", HandMade({hex("8001")}).bytes(), "marker 0x80");
    add("set", HandMade({hex("c0")}).bytes(), "marker 0xc0");
    add("unknown_marker", HandMade({hex("70")}).bytes(), "marker 0x70");
    return cases;
}

class BinaryMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(BinaryMalformed, IsRefusedWithAClearMessage)
{
    QElapsedTimer timer;
    timer.start();
    QString error;
    const auto value = readBinary(GetParam().bytes, &error);
    // The streamed part is evaluated only when the expectation fails, which is when a value exists
    // to describe.
    EXPECT_FALSE(value) << describePropertyList(*value);
    EXPECT_TRUE(error.startsWith(QStringLiteral("binary property list: "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().message))) << error.toStdString();
    // The same through the format-choosing reader.
    EXPECT_FALSE(PropertyListReader::read(GetParam().bytes));
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BinaryMalformed, ::testing::ValuesIn(malformedCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PropertyListReader, ChoosesTheFormatByContent)
{
    EXPECT_EQ(PropertyListReader::detectFormat("bplist00"), PropertyListReader::Format::Binary);
    // A UTF-8 byte order mark and white space before the markup do not prevent recognition as XML.
    EXPECT_EQ(PropertyListReader::detectFormat("\xEF\xBB\xBF \n<?xml"), PropertyListReader::Format::Xml);
    EXPECT_EQ(PropertyListReader::detectFormat("<plist>"), PropertyListReader::Format::Xml);
    // FF FE is the byte order mark of little-endian UTF-16, so XML is recognised in that encoding
    // as well.
    EXPECT_EQ(PropertyListReader::detectFormat("\xFF\xFE<\0"), PropertyListReader::Format::Xml);
    EXPECT_EQ(PropertyListReader::detectFormat("{ a = b; }"), PropertyListReader::Format::Unknown);
    EXPECT_EQ(PropertyListReader::detectFormat(""), PropertyListReader::Format::Unknown);

    QString error;
    EXPECT_FALSE(PropertyListReader::read("{ a = b; }", {}, &error));
    EXPECT_EQ(error, QStringLiteral("not a property list: neither the binary nor the XML format"));
    EXPECT_FALSE(PropertyListReader::read(QByteArray(), {}, &error));
    EXPECT_EQ(*PropertyListReader::read(validInteger()), PropertyList::integer(1));
    EXPECT_EQ(*PropertyListReader::read("<plist><integer>1</integer></plist>"), PropertyList::integer(1));
}

} // namespace
