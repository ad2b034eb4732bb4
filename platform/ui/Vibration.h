// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The phone's vibration (system sound 4095) on a desktop: the window's content gives a short
// shake inside the window, which keeps its place and state, and the desktop's bell rings.
class Vibration {
public:
    static constexpr int kSystemSoundVibrate = 4095;

    // Shakes the content of the main window that holds `widget` (if any) and rings the bell.
    static void vibrate(QWidget *widget);

    // How often vibrate() has been called in this process.
    static int count();
    // Whether the window that holds `widget` is shaking now.
    static bool isShaking(const QWidget *widget);
};
