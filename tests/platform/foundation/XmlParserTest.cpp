// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/XmlParser.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Writes every event as one line: "<name a=v ...", "'text'", ">name".
class Recorder : public XmlParserDelegate {
public:
    void parserDidStartElement(XmlParser &, const QString &name, const QString &, const QString &qualifiedName,
                               const QHash<QString, QString> &attributes) override
    {
        // The documents here use no namespace prefixes, so the local and the qualified name have
        // to be equal.
        EXPECT_EQ(name, qualifiedName);
        QStringList keys = attributes.keys();
        // QHash has no fixed order; without sorting, the expected lines would differ from run to
        // run.
        keys.sort();
        QString line = "<" + name;
        for (const QString &key : keys)
            line += " " + key + "=" + attributes.value(key);
        events << line;
    }
    // Each call becomes an event of its own, so text delivered in two pieces shows up as two
    // entries.
    void parserFoundCharacters(XmlParser &, const QString &text) override { events << "'" + text + "'"; }
    void parserDidEndElement(XmlParser &, const QString &name, const QString &, const QString &) override
    {
        events << ">" + name;
    }
    QStringList events;
};

// Runs one document through a fresh parser and recorder. Both out parameters are optional, and the
// events are returned on failure too, so tests can check what came before a fault.
QStringList parse(const QByteArray &document, bool *ok = nullptr, QString *error = nullptr)
{
    // Declared before the parser, so it is destroyed after it and the delegate pointer stays valid
    // for the parser's whole life.
    Recorder recorder;
    XmlParser parser(document);
    parser.setDelegate(&recorder);
    const bool result = parser.parse();
    if (ok)
        *ok = result;
    if (error)
        *error = parser.errorString();
    return recorder.events;
}

TEST(XmlParser, ReportsElementsAttributesAndCharactersInOrder)
{
    bool ok = false;
    const QStringList events = parse("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
                                     "<rsp stat=\"ok\"><size label=\"Medium\" source=\"http://h/p.jpg\"/>"
                                     "<frob>abc</frob></rsp>",
                                     &ok);
    EXPECT_TRUE(ok);
    // The declaration and the line break after it give no event, and the self-closing size element
    // gives both a start and an end.
    EXPECT_EQ(events, (QStringList{"<rsp stat=ok", "<size label=Medium source=http://h/p.jpg", ">size", "<frob",
                                   "'abc'", ">frob", ">rsp"}));
}

TEST(XmlParser, CharacterRunIsDeliveredWhole)
{
    // The reader splits text at references and CDATA sections; the delegate sees one run between markup.
    const QStringList events = parse("<a>72157&#45;one&amp;two\nthree<![CDATA[<x>]]>four</a>");
    EXPECT_EQ(events, (QStringList{"<a", "'72157-one&two\nthree<x>four'", ">a"}));

    // A comment or an element ends a run: the comment is not reported itself, yet "one" and "two"
    // arrive apart.
    const QStringList split = parse("<a>one<!-- c -->two<b/>three</a>");
    EXPECT_EQ(split, (QStringList{"<a", "'one'", "'two'", "<b", ">b", "'three'", ">a"}));
}

TEST(XmlParser, TextIsUtf8)
{
    // With no declaration the bytes are taken as UTF-8: c3 a9 is one character in the attribute
    // and e2 82 ac one in the text.
    const QStringList events = parse("<a t=\"\xc3\xa9\">\xe2\x82\xac</a>");
    EXPECT_EQ(events, (QStringList{QString::fromUtf8("<a t=\xc3\xa9"), QString::fromUtf8("'\xe2\x82\xac'"), ">a"}));
}

TEST(XmlParser, MalformedDocumentFailsAfterTheEventsBeforeTheFault)
{
    // Starts as the opposite of the expected result, so the check cannot pass on a value that was
    // never written.
    bool ok = true;
    QString error;
    // The text that runs into the fault is not reported: it may be cut short.
    const QStringList events = parse("<rsp><token>abcdefg</token><perms>write</rsp>", &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(events, (QStringList{"<rsp", "<token", "'abcdefg'", ">token", "<perms"}));

    const QStringList truncated = parse("<rsp><frob>7215762345", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(truncated, (QStringList{"<rsp", "<frob"}));

    // In turn: no content, text without an element, an element left open, a wrong end tag, and a
    // control character XML 1.0 forbids.
    for (const QByteArray &bad : {QByteArray(), QByteArray("not xml"), QByteArray("<a>"), QByteArray("<a></b>"),
                                  QByteArray("<a>\x01</a>", 8)}) {
        parse(bad, &ok, &error);
        EXPECT_FALSE(ok) << bad.constData();
    }
}

TEST(XmlParser, DocumentOverTheSizeLimitIsNotRead)
{
    Recorder recorder;
    // This document is 3 + 10 + 4 = 17 bytes, one over the limit; the one below has a digit less
    // and is exactly 16, which is still allowed.
    XmlParser parser("<a>0123456789</a>", 16);
    parser.setDelegate(&recorder);
    EXPECT_FALSE(parser.parse());
    // Not even the first start tag is reported, so the size is checked before anything is
    // delivered.
    EXPECT_TRUE(recorder.events.isEmpty());
    EXPECT_TRUE(parser.errorString().contains("16"));

    XmlParser fits("<a>012345678</a>", 16);
    EXPECT_TRUE(fits.parse());
}

TEST(XmlParser, EntityAmplificationIsStopped)
{
    // Ten levels of ten references: a few hundred bytes that would expand to gigabytes.
    QByteArray doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY l0 \"lollollollollollollollol\">\n";
    for (int i = 1; i <= 10; ++i) {
        doc += "<!ENTITY l" + QByteArray::number(i) + " \"";
        // Each level refers ten times to the one before, so l10 stands for 10^10 copies of l0.
        for (int j = 0; j < 10; ++j)
            doc += "&l" + QByteArray::number(i - 1) + ";";
        doc += "\">\n";
    }
    doc += "]>\n<lolz>&l10;</lolz>";

    QElapsedTimer clock;
    clock.start();
    bool ok = true;
    QString error;
    const QStringList events = parse(doc, &ok, &error);
    EXPECT_FALSE(ok);
    // Failing is not enough: the parser has to give up early, before it spends time or text on the
    // expansion. The sum below bounds the characters delivered.
    EXPECT_LT(clock.elapsed(), 5000);
    qsizetype delivered = 0;
    for (const QString &event : events)
        delivered += event.size();
    EXPECT_LT(delivered, 10 * 1024 * 1024);
}

TEST(XmlParser, ExternalEntitiesAreNotLoaded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile secret(dir.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("TOP-SECRET-CONTENT");
    // The content has to be on disk before parsing; with an empty file the check below would pass
    // whatever the parser did.
    secret.close();
    const QByteArray url = QUrl::fromLocalFile(secret.fileName()).toEncoded();

    const QByteArray general = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"" + url
        + "\">]><r><token>&x;</token></r>";
    const QByteArray parameter = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY % p SYSTEM \"" + url
        + "\"> %p;]><r>a</r>";
    const QByteArray externalDtd = "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"" + url + "\"><r>a</r>";
    // Three ways to name an outside file: an entity used in the text, a parameter entity used
    // inside the DTD, and the DTD itself.
    for (const QByteArray &doc : {general, parameter, externalDtd}) {
        // Only the events matter here; whether such a document parses or fails is left open.
        const QStringList events = parse(doc);
        EXPECT_FALSE(events.join("|").contains("TOP-SECRET")) << doc.constData();
    }
}

TEST(XmlParser, InternalEntitiesAreExpanded)
{
    bool ok = false;
    const QStringList events = parse("<!DOCTYPE r [<!ENTITY who \"world\">]><r>hello &who;</r>", &ok);
    EXPECT_TRUE(ok);
    // The replacement text joins the text around it into one run, as character references do.
    EXPECT_EQ(events, (QStringList{"<r", "'hello world'", ">r"}));
}

TEST(XmlParser, WithoutDelegateItOnlyChecks)
{
    // No delegate is set, so parse() has to work with none to call and still find the mismatched
    // tag in the second document.
    XmlParser good("<a>b</a>");
    EXPECT_TRUE(good.parse());
    XmlParser bad("<a>b</c>");
    EXPECT_FALSE(bad.parse());
}

} // namespace
