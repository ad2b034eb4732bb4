// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/FadeAnimator.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Tests FadeAnimator's static functions on plain widgets, separating the alpha that was asked for,
// which reads back at once, from the presented alpha, which moves over time. Further tests cover
// replacing a running fade, clamping, letting clicks through and nested alphas. The last one
// paints solid widgets into an image through alphaAt() and reads the resulting opacity.
class Solid final : public QWidget {
public:
    Solid(QColor colour, QWidget *parent = nullptr) : QWidget(parent), mColour(colour) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), mColour); }

private:
    QColor mColour;
};

int alphaAt(QWidget *widget, QPoint point)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the widget's own window background, so over the transparent
    // image the alpha comes only from its children.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return qAlpha(image.pixel(point));
}

} // namespace

TEST(FadeAnimatorTest, AlphaReadsTheNewValueAtOnceWhileTheFadeRuns)
{
    QWidget view;
    EXPECT_EQ(FadeAnimator::alpha(&view), 1.0);
    FadeAnimator::setAlpha(&view, 0.0);
    EXPECT_EQ(FadeAnimator::alpha(&view), 0.0);
    EXPECT_FALSE(FadeAnimator::isAnimating(&view));

    FadeAnimator::animateAlpha(&view, 0.4, 0.7);
    EXPECT_EQ(FadeAnimator::alpha(&view), 0.4);
    EXPECT_TRUE(FadeAnimator::isAnimating(&view));
    EXPECT_DOUBLE_EQ(FadeAnimator::animationDuration(&view), 0.7);
    // Read right after the start, while the presented value must still be near 0 and well below
    // the target of 0.4.
    EXPECT_LT(FadeAnimator::presentedAlpha(&view), 0.2);

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FadeAnimator::isAnimating(&view); }, 3000));
    // The clock starts a little after the fade, so a full 700 ms can measure slightly less; 650
    // leaves room for that.
    EXPECT_GE(clock.elapsed(), 650);
    EXPECT_DOUBLE_EQ(FadeAnimator::presentedAlpha(&view), 0.4);
    EXPECT_EQ(FadeAnimator::animationDuration(&view), 0.0);
}

TEST(FadeAnimatorTest, ANewFadeOrSetReplacesTheRunningOne)
{
    QWidget view;
    FadeAnimator::setAlpha(&view, 0.0);
    FadeAnimator::animateAlpha(&view, 1.0, 5.0);
    FadeAnimator::animateAlpha(&view, 0.0, 0.05);
    EXPECT_EQ(FadeAnimator::alpha(&view), 0.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FadeAnimator::isAnimating(&view); }, 2000));
    // If the replaced five-second fade were still running, it would move the value away from 0
    // during this wait.
    QTest::qWait(50);
    EXPECT_EQ(FadeAnimator::presentedAlpha(&view), 0.0);

    FadeAnimator::animateAlpha(&view, 1.0, 5.0);
    FadeAnimator::setAlpha(&view, 0.25);
    EXPECT_FALSE(FadeAnimator::isAnimating(&view));
    EXPECT_EQ(FadeAnimator::presentedAlpha(&view), 0.25);
}

TEST(FadeAnimatorTest, ValuesAreClampedToTheRange)
{
    QWidget view;
    FadeAnimator::setAlpha(&view, 1.7);
    EXPECT_EQ(FadeAnimator::alpha(&view), 1.0);
    FadeAnimator::setAlpha(&view, -0.3);
    EXPECT_EQ(FadeAnimator::alpha(&view), 0.0);
    EXPECT_EQ(FadeAnimator::alpha(nullptr), 0.0);
    FadeAnimator::setAlpha(nullptr, 1.0); // harmless
}

TEST(FadeAnimatorTest, AnInvisibleViewLetsClicksThrough)
{
    QWidget view;
    // 0.005 is not zero but already counts as invisible for clicks.
    FadeAnimator::setAlpha(&view, 0.005);
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
    FadeAnimator::animateAlpha(&view, 0.4, 0.7);
    // Clicks are accepted again as soon as the fade in starts, not when it ends.
    EXPECT_FALSE(view.testAttribute(Qt::WA_TransparentForMouseEvents));

    // A view that was transparent to clicks by its own choice stays so.
    QWidget glass;
    glass.setAttribute(Qt::WA_TransparentForMouseEvents);
    FadeAnimator::setAlpha(&glass, 0.0);
    FadeAnimator::setAlpha(&glass, 1.0);
    EXPECT_TRUE(glass.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(FadeAnimatorTest, NestedAlphasMultiplyOnScreen)
{
    // The speed bars sit in a panel: both have their own alpha.
    QWidget screen;
    screen.resize(40, 20);
    auto *panel = new QWidget(&screen);
    panel->resize(40, 20);
    auto *bar = new Solid(Qt::red, panel);
    bar->setGeometry(0, 0, 20, 20);
    auto *other = new Solid(Qt::red, panel);
    other->setGeometry(20, 0, 20, 20);
    FadeAnimator::setAlpha(panel, 0.4);
    FadeAnimator::setAlpha(bar, 0.5);
    FadeAnimator::setAlpha(other, 0.0);

    // 0.4 × 0.5 × 255 is 51; the tolerance of 3 allows for rounding to 8-bit steps. The sample
    // point is the middle of the left bar.
    EXPECT_NEAR(alphaAt(&screen, QPoint(10, 10)), 0.4 * 0.5 * 255, 3);
    EXPECT_EQ(alphaAt(&screen, QPoint(30, 10)), 0);
}
