// SPDX-License-Identifier: GPL-3.0-or-later
#include "EAGLViewFixture.h"

// Checks how the view maps finger positions to mesh points, counts taps and fingers, and decides
// when to draw. Touches arrive in view points with y down, pass through the current projection and
// reach the engine in mesh points with y up; upright, (100, 60) in the 320x460 view becomes (100,
// 460 - 60 = 400). Drawing runs the other way: a touch or an engine change leaves a request that
// one turn of the event loop, or a read of the pixels, serves. Order matters throughout: a layout
// must come before the first frame, and a resize before orientationChanged().
TEST_F(EAGLViewTest, DirectConversionFlipsYOnly)
{
    Vertex a = converted(100, 60);
    EXPECT_EQ(a.x, 100.0f);
    EXPECT_EQ(a.y, 400.0f);
    Vertex b = converted(0, 460);
    EXPECT_EQ(b.x, 0.0f);
    EXPECT_EQ(b.y, 0.0f);
}

// One picture size with the frame expected for it after the turn, and a view point (vx, vy) with
// the mesh point (mx, my) it must convert to.
struct TurnedCase {
    int renderW, renderH;
    Rect frame;
    float vx, vy, mx, my;
};

TEST_F(EAGLViewTest, TurnedProjectionAndItsConversion)
{
    // The view is 460x320 when the frame is taken, and the frame keeps that shape, centred in the
    // 320x460 mesh. For the 239-high picture it is 320 wide, so 320 * 320 / 460 = 222.6087 high,
    // with (460 - 222.6087) / 2 = 118.6957 below it. For the 426-high one it is 460 * 460 / 320 =
    // 661.25 wide, so x starts at (320 - 661.25) / 2 = -170.625, outside the mesh.
    const TurnedCase cases[] = {
        {320, 239, {0, 118.6957f, 320, 222.6087f}, 0, 320, 0, 122.2854f},
        {320, 239, {0, 118.6957f, 320, 222.6087f}, 460, 0, 320, 344.8941f},
        {320, 239, {0, 118.6957f, 320, 222.6087f}, 230, 160, 160, 233.5898f},
        {320, 426, {-170.625f, 0, 661.25f, 426}, 0, 160, -122.6367f, 213},
        {320, 426, {-170.625f, 0, 661.25f, 426}, 230, 160, 207.9883f, 213},
    };
    for (const TurnedCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.renderW << "x" << c.renderH << " at " << c.vx << "," << c.vy);
        // The case before left the view turned, so each one starts again upright, before its
        // engine is made.
        view->resize(320, 460);
        view->resetOrientation();
        auto engine = engineFor(solid(32, 32, Qt::gray));
        // Set by hand because the frame depends on the render size, which the 32x32 test picture
        // would not give.
        engine->setImgRenderWidth(c.renderW);
        engine->setImgRenderHeight(c.renderH);
        view->resize(460, 320); // the interface turned
        view->orientationChanged();
        EXPECT_TRUE(view->rotated());
        const Rect r = view->renderFrame();
        EXPECT_NEAR(r.x, c.frame.x, 1e-3);
        EXPECT_NEAR(r.y, c.frame.y, 1e-3);
        EXPECT_NEAR(r.width, c.frame.width, 1e-3);
        EXPECT_NEAR(r.height, c.frame.height, 1e-3);
        Vertex p = converted(c.vx, c.vy);
        EXPECT_NEAR(p.x, c.mx, 1e-3);
        EXPECT_NEAR(p.y, c.my, 1e-3);
        // The conversion is deterministic to the bit: finger matching relies on it.
        Vertex again = converted(c.vx, c.vy);
        EXPECT_EQ(again.x, p.x);
        EXPECT_EQ(again.y, p.y);
    }
}

TEST_F(EAGLViewTest, TurningToLandscapeAndBackRestoresTheDirectProjection)
{
    auto engine = engineFor(solid(1024, 768, Qt::gray));
    engine->setImgRenderWidth(320);
    engine->setImgRenderHeight(239);
    view->resize(460, 320);
    view->orientationChanged();
    view->resize(320, 460);
    view->orientationChanged();
    EXPECT_FALSE(view->rotated());
    // The render size was set to 320x239, yet upright the frame covers the full 320x460, compared
    // exactly and not within a tolerance.
    EXPECT_EQ(view->renderFrame(), (Rect{0, 0, 320, 460}));
}

TEST_F(EAGLViewTest, TapsAreTouchesThatEndWhereTheLastOneBegan)
{
    struct Step {
        char kind; // b = began, m = moved, e = ended
        std::vector<Touch> touches;
    };
    struct TapCase {
        const char *name;
        std::vector<Step> steps;
        int taps;
    };
    // Only the end point is compared with the latest beginning, so the path between does not
    // matter: the third case strays to (80, 90) and still counts. In the last case the latest
    // beginning is (100, 100), so lifting at (50, 60) is no tap.
    const TapCase cases[] = {
        {"down and up on one spot", {{'b', {finger(1, 50, 60)}}, {'e', {finger(1, 50, 60)}}}, 1},
        {"lifted one point away", {{'b', {finger(1, 50, 60)}}, {'e', {finger(1, 51, 60)}}}, 0},
        {"wanders and comes back",
         {{'b', {finger(1, 50, 60)}}, {'m', {finger(1, 80, 90)}}, {'m', {finger(1, 50, 60)}}, {'e', {finger(1, 50, 60)}}},
         1},
        {"two fingers, one lifted where the first began",
         {{'b', {finger(1, 50, 60)}}, {'b', {finger(2, 100, 100)}}, {'e', {finger(1, 50, 60)}}},
         0},
    };
    for (const TapCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The last case ends with a finger still down; a fresh view keeps such leftovers out of
        // the next count.
        view = std::make_unique<EAGLView>();
        view->resize(320, 460);
        CountingTaps counter;
        view->setParentController(&counter);
        for (const Step &s : c.steps) {
            if (s.kind == 'b') {
                view->sendTouchesBegan(s.touches);
            } else if (s.kind == 'm') {
                view->sendTouchesMoved(s.touches);
            } else {
                view->sendTouchesEnded(s.touches);
            }
        }
        EXPECT_EQ(counter.taps, c.taps);
    }
}

TEST_F(EAGLViewTest, MoreEndsThanBeginsLeaveNoFingerCounted)
{
    view->sendTouchesBegan({finger(1, 10, 10)});
    // One finger began and three end, so the count must stop at 0. Had it gone to -2, the two new
    // fingers below would bring it to 0 instead of 2.
    view->sendTouchesEnded({finger(1, 10, 10), finger(2, 30, 30), finger(3, 40, 40)});
    EXPECT_EQ(view->touchesActive(), 0);
    view->sendTouchesBegan({finger(4, 10, 10), finger(5, 20, 20)});
    EXPECT_EQ(view->touchesActive(), 2);
    // With two fingers beginning together the first of the set is kept: 10, not 20.
    EXPECT_EQ(view->lastTouch().x, 10.0f);
}

TEST_F(EAGLViewTest, HandOverBeforeTheFirstLayoutDrawsNothingAndAfterItDrawsOnTheNextTurn)
{
    engineFor(solid(64, 64, QColor(201, 101, 51)));
    QCoreApplication::processEvents();
    // The event loop has run, but without a layout there is no backing to draw into.
    EXPECT_EQ(view->framesPresented(), 0);
    view->layoutSubviews();
    EXPECT_EQ(view->backingPixelWidth(), 320);
    EXPECT_EQ(view->backingPixelHeight(), 460);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->framesPresented(), 1);

    // Set only so that the next hand-over can be seen to clear it.
    view->setRotated(true);
    engineFor(solid(64, 64, QColor(51, 101, 201)));
    EXPECT_FALSE(view->rotated());
    QCoreApplication::processEvents();
    EXPECT_EQ(view->framesPresented(), 2);
    EXPECT_EQ(view->frameImage().pixelColor(160, 230), QColor(51, 101, 201));
}

TEST_F(EAGLViewTest, RequestsOfOneTurnDrawOneFrameAndReadingPixelsDrawsItFirst)
{
    view->layoutSubviews();
    auto engine = engineFor(solid(320, 460, QColor(201, 101, 51)));
    // Serves the requests of the layout and the hand-over, so that the counts below start from a
    // settled view.
    QCoreApplication::processEvents();
    const int frames = view->framesPresented();
    EXPECT_FALSE(view->needsDisplay());

    view->sendTouchesBegan({finger(1, 100, 200)});
    for (int k = 1; k <= 50; ++k) {
        view->sendTouchesMoved({finger(1, 100.0f + k, 200.0f)});
    }
    engine->setAnimationValue(1.0f);
    view->layoutSubviews();
    EXPECT_TRUE(view->needsDisplay());
    EXPECT_EQ(view->framesPresented(), frames) << "nothing drawn inside the events";
    QCoreApplication::processEvents();
    EXPECT_EQ(view->framesPresented(), frames + 1);
    EXPECT_FALSE(view->needsDisplay());

    // Pixels are never read stale: the pending frame is drawn first.
    Vertex *grid = engine->vertices();
    // Mirroring the x of each vertex reverses the triangles' winding, which makes the new frame
    // easy to tell from the old one.
    for (int k = 0; k < engine->columns() * engine->rows(); ++k) {
        grid[k].x = 320.0f - grid[k].origX;
    }
    view->drawView();
    EXPECT_EQ(view->frameImage().pixelColor(160, 230), QColor(0, 0, 0)) << "turned over: culled";
    // One more frame for drawView() and the read together: reading with no request pending draws
    // nothing further.
    EXPECT_EQ(view->framesPresented(), frames + 2);
    engine->undoImage();
    // undoImage() left a request; this read serves it and clears it, which is why the event loop
    // below adds no frame.
    EXPECT_TRUE(view->getUIImage());
    EXPECT_EQ(view->framesPresented(), frames + 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->framesPresented(), frames + 3) << "nothing left to draw";
}

TEST_F(EAGLViewTest, TheHeldEngineSaysWhatChangedAndAnEngineLetGoDrawsNothing)
{
    view->layoutSubviews();
    auto first = engineFor(solid(64, 64, Qt::gray));
    QCoreApplication::processEvents();
    ASSERT_FALSE(view->needsDisplay());
    first->setAnimationValue(0.5f);
    EXPECT_TRUE(view->needsDisplay()) << "a change of the held engine asks for a frame";
    QCoreApplication::processEvents();

    auto second = engineFor(solid(64, 64, Qt::gray));
    // Clears the request of the second hand-over; otherwise needsDisplay() would be true below
    // whatever the first engine did.
    QCoreApplication::processEvents();
    const int frames = view->framesPresented();
    first->setAnimationValue(0.25f);
    first->undoImage();
    EXPECT_FALSE(view->needsDisplay()) << "the engine let go no longer draws through the view";
    second->setAnimationValue(0.25f);
    EXPECT_TRUE(view->needsDisplay());
    QCoreApplication::processEvents();
    EXPECT_EQ(view->framesPresented(), frames + 1);
}

// The view hands the engine its touches in mesh space, the finger's gain with them: a drag
// through the turned view melts as the same drag given to the engine in mesh points.
TEST_F(EAGLViewTest, TouchesReachTheEngineInMeshSpaceWithTheirGain)
{
    view->layoutSubviews();
    auto engine = engineFor(solid(64, 64, Qt::gray));
    // The same picture's engine, held by no view: its touches are given in mesh points.
    auto twin = Goopix::initWithView(view.get(), Image(solid(64, 64, Qt::gray)));
    // The twin makes its texture with the view's context current, and is cut off from the view
    // only afterwards.
    view->makeContextCurrent();
    twin->prepareTexture();
    twin->setMView(nullptr);
    const std::vector<Vertex> rest = engine->gridSnapshot();
    // Both engines must start from the same grid, or the comparison at the end would say nothing
    // about the touches.
    ASSERT_TRUE(twin->gridEquals(rest));
    view->resize(460, 320);
    view->orientationChanged();
    ASSERT_TRUE(view->rotated());
    // Taken after the turn, so the twin's touches go through the same turned projection as the
    // view's.
    const MeshProjection projection = view->projection();
    const Size frame = view->frameSize();
    const Size picture{static_cast<float>(engine->imgRenderWidth()), static_cast<float>(engine->imgRenderHeight())};
    const auto mesh = [&](const TouchSet &touches) {
        TouchSet out;
        for (const Touch &t : touches) {
            out.push_back(projection.toMesh(t, frame, picture));
        }
        return out;
    };
    Touch a = finger(1, 200, 150);
    // Only the beginning touch is given this gain; the moves and the end are built without it.
    a.gain = 2.5f;
    view->sendTouchesBegan({a});
    twin->meshTouchesBegan(mesh({a}));
    for (int k = 1; k <= 12; ++k) {
        // Position first, then the previous position: k = 1 goes from (200, 150) to (203, 148),
        // and k = 12 arrives at (236, 126), where the finger is lifted.
        const Touch to{1, 200.0f + 3.0f * k, 150.0f - 2.0f * k, 200.0f + 3.0f * (k - 1), 150.0f - 2.0f * (k - 1)};
        view->sendTouchesMoved({to});
        twin->meshTouchesMoved(mesh({to}));
    }
    const Touch last{1, 236.0f, 126.0f, 236.0f, 126.0f};
    view->sendTouchesEnded({last});
    twin->meshTouchesEnded(mesh({last}));
    // Without this, two grids that never moved would pass the comparison below.
    ASSERT_FALSE(engine->gridEquals(rest)) << "the drag melted";
    EXPECT_TRUE(engine->gridEquals(twin->gridSnapshot())) << "bit for bit";
}

TEST_F(EAGLViewTest, DrawsThePictureOverTheWholeGridAndNothingWithoutAnEngine)
{
    view->layoutSubviews();
    EXPECT_EQ(view->frameImage().pixelColor(160, 230), QColor(0, 0, 0)) << "no engine: a black frame";

    auto engine = engineFor(solid(320, 460, QColor(201, 101, 51)));
    EXPECT_FALSE(engine->hasNewImage()) << "the first frame makes the texture";
    EXPECT_NE(engine->imgTexture(), 0xFFFFFFFFu);
    const QImage frame = view->frameImage();
    // Two points near opposite corners and the centre: a grid that fell short of the 320x460 frame
    // would leave black at an edge.
    for (QPoint p : {QPoint(2, 2), QPoint(160, 230), QPoint(317, 457)}) {
        EXPECT_EQ(frame.pixelColor(p), QColor(201, 101, 51)) << p.x() << "," << p.y();
    }
}

TEST_F(EAGLViewTest, TurnedOverTrianglesAreCulledAndShowBlack)
{
    view->layoutSubviews();
    auto engine = engineFor(solid(320, 460, QColor(201, 101, 51)));
    // Mirror the grid left to right: every triangle turns from clockwise to counter-clockwise.
    const int count = engine->columns() * engine->rows();
    Vertex *v = engine->vertices();
    for (int k = 0; k < count; ++k) {
        v[k].x = 320.0f - v[k].origX;
    }
    view->drawView();
    for (QPoint p : {QPoint(5, 5), QPoint(160, 230), QPoint(300, 440)}) {
        EXPECT_EQ(view->frameImage().pixelColor(p), QColor(0, 0, 0)) << "turned over: culled at " << p.x();
    }

    engine->setAnimationValue(0.0f); // drawn at rest: nothing is turned over
    EXPECT_EQ(view->frameImage().pixelColor(250, 230), QColor(201, 101, 51));
    // A quarter of the way the grid is squeezed into the middle, still unfolded.
    engine->setAnimationValue(0.25f);
    EXPECT_EQ(view->frameImage().pixelColor(160, 230), QColor(201, 101, 51));
    EXPECT_EQ(view->frameImage().pixelColor(300, 230), QColor(0, 0, 0));
}
