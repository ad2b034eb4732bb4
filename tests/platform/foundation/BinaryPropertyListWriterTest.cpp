// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/BinaryPropertyListWriter.h"

#include "PropertyListPrinter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The file for a single object of the given bytes: header, object, one-byte offset table and
// the trailer (offset size 1, reference size 1, one object, top 0, table at 8 + object size).
QByteArray singleObjectFile(const QByteArray &object)
{
    // The eight-byte header puts the object at position 8, which is the single entry the offset
    // table gets on the next line.
    QByteArray file = QByteArray("bplist00") + object;
    file.append(char(8));
    // The trailer is 32 bytes: six zeros, the two size bytes, then three big-endian 64-bit
    // numbers.
    file.append(QByteArray(6, '\0'));
    file.append(char(1));
    file.append(char(1));
    file.append(QByteArray::fromHex("0000000000000001" "0000000000000000"));
    QByteArray tableOffset(8, '\0');
    // Setting just the last byte of the big-endian number limits objects to 247 bytes, as 8 + 247
    // = 255. The longest case here has 18 bytes, which gives 26.
    tableOffset[7] = char(8 + object.size());
    file.append(tableOffset);
    return file;
}

// The name becomes part of the test's name, so it must be unique and hold nothing but letters,
// digits and underscores.
struct GoldenCase {
    const char *name;
    PropertyList value;
    const char *objectHex;
};

class WriterGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(WriterGolden, WritesTheSingleObjectFile)
{
    const auto bytes = BinaryPropertyListWriter::write(GetParam().value);
    ASSERT_TRUE(bytes);
    // Both sides are compared as hex text, so that a failure prints readable digits instead of raw
    // bytes.
    EXPECT_EQ(bytes->toHex().toStdString(), singleObjectFile(QByteArray::fromHex(GetParam().objectHex)).toHex().toStdString());
}

// The low half of an integer's marker is the power of two of its byte count: 255 fits one byte (10
// ff), 256 needs two (11 0100), and -1 takes eight (13). In strings and data it is the length
// itself up to 14. The value f says that an integer object with the length follows, so fifteen
// characters start with 5f 10 0f.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriterGolden,
    ::testing::Values(
        GoldenCase{"zero", PropertyList::integer(0), "1000"},
        GoldenCase{"one_byte", PropertyList::integer(255), "10ff"},
        GoldenCase{"two_bytes", PropertyList::integer(256), "110100"},
        GoldenCase{"four_bytes", PropertyList::integer(65536), "1200010000"},
        GoldenCase{"eight_bytes", PropertyList::integer(qint64(1) << 32), "130000000100000000"},
        GoldenCase{"negative", PropertyList::integer(-1), "13ffffffffffffffff"},
        GoldenCase{"float32", PropertyList::float32(10.5f), "2241280000"},
        GoldenCase{"double", PropertyList::real(10.5), "234025000000000000"},
        GoldenCase{"date", PropertyList::dateFromReferenceSeconds(1.0), "333ff0000000000000"},
        GoldenCase{"true", PropertyList::boolean(true), "09"},
        GoldenCase{"false", PropertyList::boolean(false), "08"},
        GoldenCase{"ascii", PropertyList::string(QStringLiteral("ab")), "526162"},
        GoldenCase{"utf16", PropertyList::string(QStringLiteral("\u00e9\u2713")), "6200e92713"},
        GoldenCase{"astral_is_two_units", PropertyList::string(QStringLiteral("\U0001F600")), "62d83dde00"},
        GoldenCase{"fifteen_chars_need_a_count_object", PropertyList::string(QStringLiteral("abcdefghijklmno")),
                   "5f100f6162636465666768696a6b6c6d6e6f"},
        GoldenCase{"data", PropertyList::data(QByteArray::fromHex("010203")), "43010203"},
        GoldenCase{"empty_array", PropertyList::array(), "a0"},
        GoldenCase{"empty_dictionary", PropertyList::dictionary(), "d0"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BinaryPropertyListWriter, DictionaryWritesKeysBeforeValuesAndSharesEqualScalars)
{
    // The keys are inserted out of alphabetical order on purpose: the expected bytes keep
    // insertion order. After d3 come the key references 01 02 03, then the values 04 01 04. The
    // dictionary takes 7 bytes from position 8, so the next object starts at 0f and the offset
    // table at 17 hex.
    PropertyList dict;
    dict.insert(QStringLiteral("b"), PropertyList::integer(1));
    dict.insert(QStringLiteral("a"), PropertyList::string(QStringLiteral("b")));
    dict.insert(QStringLiteral("c"), PropertyList::integer(1));
    const auto bytes = BinaryPropertyListWriter::write(dict);
    ASSERT_TRUE(bytes);
    // Objects: 0 dict, 1 "b", 2 "a", 3 "c", 4 the integer 1; the value "b" reuses object 1.
    const QByteArray expected = QByteArray::fromHex("62706c6973743030"
                                                    "d3010203040104"
                                                    "5162" "5161" "5163" "1001"
                                                    "080f111315"
                                                    "000000000000" "01" "01"
                                                    "0000000000000005" "0000000000000000" "0000000000000017");
    EXPECT_EQ(bytes->toHex().toStdString(), expected.toHex().toStdString());
}

TEST(BinaryPropertyListWriter, FloatAndDoubleOfTheSameValueStayApart)
{
    // The four values are numerically equal but differ in type. Sharing them by number alone would
    // merge objects and change types on reading, so each must get its own reference, 01 to 04.
    PropertyList array = PropertyList::array();
    array.append(PropertyList::float32(1.0f));
    array.append(PropertyList::real(1.0));
    array.append(PropertyList::integer(1));
    array.append(PropertyList::boolean(true));
    const auto bytes = BinaryPropertyListWriter::write(array);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->startsWith(QByteArray::fromHex("62706c6973743030" "a401020304" "223f800000" "233ff0000000000000" "1001" "09")));
}

TEST(BinaryPropertyListWriter, ReferencesGrowToTwoBytesAt256Objects)
{
    PropertyList array = PropertyList::array();
    // The integers must all differ, because equal scalars share one object and the count would
    // then stay below the limit. The array itself is object 0.
    for (int i = 0; i < 254; ++i) {
        array.append(PropertyList::integer(i));
    }
    auto bytes = BinaryPropertyListWriter::write(array); // 255 objects
    ASSERT_TRUE(bytes);
    // The reference size is the trailer's eighth byte, 25 from the end.
    EXPECT_EQ(quint8(bytes->at(bytes->size() - 25)), 1);

    array.append(PropertyList::integer(254)); // 256 objects
    bytes = BinaryPropertyListWriter::write(array);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(quint8(bytes->at(bytes->size() - 25)), 2);
    // 255 elements no longer fit the marker, so the count follows as 10 ff, and the references
    // after it are two bytes wide.
    EXPECT_TRUE(bytes->startsWith(QByteArray::fromHex("62706c6973743030" "af10ff" "0001" "0002")));
}

TEST(BinaryPropertyListWriter, OffsetsGrowWithTheFile)
{
    // The offset size fits the start of the offset table, the largest position written.
    const auto small = BinaryPropertyListWriter::write(PropertyList::data(QByteArray(200, 'x')));
    // With 200 bytes the table starts at 8 + 3 + 200 = 211, which fits one byte. With 300 it
    // starts at 8 + 4 + 300 = 312 and needs two. With 70000 it starts at 70014, past 65535, and
    // the size goes straight to four.
    const auto medium = BinaryPropertyListWriter::write(PropertyList::data(QByteArray(300, 'x')));
    const auto large = BinaryPropertyListWriter::write(PropertyList::data(QByteArray(70000, 'x')));
    ASSERT_TRUE(small && medium && large);
    EXPECT_EQ(quint8(small->at(small->size() - 26)), 1);
    EXPECT_EQ(quint8(medium->at(medium->size() - 26)), 2);
    EXPECT_EQ(quint8(large->at(large->size() - 26)), 4);
    // 70000 bytes: count written as a four-byte integer object.
    EXPECT_TRUE(large->startsWith(QByteArray::fromHex("62706c6973743030" "4f1200011170")));
}

TEST(BinaryPropertyListWriter, RefusesTextThatNoReaderTakesBack)
{
    QString error;
    PropertyList dict;
    // The explicit length keeps the NUL inside the key; without it the conversion would stop after
    // "a".
    dict.insert(QString::fromUtf16(u"a\0b", 3), PropertyList::integer(1));
    EXPECT_FALSE(BinaryPropertyListWriter::write(dict, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("NUL"))) << error.toStdString();

    // Cleared so that the next check cannot be met by the message of the previous refusal.
    error.clear();
    EXPECT_FALSE(BinaryPropertyListWriter::write(PropertyList::string(QString(QChar(0xD800))), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("surrogate"))) << error.toStdString();
    // A low surrogate with no high one before it is refused too, here without asking for the
    // reason.
    EXPECT_FALSE(BinaryPropertyListWriter::write(PropertyList::string(QString(QChar(0xDC00)) + u'a')));
}

} // namespace
