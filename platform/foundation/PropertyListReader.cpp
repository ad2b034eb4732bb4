// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/PropertyListReader.h"

#include "platform/foundation/BinaryPropertyListReader.h"
#include "platform/foundation/XmlPropertyListReader.h"

#include <QCoreApplication>

// Picks a parser from the leading bytes alone, then read() passes it the whole buffer, byte order
// mark and white space included, with the caller's limits and error pointer.
PropertyListReader::Format PropertyListReader::detectFormat(const QByteArray &bytes)
{
    // Matches at offset 0 only: a blank before "bplist" leads to Unknown.
    if (bytes.startsWith("bplist")) {
        return Format::Binary;
    }
    // A UTF-16 byte order mark: only XML can start so.
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE")) {
        return Format::Xml;
    }
    // With a UTF-8 mark and two spaces before '<', i goes from 3 to 5.
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r')) {
        ++i;
    }
    // The loop also stops at the end of the bytes, so empty or all-blank input must fail the bound
    // test before bytes[i] is read.
    return i < bytes.size() && bytes[i] == '<' ? Format::Xml : Format::Unknown;
}

std::optional<PropertyList> PropertyListReader::read(const QByteArray &bytes, const PropertyListLimits &limits, QString *error)
{
    switch (detectFormat(bytes)) {
    case Format::Binary:
        return BinaryPropertyListReader::read(bytes, limits, error);
    case Format::Xml:
        return XmlPropertyListReader::read(bytes, limits, error);
    case Format::Unknown:
        break;
    }
    // Callers may omit `error`, which defaults to null.
    if (error) {
        *error = QCoreApplication::translate("PropertyListReader",
                                             "not a property list: neither the binary nor the XML format");
    }
    return std::nullopt;
}
