// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/PropertyList.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Writes a property list in the binary format "bplist00" the way the platform's writer does:
// objects in depth-first order (a dictionary's keys before its values), equal scalars and keys
// stored once, object references and offsets in the fewest bytes (1, 2, 4 or 8) that hold
// them, 32-bit floats for values marked so, ASCII strings as bytes and other text as UTF-16BE.
class BinaryPropertyListWriter {
public:
    // None, with a reason in `error`, for text that no reader could take back: a string holding
    // a NUL character or a lone surrogate.
    static std::optional<QByteArray> write(const PropertyList &value, QString *error = nullptr);
};
