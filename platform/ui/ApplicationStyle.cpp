// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ApplicationStyle.h"

#include "platform/ui/ResourceImages.h"

// Supplies the application's own images for the horizontal and vertical toolbar extension buttons
// and passes every other standard icon on to the proxied style.
ApplicationStyle::ApplicationStyle() = default;

QIcon ApplicationStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        return ResourceImages::icon(QStringLiteral("toolbar_more_h"));
    case SP_ToolBarVerticalExtensionButton:
        return ResourceImages::icon(QStringLiteral("toolbar_more_v"));
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}
