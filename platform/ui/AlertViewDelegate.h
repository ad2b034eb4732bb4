// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class AlertView;

// Told once an alert has closed, with the index of the button that closed it (0 = cancel).
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewDidDismissWithButtonIndex(AlertView *alert, int buttonIndex) = 0;
};
