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

// Event-driven XML reader on expat for documents from the network: no external entities or
// external DTD are loaded, the input size is bounded, and entity expansion that grows the
// document far beyond its own size stops the parse.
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

    // Called from the expat callbacks.
    void handleStart(const char *name, const char **attributes);
    void handleEnd(const char *name);
    void handleCharacters(const char *text, int length);
    void handleMarkup();

private:
    void flushCharacters();

    QByteArray mData;
    qint64 mMaxBytes;
    XmlParserDelegate *mDelegate = nullptr;
    QByteArray mPendingText;
    QString mError;
};
