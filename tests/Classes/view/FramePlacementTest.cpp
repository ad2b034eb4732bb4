// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/view/FramePlacement.h"

#include <gtest/gtest.h>

namespace {

// Checks how a content frame is scaled and centred in a widget so that the picture inside it fits,
// and how points convert between the two. The tables work through fit alone; the later tests add
// the round trip, the identity case and the limits of the scale.
TEST(FramePlacementTest, FitsThePictureCentredAtOneScale)
{
    struct Case {
        const char *name;
        Size content;
        Rect picture;
        QSizeF widget;
        float scale;
        QPointF offset;
    };
    // The smaller ratio wins. For the 320 by 200 picture in 1600 by 1000 both are 5, so the
    // 460-high frame becomes 2300 and its offset is (1000 - 2300) / 2 = -650. An empty picture
    // falls back to the frame.
    const Case cases[] = {
        {"the phone's own size", {320, 460}, {0, 0, 320, 460}, {320, 460}, 1.0f, {0, 0}},
        {"a landscape photo at the phone's size", {320, 460}, {0, 130.5f, 320, 199}, {320, 460}, 1.0f, {0, 0}},
        {"twice the size", {320, 460}, {0, 0, 320, 460}, {640, 920}, 2.0f, {0, 0}},
        {"a landscape photo in a landscape window uses the width", {320, 460}, {0, 130, 320, 200}, {1600, 1000}, 5.0f,
         {0, -650}},
        {"a portrait photo in a landscape window uses the height", {320, 460}, {0, 0, 320, 460}, {1600, 920}, 2.0f,
         {480, 0}},
        {"no picture fits the frame", {320, 460}, {0, 0, 0, 0}, {960, 920}, 2.0f, {160, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FramePlacement p = FramePlacement::fit(c.content, c.picture, c.widget);
        EXPECT_FLOAT_EQ(p.scale(), c.scale);
        EXPECT_NEAR(p.offset().x(), c.offset.x(), 1e-3);
        EXPECT_NEAR(p.offset().y(), c.offset.y(), 1e-3);
    }
}

TEST(FramePlacementTest, ConversionsAreInverseAndExactAtTheFramesOwnSize)
{
    // Tiny float errors in the picture must not disturb the identity.
    const FramePlacement same = FramePlacement::fit({320, 460}, {0, 130.49998f, 320, 199.00002f}, {320, 460});
    EXPECT_TRUE(same.isIdentity());
    const QPointF odd(123.456789, 0.1);
    EXPECT_EQ(same.toContent(odd), odd);

    const FramePlacement big = FramePlacement::fit({320, 460}, {0, 130, 320, 200}, {1600, 1000});
    const QPointF w(800, 500);
    EXPECT_NEAR(big.toContent(w).x(), 160.0, 1e-9);
    EXPECT_NEAR(big.toContent(w).y(), 230.0, 1e-9);
    const QPointF back = big.toWidget(big.toContent(QPointF(17, 33)));
    EXPECT_NEAR(back.x(), 17.0, 1e-9);
    EXPECT_NEAR(back.y(), 33.0, 1e-9);
}

TEST(FramePlacementTest, TheScaleStaysWithinTheRenderersReach)
{
    // Fitting 0.001 into 1000 would need a scale of 1,000,000, so the limit applies.
    const FramePlacement thin = FramePlacement::fit({320, 460}, {0, 229.9f, 0.001f, 0.001f}, {1000, 1000});
    EXPECT_EQ(thin.scale(), FramePlacement::kMaxScale);
    EXPECT_TRUE(FramePlacement::fit({320, 460}, {}, {0, 0}).isIdentity());
}

} // namespace
