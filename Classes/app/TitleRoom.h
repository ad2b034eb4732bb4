// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// A small dialog is as wide as its contents, and the window manager cuts a longer title short
// ("Expor…mation"). This widens it to hold its title beside the title bar's buttons.
class TitleRoom {
public:
    static int widthFor(const QWidget *dialog);
    static void make(QWidget *dialog);
};
