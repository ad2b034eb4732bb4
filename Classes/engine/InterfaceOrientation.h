// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main screen's interface orientation, numbered as the phone numbers it.
enum class InterfaceOrientation : int {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3, // home button on the right
    LandscapeLeft = 4,  // home button on the left
};

// Answers which way the main screen is turned; the controller implements it.
class InterfaceOrientationSource {
public:
    virtual ~InterfaceOrientationSource() = default;
    virtual InterfaceOrientation interfaceOrientation() const = 0;
};
