// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Told by the render view when a touch ends exactly where the last one began.
class TapReceiver {
public:
    virtual ~TapReceiver() = default;
    virtual void mainViewUnpressed() = 0;
};
