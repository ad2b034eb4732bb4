// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListLimits.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reads the XML property-list format (<plist version="1.0"> with dict, array, key, string,
// integer, real, true, false, data and date elements; the <plist> wrapper may be left out).
// Iterative, bounded by the same limits as the binary reader; entity declarations are refused.
class XmlPropertyListReader {
public:
    static std::optional<PropertyList> read(const QByteArray &bytes, const PropertyListLimits &limits = {},
                                            QString *error = nullptr);
};
