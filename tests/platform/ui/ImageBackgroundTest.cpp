// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ImageBackground.h"

#include "platform/ui/ResourceImages.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

// The bar's image lies under the widget at exactly its size and density, drawn again only when
// either changes.
TEST(ImageBackgroundTest, PaintsTheImageAtTheWidgetsSizeAndKeepsItUntilTheSizeChanges)
{
    {
        QWidget widget;
        const qreal ratio = widget.devicePixelRatioF();
        widget.resize(300, 44);
        auto *background = new ImageBackground(QStringLiteral("toolbar_background.png"), &widget);
        QPixmap canvas(QSize(300, 44) * ratio);
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(Qt::transparent);
        // Only what the widget paints, not the window colour under it.
        widget.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
        const QPixmap expected = ResourceImages::pixmap(QStringLiteral("toolbar_background.png"), QSize(300, 44), ratio);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(canvas.toImage().convertToFormat(QImage::Format_ARGB32),
                  expected.toImage().convertToFormat(QImage::Format_ARGB32))
            << ratio;

        const qint64 drawn = background->pixmap().cacheKey();
        widget.render(&canvas);
        EXPECT_EQ(background->pixmap().cacheKey(), drawn) << "drawn again without a change";
        widget.resize(400, 44);
        EXPECT_NE(background->pixmap().cacheKey(), drawn);
        EXPECT_EQ(background->pixmap().size(), QSize(400, 44) * widget.devicePixelRatioF());
    }
}
