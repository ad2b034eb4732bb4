// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ActionSheet;

// Told once the user has chosen in an action sheet, with the button's index; leaving the sheet
// any other way (Escape, a click beside it) chooses the cancel button.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex) = 0;
};
