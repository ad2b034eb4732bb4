// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/XmlParser.h"

#include <QXmlStreamReader>

namespace {

// Entity references may add at most this many characters to the document; QXmlStreamReader
// stops with an error beyond it, so nested definitions cannot blow the text up.
constexpr int kEntityExpansionLimit = 64 * 1024;

} // namespace

XmlParser::XmlParser(QByteArray data, qint64 maxBytes)
    : mData(std::move(data))
    , mMaxBytes(maxBytes)
{
}

bool XmlParser::parse()
{
    mError.clear();
    mPendingText.clear();
    if (mData.size() > mMaxBytes) {
        mError = QStringLiteral("document larger than %1 bytes").arg(mMaxBytes);
        return false;
    }

    // QXmlStreamReader loads nothing by itself: an external entity or DTD is never fetched, and
    // a reference to an entity it does not know is reported as a token of its own, unexpanded.
    QXmlStreamReader reader(mData);
    reader.setNamespaceProcessing(false);
    reader.setEntityExpansionLimit(kEntityExpansionLimit);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            flushCharacters();
            if (!mDelegate)
                break;
            QHash<QString, QString> table;
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                table.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            const QString elementName = reader.qualifiedName().toString();
            mDelegate->parserDidStartElement(*this, elementName, QString(), elementName, table);
            break;
        }
        case QXmlStreamReader::EndElement: {
            flushCharacters();
            if (!mDelegate)
                break;
            const QString elementName = reader.qualifiedName().toString();
            mDelegate->parserDidEndElement(*this, elementName, QString(), elementName);
            break;
        }
        case QXmlStreamReader::Characters:
            // Text comes in pieces (CDATA sections, references); they are joined so that the
            // delegate sees each run between two pieces of markup whole.
            mPendingText += reader.text();
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            flushCharacters();
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        mPendingText.clear();
        mError = QStringLiteral("line %1, column %2: %3")
                     .arg(reader.lineNumber())
                     .arg(reader.columnNumber())
                     .arg(reader.errorString());
        return false;
    }
    flushCharacters();
    return true;
}

void XmlParser::flushCharacters()
{
    if (mPendingText.isEmpty())
        return;
    const QString text = mPendingText;
    mPendingText.clear();
    if (mDelegate)
        mDelegate->parserFoundCharacters(*this, text);
}
