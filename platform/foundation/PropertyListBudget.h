// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/PropertyListLimits.h"

#include <QString>

// The running account of a read against its limits; the readers charge every value and every
// payload byte before they build it.
class PropertyListBudget {
public:
    explicit PropertyListBudget(const PropertyListLimits &limits)
        : mLimits(limits)
    {
    }

    const PropertyListLimits &limits() const { return mLimits; }

    // False (with an error message) once the file holds more values than allowed.
    bool chargeNode(QString *error)
    {
        if (++mNodes > mLimits.maxNodes) {
            *error = QStringLiteral("more than %1 values").arg(mLimits.maxNodes);
            return false;
        }
        return true;
    }

    bool chargeBytes(qint64 bytes, QString *error)
    {
        if (bytes < 0 || bytes > mLimits.maxBytes - mBytes) {
            *error = QStringLiteral("more than %1 bytes of text and data").arg(mLimits.maxBytes);
            return false;
        }
        mBytes += bytes;
        return true;
    }

    bool checkDepth(int depth, QString *error) const
    {
        if (depth > mLimits.maxDepth) {
            *error = QStringLiteral("nesting deeper than %1 levels").arg(mLimits.maxDepth);
            return false;
        }
        return true;
    }

private:
    PropertyListLimits mLimits;
    qint64 mNodes = 0;
    qint64 mBytes = 0;
};
