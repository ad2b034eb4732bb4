// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/NavigationBar.h"

#include <QImage>

#include <gtest/gtest.h>

// Uses pixmap cache keys to show that a bar keeps one background while its size stays the same,
// even when rendered three times, and holds a different one after the resize from 320 to 460 wide.
TEST(NavigationBarTest, TheBackgroundIsDrawnOnceForEachSize)
{
    NavigationBar bar;
    bar.resize(320, 44);
    const QPixmap &first = bar.background();
    ASSERT_FALSE(first.isNull());
    const qint64 key = first.cacheKey();
    EXPECT_EQ(first.size(), QSize(320, 44));
    for (int k = 0; k < 3; ++k) {
        QImage target(320, 44, QImage::Format_ARGB32_Premultiplied);
        bar.render(&target);
        EXPECT_EQ(bar.background().cacheKey(), key) << "painting reuses the drawn background";
    }
    bar.resize(460, 44);
    EXPECT_NE(bar.background().cacheKey(), key);
    EXPECT_EQ(bar.background().size(), QSize(460, 44));
}
