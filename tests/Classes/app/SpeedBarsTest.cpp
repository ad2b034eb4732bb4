// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerFixture.h"

#include "platform/ui/FadeAnimator.h"

#include <QLabel>

#include <array>

namespace {

// Changes the animation speed and checks the panel of eight bars that displays it. SetUp launches
// first, then looks up the panel and the bars in lighting order, so tests index a bar by when it
// lights, not by its object name. Each speed change should show the panel and start a hold, and
// advance() moves the time on to test its end. The fade checks read alpha() as the value a fade is
// heading for, while isAnimating() tells that it is still under way.
class SpeedBarsTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        launch();
        panel = controller->findChild<QWidget *>(QStringLiteral("speedView"));
        ASSERT_NE(panel, nullptr);
        // Lighting order: speedBar8 first.
        for (int k = 0; k < 8; ++k) {
            // The object names count down: k = 0 finds speedBar8 and k = 7 finds speedBar1.
            bars[k] = controller->findChild<QLabel *>(QStringLiteral("speedBar%1").arg(8 - k));
            ASSERT_NE(bars[k], nullptr);
        }
    }
    std::array<qreal, 8> lighting() const
    {
        std::array<qreal, 8> alphas{};
        for (int k = 0; k < 8; ++k) {
            alphas[k] = FadeAnimator::alpha(bars[k]);
        }
        return alphas;
    }

    QWidget *panel = nullptr;
    std::array<QLabel *, 8> bars{};
};

} // namespace

TEST_F(SpeedBarsTest, RestHidden)
{
    EXPECT_EQ(FadeAnimator::alpha(panel), 0.0);
    advance(2.0);
    EXPECT_EQ(FadeAnimator::alpha(panel), 0.0);
}

TEST_F(SpeedBarsTest, BarsShowTheSpeedInEighths)
{
    struct Case {
        float speed;
        std::array<qreal, 8> alphas;
    };
    // The values fit 7.6 * speed - k, clamped to 0..1: speed 0.35 gives 2.66, so two full bars and
    // 0.66 on the third. They are floats widened to qreal, hence the long digits needed for exact
    // comparison.
    const Case cases[] = {
        {1.0f, {1, 1, 1, 1, 1, 1, 1, 0.5999999046325684}},
        {0.1f, {0.7599999904632568, 0, 0, 0, 0, 0, 0, 0}},
        {0.25f, {1, 0.8999999761581421, 0, 0, 0, 0, 0, 0}},
        {0.35f, {1, 1, 0.6599998474121094, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        engine()->setAnimationSpeed(c.speed);
        EXPECT_EQ(lighting(), c.alphas) << c.speed;
    }
}

TEST_F(SpeedBarsTest, PanelFadesInAndOutAroundOnePointFourSeconds)
{
    engine()->setAnimationSpeed(0.5f);
    EXPECT_EQ(FadeAnimator::alpha(panel), 0.4);
    EXPECT_TRUE(FadeAnimator::isAnimating(panel));
    EXPECT_DOUBLE_EQ(FadeAnimator::animationDuration(panel), 0.7);

    // The two advances stop at 1.39 s and 1.41 s, on either side of the 1.4 s hold.
    advance(1.39);
    EXPECT_EQ(FadeAnimator::alpha(panel), 0.4);
    advance(0.02);
    EXPECT_EQ(FadeAnimator::alpha(panel), 0.0);
    EXPECT_TRUE(FadeAnimator::isAnimating(panel));
    EXPECT_DOUBLE_EQ(FadeAnimator::animationDuration(panel), 0.7);
    // The bars keep their lighting; the panel hides them.
    EXPECT_EQ(FadeAnimator::alpha(bars[0]), 1.0);
}

TEST_F(SpeedBarsTest, ANewSpeedWithinTheTimeKeepsThemUpAndRestartsIt)
{
    engine()->setAnimationSpeed(0.5f);
    advance(1.0);
    engine()->setAnimationSpeed(0.5f); // the same value counts too
    advance(1.0);
    // Now 2.0 s after the first change, past its 1.4 s, but only 1.0 s after the second.
    EXPECT_EQ(FadeAnimator::alpha(panel), 0.4);
    advance(0.39);
    EXPECT_EQ(FadeAnimator::alpha(panel), 0.4);
    advance(0.02);
    EXPECT_EQ(FadeAnimator::alpha(panel), 0.0);
}

TEST_F(SpeedBarsTest, DraggingDuringTheWobbleShowsTheBars)
{
    controller->animationButtonPressed();
    view()->sendTouchesBegan({Touch{1, 160, 300, 160, 300}});
    view()->sendTouchesMoved({Touch{1, 160, 0, 160, 300}});
    view()->sendTouchesEnded({Touch{1, 160, 0, 160, 0}});
    EXPECT_EQ(engine()->animationSpeed(), 0.875f);
    EXPECT_EQ(FadeAnimator::alpha(panel), 0.4);
    // 7.6 * 0.875 is 6.65, so index 5 is full and index 7 still dark.
    EXPECT_EQ(lighting()[5], 1.0);
    EXPECT_EQ(lighting()[7], 0.0);
}

TEST_F(SpeedBarsTest, OtherKeysAreIgnored)
{
    const int timers = loop->pendingTimers();
    controller->observeValueForKeyPath("animationValue", engine().get());
    EXPECT_EQ(loop->pendingTimers(), timers);
    EXPECT_EQ(FadeAnimator::alpha(panel), 0.0);
    controller->observeValueForKeyPath("animationSpeed", engine().get());
    // The one extra timer shows that this key, unlike the one before, starts the hold.
    EXPECT_EQ(loop->pendingTimers(), timers + 1);
    EXPECT_EQ(FadeAnimator::alpha(panel), 0.4);
}
