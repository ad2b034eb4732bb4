// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ApplicationStyle.h"

#include "platform/ui/ResourceImages.h"

#include <QApplication>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QImage shown(const QIcon &icon, qreal ratio)
{
    return icon.pixmap(QSize(16, 16), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(ApplicationStyleTest, TheToolbarOverflowButtonShowsTheApplicationsOwnChevron)
{
    ApplicationStyle style;
    for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QImage image = shown(style.standardIcon(which), 2.0);
        // Drawn from its SVG at the ratio asked for, with visible strokes.
        ASSERT_EQ(image.size(), QSize(32, 32)) << which;
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                opaque += image.pixelColor(x, y).alpha() > 128;
            }
        }
        EXPECT_GT(opaque, 40) << which;
    }
    // Every other icon is the platform style's own.
    EXPECT_FALSE(style.standardIcon(QStyle::SP_MessageBoxWarning).isNull());

    // A toolbar's overflow button shows it. A widget's own style does not reach the children it
    // has made, so this is the application's style, as the program sets it.
    QApplication::setStyle(new ApplicationStyle);
    QToolBar bar;
    QToolButton *overflow = bar.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_TRUE(overflow);
    EXPECT_EQ(shown(overflow->icon(), 1.0), shown(ResourceImages::icon(QStringLiteral("toolbar_more_h")), 1.0));
}
