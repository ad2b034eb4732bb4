// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/PropertyList.h"

#include "PropertyListPrinter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Pins down how a PropertyList value behaves: containers, conversions between scalar kinds, dates
// and equality. Containers keep their order, act as independent values when copied, and answer an
// operation of the wrong kind with false or null. Numeric conversions return an optional that is
// empty when the value is no number or does not fit. Equality is stricter than arithmetic
// comparison, and the other tests lean on that when they compare whole lists. Each test builds its
// own values, so none depends on another having run.
TEST(PropertyList, DictionaryKeepsInsertionOrderAndReplacesInPlace)
{
    PropertyList dict;
    ASSERT_TRUE(dict.isDictionary());
    dict.insert(QStringLiteral("zeta"), PropertyList::integer(1));
    dict.insert(QStringLiteral("alpha"), PropertyList::integer(2));
    dict.insert(QStringLiteral("mid"), PropertyList::integer(3));
    dict.insert(QStringLiteral("zeta"), PropertyList::string(QStringLiteral("again")));

    EXPECT_EQ(dict.keyList(), (QStringList{"zeta", "alpha", "mid"}));
    ASSERT_NE(dict.value(QStringLiteral("zeta")), nullptr);
    EXPECT_EQ(dict.value(QStringLiteral("zeta"))->toString(), QStringLiteral("again"));
    EXPECT_EQ(dict.value(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(dict.count(), 3);
}

TEST(PropertyList, LargeDictionaryLooksUpEveryKey)
{
    // Past a handful of entries lookups go through an index; it must agree with the order.
    PropertyList dict;
    for (int i = 0; i < 100; ++i) {
        dict.insert(QString::number(i), PropertyList::integer(i));
    }
    // Replacing a key once the dictionary is large must change neither the count nor the position,
    // and a lookup must find the new value.
    dict.insert(QStringLiteral("50"), PropertyList::integer(-50));
    ASSERT_EQ(dict.count(), 100);
    for (int i = 0; i < 100; ++i) {
        const PropertyList *v = dict.value(QString::number(i));
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(*v->toInteger(), i == 50 ? -50 : i);
        // The position in keys() is checked beside the lookup, so an index that drifts from the
        // insertion order shows up here.
        EXPECT_EQ(dict.keys()[size_t(i)], QString::number(i));
    }
}

TEST(PropertyList, ContainersAreCopiedOnChange)
{
    PropertyList array = PropertyList::array();
    array.append(PropertyList::integer(1));
    PropertyList copy = array;
    // The change has to separate copy from array first; shared storage would make array grow too.
    copy.append(PropertyList::integer(2));
    EXPECT_EQ(array.count(), 1);
    EXPECT_EQ(copy.count(), 2);

    PropertyList dict;
    dict.insert(QStringLiteral("a"), array);
    PropertyList other = dict;
    // The same rule one level down: replacing an entry in other must leave the array held by dict
    // in place.
    other.insert(QStringLiteral("a"), PropertyList::boolean(true));
    EXPECT_TRUE(dict.value(QStringLiteral("a"))->isArray());
    EXPECT_TRUE(other.value(QStringLiteral("a"))->isBoolean());
}

TEST(PropertyList, ContainerOperationsOnTheWrongKindChangeNothing)
{
    PropertyList number = PropertyList::integer(7);
    EXPECT_FALSE(number.insert(QStringLiteral("a"), PropertyList::integer(1)));
    EXPECT_FALSE(number.append(PropertyList::integer(1)));
    EXPECT_EQ(number.count(), 0);
    EXPECT_EQ(number.value(QStringLiteral("a")), nullptr);
    EXPECT_EQ(number.at(0), nullptr);
    EXPECT_EQ(number, PropertyList::integer(7));

    PropertyList dict;
    // A default-constructed list is a dictionary, so it refuses append and has no positions.
    EXPECT_FALSE(dict.append(PropertyList::integer(1)));
    EXPECT_EQ(dict.at(0), nullptr);
    PropertyList array = PropertyList::array();
    array.append(PropertyList::integer(1));
    EXPECT_EQ(array.at(1), nullptr);
    // Negative positions are out of range and do not count from the end.
    EXPECT_EQ(array.at(-1), nullptr);
    // A key is not taken as a position, even when its text is a number.
    EXPECT_EQ(array.value(QStringLiteral("0")), nullptr);
}

// One conversion and its expected result, with nullopt for a refusal. The name becomes part of the
// test name, so it may hold only letters, digits and underscores and must be unique in the suite.
struct IntegerCase {
    const char *name;
    PropertyList value;
    std::optional<qint64> expected;
};

class ToInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ToInteger, ConvertsNumbersAndRefusesTheRest)
{
    // The optionals are compared whole, so a refusal where a number is expected fails cleanly
    // instead of dereferencing nothing.
    EXPECT_EQ(GetParam().value.toInteger(), GetParam().expected);
}

// The edges follow from the spacing of doubles. Below 2^63 they lie 1024 apart, so the largest
// that fits is 2^63 - 1024, or 0x7FFFFFFFFFFFFC00. The value -2^63 is exactly the smallest qint64
// and fits, while the next double down is 2048 lower and does not. The largest qint64 itself
// rounds to 2^63 as a double, so an upper check has to be "less than 2^63".
INSTANTIATE_TEST_SUITE_P(
    Cases, ToInteger,
    ::testing::Values(
        IntegerCase{"integer", PropertyList::integer(-42), -42},
        IntegerCase{"positive_real_truncates", PropertyList::real(57.9), 57},
        IntegerCase{"negative_real_truncates_toward_zero", PropertyList::real(-2.7), -2},
        IntegerCase{"float32", PropertyList::float32(40.5f), 40},
        IntegerCase{"minus_zero", PropertyList::real(-0.0), 0},
        IntegerCase{"smallest_64_bit", PropertyList::real(-0x1p63), std::numeric_limits<qint64>::min()},
        IntegerCase{"largest_real_below_2_63", PropertyList::real(0x1.fffffffffffffp62), qint64(0x7FFFFFFFFFFFFC00)},
        IntegerCase{"2_63_out_of_range", PropertyList::real(0x1p63), std::nullopt},
        IntegerCase{"below_range", PropertyList::real(-0x1.0000000000001p63), std::nullopt},
        IntegerCase{"nan", PropertyList::real(std::nan("")), std::nullopt},
        IntegerCase{"infinity", PropertyList::real(INFINITY), std::nullopt},
        IntegerCase{"minus_infinity", PropertyList::real(-INFINITY), std::nullopt},
        IntegerCase{"boolean_is_no_number", PropertyList::boolean(true), std::nullopt},
        IntegerCase{"string_is_no_number", PropertyList::string(QStringLiteral("40")), std::nullopt},
        IntegerCase{"date_is_no_number", PropertyList::dateFromReferenceSeconds(1.0), std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PropertyList, ToFloatRoundsToNearestAndOverflowsToInfinity)
{
    // Comparing the bits demands exactly the float nearest to 0.1, not merely one close to it.
    EXPECT_EQ(std::bit_cast<quint32>(*PropertyList::real(0.1).toFloat()), std::bit_cast<quint32>(0.1f));
    // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218. The tie goes to the
    // even mantissa, which is the lower one.
    EXPECT_EQ(*PropertyList::integer(16777217).toFloat(), 16777216.0f);
    EXPECT_EQ(*PropertyList::float32(10.5f).toFloat(), 10.5f);
    // Just below FLT_MAX + half an ulp still rounds to FLT_MAX; from there on it is infinite.
    EXPECT_EQ(*PropertyList::real(0x1.fffffefffffffp+127).toFloat(), std::numeric_limits<float>::max());
    // This is exactly FLT_MAX plus half an ulp, a tie that rounds to even and so up to infinity.
    EXPECT_EQ(*PropertyList::real(0x1.ffffffp+127).toFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(*PropertyList::real(-1e300).toFloat(), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(*PropertyList::real(std::nan("")).toFloat()));
    EXPECT_FALSE(PropertyList::boolean(false).toFloat());
    EXPECT_FALSE(PropertyList::data("1").toFloat());
}

TEST(PropertyList, ToRealAndScalarAccessors)
{
    EXPECT_EQ(*PropertyList::integer(-3).toReal(), -3.0);
    EXPECT_FALSE(PropertyList::string(QStringLiteral("x")).toReal());
    EXPECT_TRUE(PropertyList::boolean(true).toBool());
    // No truthiness: an integer 1 is not a boolean, and toBool() gives false for it.
    EXPECT_FALSE(PropertyList::integer(1).toBool());
    // Plain accessors have no optional to signal a wrong kind, so they return a null string or
    // empty data.
    EXPECT_TRUE(PropertyList::integer(1).toString().isNull());
    EXPECT_TRUE(PropertyList::string(QStringLiteral("x")).toData().isEmpty());
    EXPECT_TRUE(PropertyList::float32(1.0f).isFloat32());
    EXPECT_FALSE(PropertyList::real(1.0).isFloat32());
    EXPECT_FALSE(PropertyList::integer(1).isFloat32());
}

TEST(PropertyList, DatesUseThe2001Epoch)
{
    const QDateTime when(QDate(2024, 5, 17), QTime(12, 30, 45, 250), Qt::UTC);
    const PropertyList date = PropertyList::date(when);
    // From 2001-01-01 to 2024-05-17 are 8537 days, or 737596800 seconds. 12:30:45 adds 45045, and
    // the 250 milliseconds add 0.25.
    EXPECT_EQ(*date.toReferenceSeconds(), 737641845.25);
    EXPECT_EQ(date.toDateTime(), when);
    EXPECT_EQ(PropertyList::dateFromReferenceSeconds(0).toDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // Neither NaN nor a number of seconds this large has a calendar date, so the result is an
    // invalid QDateTime.
    EXPECT_FALSE(PropertyList::dateFromReferenceSeconds(std::nan("")).toDateTime().isValid());
    EXPECT_FALSE(PropertyList::dateFromReferenceSeconds(1e300).toDateTime().isValid());
}

TEST(PropertyList, EqualityIsExact)
{
    // The usual == on doubles would give the opposite answer in this line and in the next.
    EXPECT_NE(PropertyList::real(0.0), PropertyList::real(-0.0));
    EXPECT_EQ(PropertyList::real(std::nan("")), PropertyList::real(std::nan("")));
    // The stored width counts even where the number is the same.
    EXPECT_NE(PropertyList::real(10.5), PropertyList::float32(10.5f));
    EXPECT_NE(PropertyList::integer(1), PropertyList::real(1.0));
    EXPECT_NE(PropertyList::integer(1), PropertyList::boolean(true));
    EXPECT_NE(PropertyList::dictionary(), PropertyList::array());

    PropertyList ab;
    ab.insert(QStringLiteral("a"), PropertyList::integer(1));
    ab.insert(QStringLiteral("b"), PropertyList::integer(2));
    PropertyList ba;
    ba.insert(QStringLiteral("b"), PropertyList::integer(2));
    ba.insert(QStringLiteral("a"), PropertyList::integer(1));
    // Order is part of the value: the same entries inserted the other way round make a different
    // dictionary.
    EXPECT_NE(ab, ba);
    PropertyList ab2;
    ab2.insert(QStringLiteral("a"), PropertyList::integer(1));
    ab2.insert(QStringLiteral("b"), PropertyList::integer(2));
    EXPECT_EQ(ab, ab2);
}

} // namespace
