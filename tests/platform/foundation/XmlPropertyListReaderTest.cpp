// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/XmlPropertyListReader.h"

#include "PropertyListPrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Feeds XML property list text to XmlPropertyListReader and checks either the tree that comes back
// or the message that explains a refusal. plist() wraps a fragment in the XML declaration, DOCTYPE
// and root element of a complete file, while several tests pass a bare element to show that the
// wrapper is optional. Every read goes through readXml(), which applies the default limits unless
// a test tightens them. Accepted input is compared with values built by hand; most refused input
// runs through one parameterised test, whose table pairs each text with a fragment of its message.
QByteArray plist(const char *body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n")
           + body + "\n</plist>\n";
}

// Swaps the last two arguments of the reader's own call, so that a test can ask for the error text
// and keep the default limits.
std::optional<PropertyList> readXml(const QByteArray &bytes, QString *error = nullptr, const PropertyListLimits &limits = {})
{
    return XmlPropertyListReader::read(bytes, limits, error);
}

TEST(XmlPropertyListReader, ReadsEveryKind)
{
    // The tabs and newlines between the elements are text to an XML parser, so the reader has to
    // pass over white space there, although other stray text in a dictionary is refused further
    // down. The string value mixes character references, named entities and a CDATA section, which
    // must join into one value.
    const QByteArray text = plist(R"(<dict>
	<key>nDimension</key>
	<integer>40</integer>
	<key>negative</key>
	<integer>-9223372036854775808</integer>
	<key>hex</key>
	<integer>0x1F</integer>
	<key>real</key>
	<real>10.5</real>
	<key>exponent</key>
	<real>-1.25e-3</real>
	<key>text</key>
	<string>Gr&#xfc;&#223;e &amp; &lt;tags&gt; &#x1F600;<![CDATA[ <raw> ]]></string>
	<key>empty</key>
	<string/>
	<key>data</key>
	<data>
	AAECAwQF
	Bgc=
	</data>
	<key>yes</key>
	<true/>
	<key>no</key>
	<false/>
	<key>when</key>
	<date>2024-05-17T12:30:45Z</date>
	<key>list</key>
	<array>
		<integer>1</integer>
		<array/>
		<dict/>
	</array>
</dict>)");
    QString error;
    const auto value = readXml(text, &error);
    ASSERT_TRUE(value) << error.toStdString();

    PropertyList list = PropertyList::array();
    list.append(PropertyList::integer(1));
    list.append(PropertyList::array());
    list.append(PropertyList::dictionary());
    // Filled without a call to dictionary(), so a default PropertyList has to accept keys.
    PropertyList expected;
    expected.insert(QStringLiteral("nDimension"), PropertyList::integer(40));
    // The lowest 64-bit value has no positive counterpart: a parser that read the digits first and
    // negated them afterwards would overflow here.
    expected.insert(QStringLiteral("negative"), PropertyList::integer(std::numeric_limits<qint64>::min()));
    expected.insert(QStringLiteral("hex"), PropertyList::integer(31));
    expected.insert(QStringLiteral("real"), PropertyList::real(10.5));
    expected.insert(QStringLiteral("exponent"), PropertyList::real(-1.25e-3));
    // Decimal 223 is hexadecimal DF, the second escaped letter. The spaces inside the CDATA
    // section belong to the value, and its angle brackets are text, not an element.
    expected.insert(QStringLiteral("text"), PropertyList::string(QStringLiteral("Gr\u00fc\u00dfe & <tags> \U0001F600 <raw> ")));
    expected.insert(QStringLiteral("empty"), PropertyList::string(QString()));
    // The base64 text is broken over two indented lines: AAECAwQF holds the bytes 0 to 5 and Bgc=
    // holds 6 and 7, so the white space between them must not end or spoil the data.
    expected.insert(QStringLiteral("data"), PropertyList::data(QByteArray::fromHex("0001020304050607")));
    expected.insert(QStringLiteral("yes"), PropertyList::boolean(true));
    expected.insert(QStringLiteral("no"), PropertyList::boolean(false));
    expected.insert(QStringLiteral("when"), PropertyList::date(QDateTime(QDate(2024, 5, 17), QTime(12, 30, 45), Qt::UTC)));
    expected.insert(QStringLiteral("list"), list);
    EXPECT_EQ(*value, expected);
}

TEST(XmlPropertyListReader, ReadsSpecialRealsAndABareValue)
{
    const auto value = readXml("<array><real>nan</real><real>inf</real><real>-infinity</real><real>+2</real></array>");
    ASSERT_TRUE(value);
    // NaN is unequal to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(*value->at(0)->toReal()));
    EXPECT_EQ(*value->at(1)->toReal(), INFINITY);
    EXPECT_EQ(*value->at(2)->toReal(), -INFINITY);
    EXPECT_EQ(*value->at(3)->toReal(), 2.0);
    EXPECT_EQ(*readXml("<string>x</string>"), PropertyList::string(QStringLiteral("x")));
}

TEST(XmlPropertyListReader, DepthLimitIsExact)
{
    auto nested = [](int depth) {
        return QByteArray("<plist>") + QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) + "</plist>";
    };
    QString error;
    // The plist element takes up no level: 128 arrays inside it are still accepted, and one more
    // is refused.
    EXPECT_TRUE(readXml(nested(128), &error)) << error.toStdString();
    EXPECT_FALSE(readXml(nested(129), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nesting deeper than 128"))) << error.toStdString();
}

TEST(XmlPropertyListReader, NodeAndByteBudgets)
{
    PropertyListLimits limits;
    limits.maxNodes = 10;
    QString error;
    // The array counts as a value itself: 1 + 9 uses the budget of 10 exactly, while 1 + 10 goes
    // over it.
    EXPECT_TRUE(readXml(QByteArray("<array>") + QByteArray("<true/>").repeated(9) + "</array>", &error, limits));
    EXPECT_FALSE(readXml(QByteArray("<array>") + QByteArray("<true/>").repeated(10) + "</array>", &error, limits));
    EXPECT_TRUE(error.contains(QStringLiteral("more than 10 values"))) << error.toStdString();

    limits = PropertyListLimits();
    limits.maxBytes = 100;
    // The 200 characters stand for 150 bytes, so the limit of 100 is passed whether the text or
    // the decoded data is counted.
    EXPECT_FALSE(readXml(QByteArray("<data>") + QByteArray(200, 'A') + "</data>", &error, limits));
    EXPECT_TRUE(error.contains(QStringLiteral("more than 100 bytes"))) << error.toStdString();
    // This whole document is only 77 bytes long and is still refused under a limit of 100, so the
    // budget is not a count of input bytes. As 16-bit QString units the 60 letters take 120.
    EXPECT_FALSE(readXml(QByteArray("<string>") + QByteArray(60, 'A') + "</string>", &error, limits));
}

// One document that must be refused. The name ends up in the test's name, so it has to be unique
// and made of letters, digits and underscores; the message is a fragment to look for, not the full
// text.
struct MalformedXml {
    const char *name;
    QByteArray text;
    const char *message;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// MalformedXml. Without it a failing case would be printed as raw bytes.
void PrintTo(const MalformedXml &c, std::ostream *out) { *out << c.name; }

class XmlMalformed : public ::testing::TestWithParam<MalformedXml> {};

TEST_P(XmlMalformed, IsRefusedWithAClearMessage)
{
    QString error;
    const auto value = readXml(GetParam().text, &error);
    // The streamed part is evaluated only when the expectation fails, which is just when the
    // optional holds a value to describe.
    EXPECT_FALSE(value) << describePropertyList(*value);
    EXPECT_TRUE(error.startsWith(QStringLiteral("XML property list: "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().message), Qt::CaseInsensitive)) << error.toStdString();
}

// In the truncated case chopped(12) removes the 10 characters of the closing plist line with its
// newlines and 2 more, so the text stops inside the closing integer tag. The two cases about 64
// bits lie one step outside either end of the signed range. The arrays of deep_nesting are never
// closed, so the depth has to be checked while reading: a reader that looked at it afterwards
// would report a premature end instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlMalformed,
    ::testing::Values(
        MalformedXml{"empty", "", "premature end of document"},
        MalformedXml{"plist_without_value", plist(""), "no value"},
        MalformedXml{"not_well_formed", "<plist><dict></plist>", ""},
        MalformedXml{"truncated", plist("<dict><key>a</key><integer>1</integer>").chopped(12), ""},
        MalformedXml{"entity_declaration",
                     "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">]><plist><string>&a;</string></plist>",
                     "entity declarations are not allowed"},
        MalformedXml{"undeclared_entity", "<plist><string>&nope;</string></plist>", ""},
        MalformedXml{"unknown_element", "<plist><float>1</float></plist>", "unknown element <float>"},
        MalformedXml{"value_without_key", "<dict><integer>1</integer></dict>", "without a <key>"},
        MalformedXml{"key_without_value", "<dict><key>a</key></dict>", "<key>a</key> without a value"},
        MalformedXml{"two_keys", "<dict><key>a</key><key>b</key><true/></dict>", "without a value"},
        MalformedXml{"key_in_array", "<array><key>a</key></array>", "outside a dictionary"},
        MalformedXml{"two_top_level_values", "<plist><true/><false/></plist>", "more than one top-level value"},
        MalformedXml{"nested_plist", "<plist><array><plist/></array></plist>", "unexpected <plist>"},
        MalformedXml{"text_in_a_dictionary", "<dict>stray<key>a</key><true/></dict>", "text outside a value"},
        MalformedXml{"element_in_a_string", "<string>a<b/>c</string>", ""},
        MalformedXml{"integer_with_letters", "<integer>12x</integer>", "<integer> holds \"12x\""},
        MalformedXml{"integer_empty", "<integer></integer>", "<integer> holds"},
        MalformedXml{"integer_beyond_64_bits", "<integer>9223372036854775808</integer>", "<integer> holds"},
        MalformedXml{"integer_below_64_bits", "<integer>-9223372036854775809</integer>", "<integer> holds"},
        MalformedXml{"real_with_letters", "<real>1.5x</real>", "<real> holds"},
        MalformedXml{"real_overflow", "<real>1e999</real>", "<real> holds"},
        MalformedXml{"real_empty", "<real/>", "<real> holds"},
        MalformedXml{"true_with_text", "<true>yes</true>", "<true> holds"},
        MalformedXml{"data_not_base64", "<data>@@@@</data>", "not base64"},
        MalformedXml{"date_without_zone", "<date>2024-05-17T12:30:45</date>", "<date> holds"},
        MalformedXml{"date_nonsense", "<date>yesterday</date>", "<date> holds"},
        MalformedXml{"nul_character_reference", "<string>a&#0;b</string>", ""},
        MalformedXml{"surrogate_character_reference", "<string>&#xD800;</string>", ""},
        MalformedXml{"deep_nesting", QByteArray("<array>").repeated(100000), "nesting deeper than 128"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
