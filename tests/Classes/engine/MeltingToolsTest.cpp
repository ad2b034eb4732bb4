// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/Goopix.h"
#include "Classes/engine/tools/MeltingMoveTool.h"
#include "Classes/engine/tools/MeltingSwirlTool.h"
#include "Classes/engine/tools/MeltingUndoTool.h"
#include "Classes/engine/tools/MeltingZoomTool.h"
#include "Classes/engine/Vertex.h"

#include <gtest/gtest.h>

#include "FakeEngineView.h"

#include <QImage>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// The centre is off the origin and its x and y differ, so code that forgets to subtract it or
// swaps the axes gives wrong results. With a radius of 70 the half-way point is 35, which floats
// hold exactly.
constexpr float kCenterX = 100.0f;
constexpr float kCenterY = 200.0f;
constexpr float kRadius = 70.0f;

// Vertices as the engine hands them to a tool: an array of pointers into storage it owns.
struct Selection {
    // The pointers are taken only once the vector has its final size. Adding to `vertices` later
    // could move the storage and leave them dangling, and a copied Selection would still point
    // into the one it was copied from.
    explicit Selection(std::vector<Vertex> points) : vertices(std::move(points))
    {
        for (Vertex &v : vertices) {
            pointers.push_back(&v);
        }
    }
    Vertex **data() { return pointers.data(); }
    int size() const { return static_cast<int>(pointers.size()); }

    std::vector<Vertex> vertices;
    std::vector<Vertex *> pointers;
};

// A vertex at an offset from the tool's centre, resting at `rest` offset.
Vertex at(float dx, float dy, float restDx, float restDy)
{
    return Vertex{kCenterX + dx, kCenterY + dy, kCenterX + restDx, kCenterY + restDy};
}
Vertex at(float dx, float dy) { return at(dx, dy, dx, dy); }

// A finger record: now at (x, y), before at (fromX, fromY).
Vertex finger(float x, float y, float fromX, float fromY) { return Vertex{x, y, fromX, fromY}; }

// The tool keeps the pointer array it is given and doesn't copy it, so the selection has to
// outlive the tool. There is no engine behind it: these tests need only the centre, the radius and
// the vertices.
template <typename Tool>
std::unique_ptr<Tool> makeTool(Selection &selection)
{
    auto tool = std::make_unique<Tool>(selection.data(), selection.size(), nullptr);
    tool->setCenter(Vertex{kCenterX, kCenterY, -1.0f, -1.0f});
    tool->setDistance(kRadius);
    return tool;
}

Vertex unused() { return Vertex{0.0f, 0.0f, 0.0f, 0.0f}; }

} // namespace

TEST(MeltingToolTest, CreationKeepsSelectionAndEngineAndCenterIgnoresRestPosition)
{
    Selection selection({at(0, 0), at(1, 1)});
    FakeEngineView view;
    const auto engine = Goopix::initWithView(&view, Image(QImage(4, 4, QImage::Format_RGBA8888)));
    MeltingMoveTool tool(selection.data(), 2, engine.get());
    EXPECT_EQ(tool.selection(), selection.data());
    EXPECT_EQ(tool.selectionSize(), 2);
    EXPECT_EQ(tool.getMMelter(), engine.get());

    // Only x and y of the record become the centre. The last two values, 99 and 98, are there to
    // show up if they were used.
    tool.setCenter(Vertex{3.0f, 4.0f, 99.0f, 98.0f});
    EXPECT_EQ(tool.getCenterX(), 3.0f);
    EXPECT_EQ(tool.getCenterY(), 4.0f);
    tool.setDistance(12.5f);
    EXPECT_EQ(tool.getDistance(), 12.5f);
    tool.setMVertexBufferSize(1);
    EXPECT_EQ(tool.selectionSize(), 1);

    MeltingZoomTool zoom(selection.data(), 2, engine.get());
    // A last zoom of 1 means no scaling yet, so the first pinch is applied in full.
    EXPECT_EQ(zoom.getLastZoom(), 1.0f);
}

// The finger moves 30 to the right, yet both vertices stay: moving them is left to the derived
// tools.
TEST(MeltingToolTest, BaseToolMovesNothing)
{
    Selection selection({at(0, 0), at(10, -5)});
    MeltingTool tool(selection.data(), selection.size(), nullptr);
    tool.setCenter(Vertex{kCenterX, kCenterY, 0, 0});
    tool.setDistance(kRadius);
    Vertex a = finger(kCenterX + 30, kCenterY, kCenterX, kCenterY);
    Vertex b = a;
    Vertex c = a;
    tool.touchesMovedTo(a, b, c);
    EXPECT_EQ(selection.vertices[0].x, kCenterX);
    EXPECT_EQ(selection.vertices[1].y, kCenterY - 5);
}

// --- Move tool ---

struct MoveCase {
    const char *name;
    float dx, dy;         // vertex offset from the centre
    float expectX, expectY; // expected offset after a finger step of (+10, -20)
};

TEST(MeltingMoveToolTest, ShareOfFingerStepFallsLinearlyToRim)
{
    // The expected offset is the old one plus step * 0.35 * (1 - d / 70). At the centre that adds
    // 10 * 0.35 = 3.5 and -20 * 0.35 = -7; at d = 17.5 the weight is 0.75, which adds 2.625 and
    // -5.25. At d = 90 the line would go below zero and push the vertex backwards, so the tool has
    // to stop at the rim.
    const MoveCase cases[] = {
        {"centre", 0, 0, 3.5f, -7.0f},
        {"half radius", 35, 0, 35 + 1.75f, -3.5f},
        {"quarter radius", 0, -17.5f, 2.625f, -17.5f - 5.25f},
        {"rim", 70, 0, 70, 0},
        {"outside", 0, 90, 0, 90},
    };
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The rest position is far from everything else, so a tool that read it or wrote it would
        // miss the expected values by a wide margin.
        Selection selection({at(c.dx, c.dy, -1000, -1000)});
        auto tool = makeTool<MeltingMoveTool>(selection);
        Vertex first = finger(kCenterX + 10, kCenterY - 20, kCenterX, kCenterY);
        Vertex second = finger(500, 500, 0, 0); // ignored
        Vertex third = finger(-500, 9, 7, 7);   // ignored
        tool->touchesMovedTo(first, second, third);
        const Vertex &v = selection.vertices[0];
        EXPECT_FLOAT_EQ(v.x - kCenterX, c.expectX);
        EXPECT_FLOAT_EQ(v.y - kCenterY, c.expectY);
        EXPECT_EQ(v.origX, kCenterX - 1000) << "tools never write the rest position";
        EXPECT_EQ(v.origY, kCenterY - 1000);
    }
}

TEST(MeltingMoveToolTest, StillFingerEmptySelectionAndCountLimitMoveNothing)
{
    Selection selection({at(0, 0), at(5, 5)});
    auto tool = makeTool<MeltingMoveTool>(selection);
    Vertex still = finger(kCenterX, kCenterY, kCenterX, kCenterY);
    Vertex other = unused();
    tool->touchesMovedTo(still, other, other);
    EXPECT_EQ(selection.vertices[0].x, kCenterX);
    EXPECT_EQ(selection.vertices[0].y, kCenterY);

    Vertex moved = finger(kCenterX + 10, kCenterY, kCenterX, kCenterY);
    // The second vertex lies well inside the radius and would move by about 3.1 if the count were
    // ignored.
    tool->setMVertexBufferSize(1); // only the first entry is valid
    tool->touchesMovedTo(moved, other, other);
    EXPECT_EQ(selection.vertices[0].x, kCenterX + 3.5f);
    EXPECT_EQ(selection.vertices[1].x, kCenterX + 5);

    // With a count of zero the same finger step leaves the first vertex at the 3.5 it got from the
    // call before.
    tool->setMVertexBufferSize(0);
    tool->touchesMovedTo(moved, other, other);
    EXPECT_EQ(selection.vertices[0].x, kCenterX + 3.5f);
}

// --- Zoom tool ---

// Places the two fingers `spread` apart on a horizontal line through the centre.
void spreadFingers(Vertex &first, Vertex &second, float spread)
{
    // The earlier positions are just zeros, because the zoom follows from how far apart the
    // fingers are now and not from how they moved.
    first = finger(kCenterX - spread / 2, kCenterY, 0, 0);
    second = finger(kCenterX + spread / 2, kCenterY, 0, 0);
}

// The factor is (spread + 20) / (2 * radius), and a vertex's offset is multiplied by zoom^(w * w)
// with w = 1 - d / 70. At d = 35, w is 0.5 and the exponent 0.25, so 35 shrinks to about 33.68.
TEST(MeltingZoomToolTest, FirstCallAppliesFullFactorWeightedBySquaredFalloff)
{
    // Fingers 100 apart with radius 70: zoom = 120 / 140.
    Selection selection({at(0, 0), at(35, 0), at(0, -52.5f), at(70, 0), at(0, 105)});
    auto tool = makeTool<MeltingZoomTool>(selection);
    Vertex first, second, third = unused();
    spreadFingers(first, second, 100);
    tool->touchesMovedTo(first, second, third);

    const double zoom = 120.0 / 140.0;
    const auto &v = selection.vertices;
    EXPECT_EQ(v[0].x, kCenterX) << "a vertex on the centre stays";
    EXPECT_EQ(v[0].y, kCenterY);
    EXPECT_NEAR(v[1].x - kCenterX, 35 * std::pow(zoom, 0.25), 1e-4);   // w = 1/2
    EXPECT_NEAR(v[2].y - kCenterY, -52.5 * std::pow(zoom, 0.0625), 1e-4); // w = 1/4
    EXPECT_EQ(v[3].x, kCenterX + 70) << "w = 0 at the rim: no scaling";
    // Outside the rim w = -1/2, and since only w² counts it is scaled like the half-radius one.
    EXPECT_NEAR(v[4].y - kCenterY, 105 * std::pow(zoom, 0.25), 1e-4);
    EXPECT_FLOAT_EQ(tool->getLastZoom(), static_cast<float>(zoom));
}

// The tool remembers the total zoom and scales by new / last, here 2 / (120 / 140) = 2.333.
// Applying the full 2 again on each move would pile up the scaling.
TEST(MeltingZoomToolTest, SecondCallAppliesOnlyTheStepFromLastZoom)
{
    Selection selection({at(35, 0)});
    auto tool = makeTool<MeltingZoomTool>(selection);
    Vertex first, second, third = unused();
    spreadFingers(first, second, 100); // zoom 120/140
    tool->touchesMovedTo(first, second, third);
    const double firstOffset = selection.vertices[0].x - kCenterX;
    spreadFingers(first, second, 260); // zoom 280/140 = 2
    tool->touchesMovedTo(first, second, third);
    // The weight comes from the vertex's position as the first call left it.
    const double w = (70.0 - firstOffset) / 70.0;
    EXPECT_NEAR(selection.vertices[0].x - kCenterX, firstOffset * std::pow(2.0 / (120.0 / 140.0), w * w), 1e-4);
    EXPECT_EQ(tool->getLastZoom(), 2.0f);
}

struct ClampCase {
    const char *name;
    float spread;
    float clamped;
};

TEST(MeltingZoomToolTest, FactorIsClampedAndFurtherSpreadChangesNothing)
{
    // Spread 0 gives 20 / 140 = 0.14, raised to 0.25; spread 1000 gives 1020 / 140 = 7.3, lowered
    // to 4.
    const ClampCase cases[] = {{"pinched", 0.0f, 0.25f}, {"spread", 1000.0f, 4.0f}};
    for (const ClampCase &c : cases) {
        SCOPED_TRACE(c.name);
        Selection selection({at(35, 0)});
        auto tool = makeTool<MeltingZoomTool>(selection);
        Vertex first, second, third = unused();
        spreadFingers(first, second, c.spread);
        tool->touchesMovedTo(first, second, third);
        EXPECT_EQ(tool->getLastZoom(), c.clamped);
        const float afterClamp = selection.vertices[0].x;
        EXPECT_NEAR(afterClamp - kCenterX, 35 * std::pow(c.clamped, 0.25), 1e-4);

        // Fingers can't get closer than 0, so the pinched case repeats its spread while the other
        // goes on to 5000. Both clamp to the remembered value, the step is 1 and the vertex must
        // not move. This works only if the clamped zoom is what gets remembered, not the raw one.
        spreadFingers(first, second, c.spread == 0.0f ? 0.0f : 5000.0f);
        tool->touchesMovedTo(first, second, third);
        EXPECT_EQ(tool->getLastZoom(), c.clamped);
        EXPECT_FLOAT_EQ(selection.vertices[0].x, afterClamp);
    }
}

// The remembered zoom follows the fingers even when there is nothing to scale: 2020 / 140 is
// clamped to 4 and stored.
TEST(MeltingZoomToolTest, EmptySelectionStillRemembersClampedZoom)
{
    Selection selection({at(35, 0)});
    auto tool = makeTool<MeltingZoomTool>(selection);
    tool->setMVertexBufferSize(0);
    Vertex first, second, third = unused();
    spreadFingers(first, second, 2000);
    tool->touchesMovedTo(first, second, third);
    EXPECT_EQ(tool->getLastZoom(), 4.0f);
    EXPECT_EQ(selection.vertices[0].x, kCenterX + 35);
}

// --- Swirl tool ---

struct AngleCase {
    const char *name;
    Vertex record; // relative to the centre: x, y now, origX, origY before
    float expected;
};

TEST(MeltingSwirlToolTest, AngleForPoint)
{
    const float pi = std::numbers::pi_v<float>;
    // The angle is signed, positive from the x axis towards the y axis, and does not depend on the
    // two distances: (3, 3) against (20, 0) is still an eighth turn. On the centre there is no
    // direction to measure, so a record that starts or ends there has to count as no turn instead
    // of dividing by a zero length.
    const AngleCase cases[] = {
        {"not moved", {10, 0, 10, 0}, 0.0f},
        {"quarter turn counter-clockwise", {0, 10, 10, 0}, pi / 2},
        {"quarter turn clockwise", {0, -10, 10, 0}, -pi / 2},
        {"eighth turn counter-clockwise, different lengths", {3, 3, 20, 0}, pi / 4},
        {"half turn", {-10, 0, 10, 0}, pi},
        {"moved straight out along a ray", {40, 40, 10, 10}, 0.0f},
        {"now on the centre", {0, 0, 10, 0}, 0.0f},
        {"before on the centre", {10, 0, 0, 0}, 0.0f},
        {"both on the centre", {0, 0, 0, 0}, 0.0f},
    };
    Selection selection({});
    auto tool = makeTool<MeltingSwirlTool>(selection);
    for (const AngleCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Vertex p{kCenterX + c.record.x, kCenterY + c.record.y, kCenterX + c.record.origX,
                       kCenterY + c.record.origY};
        const float angle = tool->angleForPoint(p);
        EXPECT_TRUE(std::isfinite(angle));
        // The tolerance is this wide because an arc cosine is very steep near 1 and -1: one
        // rounding step in the cosine of a float can shift the angle by some 3e-4.
        EXPECT_NEAR(angle, c.expected, 2e-3);
    }
}

TEST(MeltingSwirlToolTest, ArcCosineIsTheDoubleOneRoundedToFloat)
{
    // Turns for which the C library's float arc cosine is one unit off in the last place: the
    // expected bits are acos in double precision rounded to 32 bits (checked with Python's math).
    struct Case {
        Vertex record; // now x, y; before x, y; about the origin
        std::uint32_t bits;
    };
    // The finger goes from an angle above the x axis down onto it, so the turns are clockwise and
    // negative. The first runs from (4, 7) to (1, 0) and is about -1.0517.
    const Case cases[] = {
        {{1, 0, 4, 7}, 0xbf869c79u},   {{1, 0, 7, 21}, 0xbf9fe0bbu},  {{1, 0, 11, 28}, 0xbf9925b1u},
        {{1, 0, 13, 28}, 0xbf916c95u}, {{1, 0, 15, 49}, 0xbfa309a7u}, {{1, 0, 22, 21}, 0xbf431c09u},
    };
    std::vector<Vertex> storage{Vertex{1.0f, 0.0f, 1.0f, 0.0f}};
    Vertex *pointer = storage.data();
    // The tool is built by hand because makeTool would centre it on (100, 200), and these records
    // are measured from the origin.
    MeltingSwirlTool tool(&pointer, 1, nullptr);
    tool.setCenter(Vertex{0.0f, 0.0f, 0.0f, 0.0f});
    tool.setDistance(kRadius);
    for (const Case &c : cases) {
        const float angle = tool.angleForPoint(c.record);
        // Comparing bits leaves no tolerance. EXPECT_FLOAT_EQ accepts four units in the last place
        // and would let a one-unit error through.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(angle), c.bits)
            << c.record.origX << "," << c.record.origY << ": " << angle;
    }
}

// Finger records turned by `theta` counter-clockwise about the centre, from radius `r`.
Vertex turnedFinger(float r, float startAngle, float theta)
{
    return Vertex{kCenterX + r * std::cos(startAngle + theta), kCenterY + r * std::sin(startAngle + theta),
                  kCenterX + r * std::cos(startAngle), kCenterY + r * std::sin(startAngle)};
}

TEST(MeltingSwirlToolTest, TurnsWithTheFingersFallingOffWithTheCube)
{
    const float theta = 0.3f;
    // One vertex each on the centre, next to it, at half the radius, on the rim and outside. At
    // distance 80 the falloff t would be -1/7 and its cube would turn the vertex slightly
    // backwards, so the tool has to cut it off.
    Selection selection({at(0, 0), at(1, 0), at(35, 0), at(70, 0), at(0, 80)});
    auto tool = makeTool<MeltingSwirlTool>(selection);
    Vertex a = turnedFinger(50, 0.0f, theta);
    Vertex b = turnedFinger(50, 2.0f, theta);
    Vertex c = turnedFinger(50, 4.0f, theta);
    tool->touchesMovedTo(a, b, c);

    const auto &v = selection.vertices;
    // All three fingers turn by 0.3, so their mean is 0.3 and a vertex near the centre gets 0.7 of
    // it, about 0.21. Elsewhere this is multiplied by t cubed, t = 1 - d / 70.
    const double full = 0.7 * 0.33333 * 3 * theta;
    EXPECT_EQ(v[0].x, kCenterX) << "the centre stays";
    EXPECT_EQ(v[0].y, kCenterY);
    // One unit from the centre: t = 69/70.
    const double nearAngle = full * std::pow(69.0 / 70.0, 3);
    // The vertex started straight to the right of the centre, so its direction afterwards is the
    // turn itself. The distance check that follows makes sure it was rotated and not also scaled.
    EXPECT_NEAR(std::atan2(v[1].y - kCenterY, v[1].x - kCenterX), nearAngle, 1e-4);
    EXPECT_NEAR(std::hypot(v[1].x - kCenterX, v[1].y - kCenterY), 1.0, 1e-5);
    // Half the radius: an eighth of the full angle.
    EXPECT_NEAR(std::atan2(v[2].y - kCenterY, v[2].x - kCenterX), full / 8, 1e-4);
    EXPECT_NEAR(std::hypot(v[2].x - kCenterX, v[2].y - kCenterY), 35.0, 1e-4);
    EXPECT_EQ(v[3].x, kCenterX + 70) << "the rim stays";
    EXPECT_EQ(v[3].y, kCenterY);
    EXPECT_EQ(v[4].x, kCenterX) << "outside stays";
    EXPECT_EQ(v[4].y, kCenterY + 80);
}

TEST(MeltingSwirlToolTest, MeanTurnUsesTheFiveThreesFactor)
{
    // A turn of one radian about the origin makes the factor 0.33333 (not a third) visible:
    // 7e-6 rad near the centre, where float positions resolve far finer.
    std::vector<Vertex> storage{Vertex{1.0f, 0.0f, 1.0f, 0.0f}};
    Vertex *pointer = storage.data();
    MeltingSwirlTool tool(&pointer, 1, nullptr);
    tool.setCenter(Vertex{0.0f, 0.0f, 0.0f, 0.0f});
    tool.setDistance(kRadius);
    const auto turned = [](float start) {
        return Vertex{50 * std::cos(start + 1.0f), 50 * std::sin(start + 1.0f), 50 * std::cos(start),
                      50 * std::sin(start)};
    };
    Vertex a = turned(0.0f);
    Vertex b = turned(2.0f);
    Vertex c = turned(4.0f);
    // The sum comes from the tool's own angles and not from 3.0. Their rounding errors would
    // otherwise be larger than the tolerance of 1e-6 and hide the factor.
    const double turns = tool.angleForPoint(a) + tool.angleForPoint(b) + tool.angleForPoint(c);
    tool.touchesMovedTo(a, b, c);
    const double t = 1.0 - 1.0 / 70.0;
    EXPECT_NEAR(std::atan2(storage[0].y, storage[0].x), turns * 0.33333 * 0.7 * t * t * t, 1e-6);
}

TEST(MeltingSwirlToolTest, ClockwiseFingersTurnClockwise)
{
    Selection selection({at(20, 0)});
    auto tool = makeTool<MeltingSwirlTool>(selection);
    Vertex a = turnedFinger(50, 0.0f, -0.2f);
    Vertex b = turnedFinger(50, 2.0f, -0.2f);
    Vertex c = turnedFinger(50, 4.0f, -0.2f);
    tool->touchesMovedTo(a, b, c);
    // The vertex is 20 to the right of the centre, t is 50 / 70, and the turn comes to about
    // -0.051, which lowers y by about 1.
    EXPECT_LT(selection.vertices[0].y, kCenterY);
}

TEST(MeltingSwirlToolTest, FingerOnTheCentreKeepsEveryVertexFinite)
{
    Selection selection({at(0, 0), at(10, 10), at(-30, 5)});
    auto tool = makeTool<MeltingSwirlTool>(selection);
    // One finger ends on the centre and the next starts there, so each has one direction that
    // can't be measured. A NaN from either would spread through the mean to the vertices.
    Vertex onCentre{kCenterX, kCenterY, kCenterX + 10, kCenterY};
    Vertex fromCentre{kCenterX + 10, kCenterY, kCenterX, kCenterY};
    Vertex turned = turnedFinger(50, 0.0f, 0.3f);
    tool->touchesMovedTo(onCentre, fromCentre, turned);
    for (const Vertex &v : selection.vertices) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    }
    // Only the third finger turned: a third of the three-finger turn.
    const double full = 0.7 * 0.33333 * 0.3;
    const double angle = std::atan2(selection.vertices[1].y - kCenterY, selection.vertices[1].x - kCenterX);
    // The vertex at (10, 10) is sqrt(200) = 14.14 from the centre, so t is about 0.798 and the
    // turn about 0.0356, measured from its starting direction of pi / 4.
    const double t = 1.0 - std::sqrt(200.0) / 70.0;
    EXPECT_NEAR(angle - std::numbers::pi / 4, full * t * t * t, 1e-4);
}

// --- Undo tool ---

TEST(MeltingUndoToolTest, PullsAQuarterTowardsRestAtCentreFallingToRim)
{
    struct Case {
        const char *name;
        Vertex vertex;
        float expectX, expectY; // offsets from the centre afterwards
    };
    // Each call moves a vertex by 0.25 * (1 - d / 70) of its way to rest. On the centre 40 and 80
    // become 10 and 20; at half the radius -16 becomes -16 * 0.25 * 0.5 = -2. Outside the rim the
    // weight would turn negative and push the vertex away from rest, so it has to stay put.
    const Case cases[] = {
        {"centre, rest 40 right and 80 up", at(0, 0, 40, 80), 10, 20},
        {"half radius, rest 16 left", at(0, 35, -16, 35), -2, 35},
        {"rim", at(-70, 0, 0, 0), -70, 0},
        {"outside", at(80, 0, 0, 0), 80, 0},
        {"at rest", at(10, 10), 10, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Selection selection({c.vertex});
        auto tool = makeTool<MeltingUndoTool>(selection);
        Vertex moving = finger(kCenterX + 40, kCenterY + 40, kCenterX, kCenterY); // ignored
        tool->touchesMovedTo(moving, moving, moving);
        EXPECT_FLOAT_EQ(selection.vertices[0].x - kCenterX, c.expectX);
        EXPECT_FLOAT_EQ(selection.vertices[0].y - kCenterY, c.expectY);
    }
}

TEST(MeltingUndoToolTest, RepeatedCallsConvergeOnRest)
{
    Selection selection({at(0, 0, 30, -20)});
    auto tool = makeTool<MeltingUndoTool>(selection);
    Vertex none = unused();
    // With the vertex on the centre each call leaves 3/4 of the gap. A gap of 30 drops below 1e-3
    // after about 36 calls, so 200 leave plenty of room.
    for (int k = 0; k < 200; ++k) {
        // The centre has to follow before each call; left where it started, the vertex would drift
        // away from it and be pulled by less and less.
        tool->setCenter(selection.vertices[0]); // follow the vertex, as a brush over it would
        tool->touchesMovedTo(none, none, none);
    }
    EXPECT_NEAR(selection.vertices[0].x, kCenterX + 30, 1e-3);
    EXPECT_NEAR(selection.vertices[0].y, kCenterY - 20, 1e-3);
}
