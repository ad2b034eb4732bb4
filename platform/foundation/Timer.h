// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// A timer scheduled on a RunLoop. Invalidating it stops it for good and drops its callback,
// with everything the callback holds.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
    virtual double interval() const = 0;
    virtual bool repeats() const = 0;
};
