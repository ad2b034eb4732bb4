// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class XmlParser;

// What the parser reports while it reads a document. A run of character data is all the text
// between two pieces of markup, given in one piece (entity and character references resolved).
class XmlParserDelegate {
public:
    virtual ~XmlParserDelegate() = default;

    virtual void parserDidStartElement(XmlParser &parser, const QString &elementName, const QString &namespaceURI,
                                       const QString &qualifiedName, const QHash<QString, QString> &attributes)
    {
        Q_UNUSED(parser) Q_UNUSED(elementName) Q_UNUSED(namespaceURI) Q_UNUSED(qualifiedName)
        Q_UNUSED(attributes)
    }
    virtual void parserFoundCharacters(XmlParser &parser, const QString &string)
    {
        Q_UNUSED(parser) Q_UNUSED(string)
    }
    virtual void parserDidEndElement(XmlParser &parser, const QString &elementName, const QString &namespaceURI,
                                     const QString &qualifiedName)
    {
        Q_UNUSED(parser) Q_UNUSED(elementName) Q_UNUSED(namespaceURI) Q_UNUSED(qualifiedName)
    }
};

// Event-driven XML reader for documents from the network, on QXmlStreamReader (the one XML
// reader of the program, the property lists' too): no external entities or external DTD are
// loaded, the input size is bounded, and entity expansion beyond a fixed number of characters
// stops the parse.
class XmlParser {
public:
    explicit XmlParser(QByteArray data, qint64 maxBytes = 1024 * 1024);

    void setDelegate(XmlParserDelegate *delegate) { mDelegate = delegate; }
    XmlParserDelegate *delegate() const { return mDelegate; }

    // Reads the whole document, reporting events to the delegate as they come. Events before an
    // error have been reported, except the text that runs into it, which may be cut short; false
    // then, with the reason in errorString().
    bool parse();
    QString errorString() const { return mError; }

private:
    void flushCharacters();

    QByteArray mData;
    qint64 mMaxBytes;
    XmlParserDelegate *mDelegate = nullptr;
    QString mPendingText;
    QString mError;
};
