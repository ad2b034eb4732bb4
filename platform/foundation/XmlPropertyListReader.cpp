// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/XmlPropertyListReader.h"

#include "platform/foundation/PropertyListBudget.h"

#include <QXmlStreamReader>

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Builds a PropertyList tree from XML in one pass, without recursion. The entry point read() runs
// a Parser, whose loop pulls tokens: the start tag of a container pushes a frame on a stack, its
// end tag pops the frame and attaches the finished value to the frame below, and a scalar element
// is read whole and attached at once. A value attached while the stack is empty becomes the root.
// Nodes, bytes and depth are charged to a budget before a value joins the tree. The first failure
// fills a shared error string, which ends the loop.
std::optional<qint64> parseInteger(QStringView text)
{
    QByteArray ascii = text.trimmed().toLatin1();
    bool negative = false;
    qsizetype start = 0;
    if (!ascii.isEmpty() && (ascii[0] == '+' || ascii[0] == '-')) {
        negative = ascii[0] == '-';
        start = 1;
    }
    int base = 10;
    // A lone "0x" has no digit after the prefix, so it stays decimal and is refused at the x;
    // "-0x10" gives -16.
    if (ascii.size() - start > 2 && ascii[start] == '0' && (ascii[start + 1] == 'x' || ascii[start + 1] == 'X')) {
        base = 16;
        start += 2;
    }
    const char *begin = ascii.constData() + start;
    const char *end = ascii.constData() + ascii.size();
    if (begin == end) {
        return std::nullopt;
    }
    // Reading the digits as unsigned refuses a second sign, as in "+-5", and leaves room for 2^63,
    // the magnitude of the lowest qint64.
    quint64 magnitude = 0;
    const auto [next, status] = std::from_chars(begin, end, magnitude, base);
    // Overflow of 64 bits shows in status; trailing characters leave next short of end, as the a
    // in "12a" does.
    if (status != std::errc() || next != end) {
        return std::nullopt;
    }
    if (negative) {
        if (magnitude > quint64(1) << 63) {
            return std::nullopt;
        }
        // For -9223372036854775808 the magnitude is 2^63. The unsigned subtraction wraps to its
        // bit pattern, where negating a qint64 would overflow.
        return qint64(0 - magnitude);
    }
    if (magnitude > quint64(std::numeric_limits<qint64>::max())) {
        return std::nullopt;
    }
    return qint64(magnitude);
}

// Matches the special names first, in either case, then leaves the number to std::from_chars,
// which takes a point as the decimal separator whatever the locale.
std::optional<double> parseReal(QStringView text)
{
    const QString lower = text.trimmed().toString().toLower();
    if (lower == u"nan") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (lower == u"inf" || lower == u"+inf" || lower == u"infinity" || lower == u"+infinity") {
        return std::numeric_limits<double>::infinity();
    }
    if (lower == u"-inf" || lower == u"-infinity") {
        return -std::numeric_limits<double>::infinity();
    }
    QByteArray ascii = lower.toLatin1();
    const char *begin = ascii.constData();
    const char *end = begin + ascii.size();
    // std::from_chars accepts a leading minus but no plus.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    double value = 0.0;
    const auto [next, status] = std::from_chars(begin, end, value);
    if (begin == end || status != std::errc() || next != end || std::isnan(value) || std::isinf(value)) {
        // Names of the special values were handled above; "1e999" and the like are not reals.
        return std::nullopt;
    }
    return value;
}

// Serves a single document: the stack, root and error are not reset, so each read needs a new
// Parser.
class Parser {
public:
    Parser(const QByteArray &bytes, const PropertyListLimits &limits)
        : mXml(bytes)
        , mBudget(limits)
    {
    }

    // An error in the reader ends the loop through atEnd(), a failure recorded here through error.
    // Both return nullopt, so a partly built tree does not reach the caller.
    std::optional<PropertyList> run()
    {
        while (!mXml.atEnd() && error.isEmpty()) {
            switch (mXml.readNext()) {
            case QXmlStreamReader::DTD:
                // A plain DOCTYPE passes; one that declares entities is refused before the first
                // element is read.
                if (!mXml.entityDeclarations().isEmpty()) {
                    fail(QStringLiteral("entity declarations are not allowed"));
                }
                break;
            case QXmlStreamReader::StartElement:
                startElement();
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                break;
            case QXmlStreamReader::Characters:
                // The text of keys and scalars is consumed by text(), so what arrives here lies
                // between elements, where only indentation and line breaks may stand.
                if (!mXml.isWhitespace()) {
                    fail(QStringLiteral("text outside a value element"));
                }
                break;
            case QXmlStreamReader::EntityReference:
                fail(QStringLiteral("unresolved entity reference &%1;").arg(mXml.name()));
                break;
            default:
                break;
            }
        }
        // Malformed XML, or a child element inside a scalar, is known only to the reader so far;
        // this copies its message into error.
        if (error.isEmpty() && mXml.hasError()) {
            fail(mXml.errorString());
        }
        if (error.isEmpty() && !mRoot) {
            fail(QStringLiteral("no value"));
        }
        if (!error.isEmpty()) {
            return std::nullopt;
        }
        return mRoot;
    }

    QString error;

private:
    // An open dict or array. In a dictionary the key waits here until its value is complete, which
    // may be many nested elements later. The separate flag lets an empty key count as a key.
    struct Frame {
        PropertyList value;
        QString key;
        bool hasKey = false;
    };

    // Keeps the first message only. Raising the error in the reader as well makes hasError() and
    // atEnd() true, so nothing more is read.
    void fail(const QString &message)
    {
        if (error.isEmpty()) {
            // The message is filled in last, so a percent sign and digit inside it are not taken
            // for a placeholder.
            error = QStringLiteral("line %1: %2").arg(mXml.lineNumber()).arg(message);
        }
        mXml.raiseError(message);
    }

    bool inDictionary() const { return !mStack.empty() && mStack.back().value.isDictionary(); }

    void startElement()
    {
        const QStringView name = mXml.name();
        // The wrapper may be missing, but it is refused a second time, inside a container or after
        // the root value.
        if (name == u"plist") {
            if (mSawPlist || !mStack.empty() || mRoot) {
                fail(QStringLiteral("unexpected <plist>"));
            }
            mSawPlist = true;
            return;
        }
        // The root is set only once the stack is empty, so a further element is a second value,
        // like <false/> in <plist><true/><false/></plist>.
        if (mRoot) {
            fail(QStringLiteral("more than one top-level value"));
            return;
        }
        if (name == u"key") {
            if (!inDictionary() || mStack.back().hasKey) {
                fail(QStringLiteral("<key> outside a dictionary or without a value"));
                return;
            }
            const QString key = text();
            if (error.isEmpty() && mBudget.chargeBytes(key.size() * 2, &error)) {
                mStack.back().key = key;
                mStack.back().hasKey = true;
            }
            return;
        }
        // Keys and values must alternate: a waiting key refuses another <key>, and a missing one
        // refuses a value.
        if (inDictionary() && !mStack.back().hasKey) {
            fail(QStringLiteral("<%1> in a dictionary without a <key>").arg(name));
            return;
        }
        if (!mBudget.chargeNode(&error)) {
            return;
        }
        if (name == u"dict" || name == u"array") {
            // The new container counts itself: with an empty stack the depth checked is 1.
            if (mBudget.checkDepth(int(mStack.size()) + 1, &error)) {
                mStack.push_back({name == u"dict" ? PropertyList::dictionary() : PropertyList::array(), {}, false});
            }
            return;
        }
        if (auto value = scalar(name)) {
            attach(std::move(*value));
        }
    }

    // Sees the ends of dict, array and plist, as text() has consumed those of keys and scalars.
    // The reader rejects mismatched tags and a container that was not pushed ends the loop, so
    // there is a frame to pop.
    void endElement()
    {
        const QStringView name = mXml.name();
        if (name != u"dict" && name != u"array") {
            return;
        }
        Frame frame = std::move(mStack.back());
        mStack.pop_back();
        if (frame.hasKey) {
            fail(QStringLiteral("<key>%1</key> without a value").arg(frame.key));
            return;
        }
        attach(std::move(frame.value));
    }

    // In <dict><key>a</key><array><true/></array></dict>, true is appended to the array, the array
    // is inserted under a when it closes, and the dictionary becomes the root. Clearing hasKey
    // admits the next <key>.
    void attach(PropertyList value)
    {
        if (mStack.empty()) {
            mRoot = std::move(value);
        } else if (mStack.back().value.isDictionary()) {
            mStack.back().value.insert(mStack.back().key, std::move(value));
            mStack.back().key.clear();
            mStack.back().hasKey = false;
        } else {
            mStack.back().value.append(std::move(value));
        }
    }

    QString text() { return mXml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement); }

    std::optional<PropertyList> scalar(QStringView name)
    {
        // The name is a view into the reader's current token, which text() moves past, so it is
        // copied first.
        const QString elementName = name.toString();
        const QString content = text();
        if (!error.isEmpty() || mXml.hasError()) {
            return std::nullopt;
        }
        if (elementName == u"string") {
            // QString holds UTF-16, two bytes a unit, so "abc" is charged as 6 bytes.
            if (!mBudget.chargeBytes(content.size() * 2, &error)) {
                return std::nullopt;
            }
            return PropertyList::string(content);
        }
        if (elementName == u"integer") {
            if (auto v = parseInteger(content)) {
                return PropertyList::integer(*v);
            }
            return invalid(elementName, content);
        }
        if (elementName == u"real") {
            if (auto v = parseReal(content)) {
                return PropertyList::real(*v);
            }
            return invalid(elementName, content);
        }
        if (elementName == u"true" || elementName == u"false") {
            if (!content.trimmed().isEmpty()) {
                return invalid(elementName, content);
            }
            return PropertyList::boolean(elementName == u"true");
        }
        if (elementName == u"data") {
            return data(content);
        }
        if (elementName == u"date") {
            const QString trimmed = content.trimmed();
            const QDateTime when = QDateTime::fromString(trimmed, Qt::ISODate);
            // Without the Z, Qt would take the time as local, and the same text would mean
            // different moments in different time zones.
            if (!trimmed.endsWith(u'Z') || !when.isValid()) {
                return invalid(elementName, content);
            }
            return PropertyList::date(when);
        }
        fail(QStringLiteral("unknown element <%1>").arg(elementName));
        return std::nullopt;
    }

    std::optional<PropertyList> data(const QString &content)
    {
        QByteArray compact;
        compact.reserve(content.size());
        for (QChar c : content) {
            // Line breaks and indentation are usual in <data>, but the strict decoding below would
            // abort on them.
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
                continue;
            }
            // The cast to char below keeps only the low byte: U+0141 would turn into a valid "A"
            // if it got that far.
            if (c.unicode() >= 0x80) {
                fail(QStringLiteral("<data> is not base64"));
                return std::nullopt;
            }
            compact.append(char(c.unicode()));
        }
        // Four characters decode to at most three bytes, so 8 characters are charged as 6, before
        // the decoded buffer is allocated.
        if (!mBudget.chargeBytes(compact.size() / 4 * 3, &error)) {
            return std::nullopt;
        }
        auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            fail(QStringLiteral("<data> is not base64"));
            return std::nullopt;
        }
        return PropertyList::data(std::move(*decoded));
    }

    // Returns nullopt_t so that callers can fail and return in one statement. The quoted content
    // is cut to 40 characters to keep the message short.
    std::nullopt_t invalid(const QString &element, const QString &content)
    {
        fail(QStringLiteral("<%1> holds \"%2\"").arg(element, content.left(40)));
        return std::nullopt;
    }

    QXmlStreamReader mXml;
    PropertyListBudget mBudget;
    std::vector<Frame> mStack;
    std::optional<PropertyList> mRoot;
    bool mSawPlist = false;
};

} // namespace

std::optional<PropertyList> XmlPropertyListReader::read(const QByteArray &bytes, const PropertyListLimits &limits, QString *error)
{
    Parser parser(bytes, limits);
    auto result = parser.run();
    // The caller's string is left untouched on success.
    if (!result && error) {
        *error = QStringLiteral("XML property list: ") + parser.error;
    }
    return result;
}
