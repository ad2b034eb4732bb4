// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListLimits.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reads the binary format "bplist00". Every offset, size and object reference is checked
// against the file before it is used; a container that contains itself, nesting beyond the
// depth limit and files that would expand beyond the node or byte budget are refused. Strings
// must be valid text without NUL characters. Null, UID and set objects are not supported.
class BinaryPropertyListReader {
public:
    static std::optional<PropertyList> read(const QByteArray &bytes, const PropertyListLimits &limits = {},
                                            QString *error = nullptr);
};
