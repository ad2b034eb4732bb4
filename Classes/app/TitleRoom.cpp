// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/TitleRoom.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace {
// Title bars use a bolder, often larger face than the dialog's, and hold an icon and up to three
// buttons: room for a title half as wide again, and for those, in logical pixels (so at any scale).
constexpr int kTitleStretchPercent = 150;
constexpr int kButtonsRoom = 160;
} // namespace

int TitleRoom::widthFor(const QWidget *dialog)
{
    QFont bold = dialog->font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle());
    return title * kTitleStretchPercent / 100 + kButtonsRoom;
}

void TitleRoom::make(QWidget *dialog)
{
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), widthFor(dialog)));
}
