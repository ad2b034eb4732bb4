// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/MeshProjection.h"

#include <gtest/gtest.h>

namespace {

constexpr Size kPortrait{320.0f, 460.0f};
constexpr Size kLandscape{460.0f, 320.0f};

TEST(MeshProjectionTest, TheDirectProjectionIsTheViewItselfWithYUp)
{
    const MeshProjection p = MeshProjection::direct(kPortrait);
    EXPECT_FALSE(p.rotated());
    const Rect r = p.renderFrame();
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(r.width, 320.0f);
    EXPECT_EQ(r.height, 460.0f);
    Vertex v{100.0f, 10.0f, 0.0f, 0.0f};
    p.convertToMesh(v, kPortrait, Size{320.0f, 460.0f});
    EXPECT_EQ(v.x, 100.0f);
    EXPECT_EQ(v.y, 450.0f);
}

// The turned projection from the direct one, and view points through it: the golden values of
// the render view's own tests, with the same arithmetic.
TEST(MeshProjectionTest, TurnedProjectionAndConversion)
{
    struct Case {
        Size picture;
        Rect frame;
        float vx, vy, mx, my;
    };
    const Case cases[] = {
        {{320, 239}, {0, 118.6957f, 320, 222.6087f}, 0, 320, 0, 122.2854f},
        {{320, 239}, {0, 118.6957f, 320, 222.6087f}, 460, 0, 320, 344.8941f},
        {{320, 426}, {-170.625f, 0, 661.25f, 426}, 0, 160, -122.6367f, 213},
        {{320, 426}, {-170.625f, 0, 661.25f, 426}, 230, 160, 207.9883f, 213},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width << "x" << c.picture.height << " at " << c.vx << "," << c.vy);
        MeshProjection p = MeshProjection::direct(kPortrait);
        p.setRotated(true);
        p = p.turned(kLandscape, c.picture);
        EXPECT_TRUE(p.rotated());
        EXPECT_NEAR(p.renderFrame().x, c.frame.x, 1e-3);
        EXPECT_NEAR(p.renderFrame().y, c.frame.y, 1e-3);
        EXPECT_NEAR(p.renderFrame().width, c.frame.width, 1e-3);
        EXPECT_NEAR(p.renderFrame().height, c.frame.height, 1e-3);
        Vertex v{c.vx, c.vy, 0.0f, 0.0f};
        p.convertToMesh(v, kLandscape, c.picture);
        EXPECT_NEAR(v.x, c.mx, 1e-3);
        EXPECT_NEAR(v.y, c.my, 1e-3);
    }
}

// A touch goes into mesh space whole: both locations converted as points are, the finger's id
// and gain kept.
TEST(MeshProjectionTest, ATouchTakesBothLocationsIntoMeshSpaceAndKeepsItsGain)
{
    const Size picture{320.0f, 239.0f};
    MeshProjection turned = MeshProjection::direct(kPortrait);
    turned.setRotated(true);
    turned = turned.turned(kLandscape, picture);
    for (const MeshProjection &p : {MeshProjection::direct(kLandscape), turned}) {
        const Size frame = kLandscape;
        const Touch touch{7, 123.25f, 77.5f, 119.0f, 80.125f, 2.5f};
        const Touch mesh = p.toMesh(touch, frame, picture);
        Vertex at{touch.x, touch.y, 0.0f, 0.0f};
        Vertex before{touch.previousX, touch.previousY, 0.0f, 0.0f};
        p.convertToMesh(at, frame, picture);
        p.convertToMesh(before, frame, picture);
        EXPECT_EQ(mesh.x, at.x);
        EXPECT_EQ(mesh.y, at.y);
        EXPECT_EQ(mesh.previousX, before.x);
        EXPECT_EQ(mesh.previousY, before.y);
        EXPECT_EQ(mesh.id, 7);
        EXPECT_EQ(mesh.gain, 2.5f);
    }
}

TEST(MeshProjectionTest, MeshRectanglesLandWhereTheViewShowsThem)
{
    // Direct: the mesh's y runs up, the view's down.
    const MeshProjection direct = MeshProjection::direct(kPortrait);
    const Rect picture{0.0f, 130.0f, 320.0f, 200.0f};
    const Rect inView = direct.meshRectInView(picture, kPortrait);
    EXPECT_FLOAT_EQ(inView.x, 0.0f);
    EXPECT_FLOAT_EQ(inView.y, 130.0f);
    EXPECT_FLOAT_EQ(inView.width, 320.0f);
    EXPECT_FLOAT_EQ(inView.height, 200.0f);

    // Turned: a landscape picture is fitted to the turned view's width.
    MeshProjection turned = direct;
    turned.setRotated(true);
    turned = turned.turned(kLandscape, Size{320.0f, 200.0f});
    const Rect shown = turned.meshRectInView(picture, kLandscape);
    EXPECT_NEAR(shown.x, 0.0f, 1e-3);
    EXPECT_NEAR(shown.width, 460.0f, 1e-3);
    EXPECT_NEAR(shown.y + shown.height * 0.5f, 160.0f, 1e-3);
    // The mesh rectangle the projection shows is the whole view.
    const Rect whole = turned.meshRectInView(turned.renderFrame(), kLandscape);
    EXPECT_NEAR(whole.x, 0.0f, 1e-3);
    EXPECT_NEAR(whole.y, 0.0f, 1e-3);
    EXPECT_NEAR(whole.width, 460.0f, 1e-3);
    EXPECT_NEAR(whole.height, 320.0f, 1e-3);
}

} // namespace
