// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/XmlParser.h"

// Debian's libexpat is built with DTD support; its header declares the entity-amplification
// limits only when told so.
#ifndef XML_DTD
#define XML_DTD 1
#endif
#include <expat.h>

#include <memory>

namespace {

// Entity references may make the document at most this many times larger than its own bytes,
// checked once the expansion passes the threshold.
constexpr float kMaximumAmplification = 10.0f;
constexpr unsigned long long kAmplificationThreshold = 64 * 1024;

struct ParserDeleter {
    void operator()(XML_ParserStruct *parser) const { XML_ParserFree(parser); }
};

XmlParser *self(void *userData) { return static_cast<XmlParser *>(userData); }

void XMLCALL onStart(void *userData, const XML_Char *name, const XML_Char **attributes)
{
    self(userData)->handleStart(name, attributes);
}
void XMLCALL onEnd(void *userData, const XML_Char *name) { self(userData)->handleEnd(name); }
void XMLCALL onCharacters(void *userData, const XML_Char *text, int length)
{
    self(userData)->handleCharacters(text, length);
}
void XMLCALL onComment(void *userData, const XML_Char *) { self(userData)->handleMarkup(); }
void XMLCALL onProcessingInstruction(void *userData, const XML_Char *, const XML_Char *)
{
    self(userData)->handleMarkup();
}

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

    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
    if (!parser) {
        mError = QStringLiteral("out of memory");
        return false;
    }
    XML_Parser p = parser.get();
    XML_SetUserData(p, this);
    XML_SetElementHandler(p, onStart, onEnd);
    XML_SetCharacterDataHandler(p, onCharacters);
    XML_SetCommentHandler(p, onComment);
    XML_SetProcessingInstructionHandler(p, onProcessingInstruction);
    // Expat reads nothing by itself: with no external-entity handler and no parameter entities,
    // references to external entities are skipped and the external DTD subset is never loaded.
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(p, kMaximumAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(p, kAmplificationThreshold);

    const XML_Status status = XML_Parse(p, mData.constData(), int(mData.size()), XML_TRUE);
    if (status != XML_STATUS_OK) {
        mPendingText.clear();
        mError = QStringLiteral("line %1, column %2: %3")
                     .arg(XML_GetCurrentLineNumber(p))
                     .arg(XML_GetCurrentColumnNumber(p))
                     .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(p))));
        return false;
    }
    flushCharacters();
    return true;
}

void XmlParser::handleStart(const char *name, const char **attributes)
{
    flushCharacters();
    if (!mDelegate)
        return;
    QHash<QString, QString> table;
    for (int i = 0; attributes[i] && attributes[i + 1]; i += 2)
        table.insert(QString::fromUtf8(attributes[i]), QString::fromUtf8(attributes[i + 1]));
    const QString elementName = QString::fromUtf8(name);
    mDelegate->parserDidStartElement(*this, elementName, QString(), elementName, table);
}

void XmlParser::handleEnd(const char *name)
{
    flushCharacters();
    if (!mDelegate)
        return;
    const QString elementName = QString::fromUtf8(name);
    mDelegate->parserDidEndElement(*this, elementName, QString(), elementName);
}

void XmlParser::handleCharacters(const char *text, int length)
{
    // Expat hands text over in pieces (at line ends, references, buffer ends); they are joined
    // so that the delegate sees each run whole.
    mPendingText.append(text, length);
}

void XmlParser::handleMarkup() { flushCharacters(); }

void XmlParser::flushCharacters()
{
    if (mPendingText.isEmpty())
        return;
    const QString text = QString::fromUtf8(mPendingText);
    mPendingText.clear();
    if (mDelegate)
        mDelegate->parserFoundCharacters(*this, text);
}
