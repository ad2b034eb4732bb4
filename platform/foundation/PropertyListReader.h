// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListLimits.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reads a property list in either of the formats the platform writes, chosen by the content:
// the binary format (starts with "bplist") or XML (starts with '<', after an optional byte
// order mark and white space). Anything else, and anything malformed, gives none and a reason.
class PropertyListReader {
public:
    enum class Format { Binary, Xml, Unknown };

    static Format detectFormat(const QByteArray &bytes);
    static std::optional<PropertyList> read(const QByteArray &bytes, const PropertyListLimits &limits = {},
                                            QString *error = nullptr);
};
