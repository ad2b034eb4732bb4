// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/PropertyList.h"

#include <ostream>
#include <string>

// Readable property lists in test failure messages.
inline std::string describePropertyList(const PropertyList &value)
{
    // There is no default label, so compilers can warn when a Kind is added without a case here.
    switch (value.kind()) {
    case PropertyList::Kind::Dictionary: {
        std::string out = "{";
        const auto keys = value.keys();
        const auto items = value.items();
        // Keys and items run in parallel: entry i of one belongs to entry i of the other. Two
        // entries print as {"a": 1, "b": 2}.
        for (size_t i = 0; i < keys.size(); ++i) {
            out += (i ? ", \"" : "\"") + keys[i].toStdString() + "\": " + describePropertyList(items[i]);
        }
        return out + "}";
    }
    case PropertyList::Kind::Array: {
        std::string out = "[";
        const auto items = value.items();
        for (size_t i = 0; i < items.size(); ++i) {
            out += (i ? ", " : "") + describePropertyList(items[i]);
        }
        return out + "]";
    }
    case PropertyList::Kind::Data:
        return "<" + value.toData().toHex().toStdString() + ">";
    case PropertyList::Kind::Integer:
        return std::to_string(*value.toInteger());
    case PropertyList::Kind::Real:
        // Seventeen significant digits tell any two doubles apart. The suffix separates 10.5f from
        // 10.5, which compare unequal and would otherwise print alike.
        return QString::number(*value.toReal(), 'g', 17).toStdString() + (value.isFloat32() ? "f" : "");
    case PropertyList::Kind::String:
        return "\"" + value.toString().toStdString() + "\"";
    case PropertyList::Kind::Boolean:
        return value.toBool() ? "true" : "false";
    case PropertyList::Kind::Date:
        return "date(" + QString::number(*value.toReferenceSeconds(), 'g', 17).toStdString() + ")";
    }
    // Reached only if kind() holds a value outside the cases above.
    return "?";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PropertyList.
inline void PrintTo(const PropertyList &value, std::ostream *out) { *out << describePropertyList(value); }
