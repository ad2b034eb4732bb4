// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/PropertyList.h"

#include <QString>

#include <optional>

// Class operations for the photo-service client: the document store (the same store the
// engine uses) and the MD5 digest that signs service requests.
class FileUtils {
public:
    FileUtils() = delete;

    // Writes one property list to a named file in the Documents directory, atomically.
    static bool writeDataToFile(const QString &name, const PropertyList &data);
    // The property list in the named file, or none when it is missing or does not parse.
    static std::optional<PropertyList> readDataFromFile(const QString &name);
    // The MD5 digest of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
    static QString MD5ForString(const QString &text);
};
