// SPDX-License-Identifier: GPL-3.0-or-later
// The melt document: every engine that takes over comes in by one path, which leaves both
// engines at rest, tells the screen first and gives the view the projection the grid needs.
#include "Classes/document/MeltDocument.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/InterfaceOrientation.h"
#include "Classes/engine/tools/MeltingMoveTool.h"
#include "FakeDocumentView.h"
#include "TestPictures.h"
#include "VirtualTimeFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

bool sameProjection(const MeshProjection &a, const MeshProjection &b)
{
    const Rect ra = a.renderFrame();
    const Rect rb = b.renderFrame();
    return a.rotated() == b.rotated() && std::memcmp(&ra, &rb, sizeof(Rect)) == 0;
}

class TurnedScreen final : public InterfaceOrientationSource {
public:
    InterfaceOrientation interfaceOrientation() const override { return InterfaceOrientation::LandscapeLeft; }
};

class MeltDocumentTest : public VirtualTimeFixture {
protected:
    void releaseScreen() override { document.reset(); }

    void SetUp() override
    {
        VirtualTimeFixture::SetUp();
        document = std::make_unique<MeltDocument>(&view);
    }

    FakeDocumentView view;
    std::unique_ptr<MeltDocument> document;
};

TEST_F(MeltDocumentTest, AnEngineBroughtBackAfterATurnIsShownAsTheTurnShowedIt)
{
    document->newPicture(Image(TestPictures::quadrants(60, 90)));
    const std::shared_ptr<Goopix> portrait = document->engine();
    view.turn();
    const MeshProjection turned = view.projection();
    ASSERT_TRUE(turned.rotated());

    // A picture opened now is laid over the turned frame and shown directly.
    document->newPicture(Image(TestPictures::quadrants(90, 60)));
    EXPECT_GT(document->engine()->columns(), document->engine()->rows());
    EXPECT_TRUE(sameProjection(view.projection(), MeshProjection::direct(view.frameSize())));

    ASSERT_TRUE(document->undo());
    EXPECT_EQ(document->engine(), portrait);
    EXPECT_TRUE(sameProjection(view.projection(), turned));
    // Turning back shows it directly again, as it was before the first turn.
    view.turn();
    EXPECT_TRUE(sameProjection(view.projection(), MeshProjection::direct(Size{320.0f, 460.0f})));

    // The landscape picture comes back turned in the portrait frame, and its touches land where
    // the turned frame shows them.
    ASSERT_TRUE(document->redo());
    EXPECT_TRUE(view.projection().rotated());
    Vertex corner{0.0f, 0.0f, 0.0f, 0.0f};
    view.convertVertexToGLSpace(corner);
    Vertex expected{0.0f, 0.0f, 0.0f, 0.0f};
    MeshProjection::forGrid(document->engine()->columns(), document->engine()->rows(), view.frameSize(),
                            Size{float(document->engine()->imgRenderWidth()), float(document->engine()->imgRenderHeight())})
        .convertToMesh(expected, view.frameSize(),
                       Size{float(document->engine()->imgRenderWidth()), float(document->engine()->imgRenderHeight())});
    EXPECT_EQ(std::memcmp(&corner, &expected, sizeof(Vertex)), 0);
}

struct Arrival {
    const char *name;
    std::function<void(MeltDocument &)> prepare;
    std::function<bool(MeltDocument &)> arrive;
};

class ArrivalTest : public MeltDocumentTest, public ::testing::WithParamInterface<Arrival> {};

TEST_P(ArrivalTest, LeavesBothEnginesAtRestAndTellsTheScreenBeforeAnythingChangesHands)
{
    document->newPicture(Image(TestPictures::quadrants(60, 90)));
    document->newPicture(Image(TestPictures::quadrants(90, 60)));
    const std::shared_ptr<Goopix> second = document->engine();
    ASSERT_TRUE(document->undo());
    const std::vector<std::shared_ptr<Goopix>> engines{document->engine(), second};
    ASSERT_TRUE(document->redo());
    GetParam().prepare(*document);
    TurnedScreen screen;
    document->setInterfaceOrientationSource(&screen);
    EXPECT_EQ(document->engine()->interfaceOrientationSource(), &screen);
    // Both pictures' engines carry a wobble and wave mode.
    for (const auto &engine : engines) {
        engine->setAnimationMode(true);
        engine->setAnimationValue(0.5f);
        engine->setAccelerometerMode(true);
    }
    const std::shared_ptr<Goopix> before = document->engine();
    std::shared_ptr<Goopix> seenAtArrival;
    QObject::connect(document.get(), &MeltDocument::engineArriving, [&] { seenAtArrival = document->engine(); });
    QSignalSpy arriving(document.get(), &MeltDocument::engineArriving);
    QSignalSpy changed(document.get(), &MeltDocument::engineChanged);

    ASSERT_TRUE(GetParam().arrive(*document));

    ASSERT_NE(document->engine(), before);
    EXPECT_EQ(arriving.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(seenAtArrival, before);
    EXPECT_EQ(view.shown.back(), document->engine());
    // The engine on screen asks the screen which way it is turned; the one gone asks nothing.
    EXPECT_EQ(document->engine()->interfaceOrientationSource(), &screen);
    EXPECT_EQ(before->interfaceOrientationSource(), nullptr);
    for (const auto &engine : {before, document->engine()}) {
        EXPECT_FALSE(engine->animationMode());
        EXPECT_EQ(engine->animationValue(), 1.0f);
        EXPECT_FALSE(engine->accelerometerMode());
        EXPECT_FALSE(engine->hasAccelerometerTimer());
    }
    // The first picture's engine is not part of every arrival; its modes end here, or its
    // timers would keep it alive past the test.
    for (const auto &engine : engines) {
        engine->setAnimationMode(false);
        engine->setAccelerometerMode(false);
    }
}

// Each starts from the second picture on screen (or the first, for redo).
INSTANTIATE_TEST_SUITE_P(EveryWay, ArrivalTest,
    ::testing::Values(Arrival{"NewPicture", [](MeltDocument &) {},
                              [](MeltDocument &d) { d.newPicture(Image(TestPictures::quadrants(40, 40))); return true; }},
                      Arrival{"Undo", [](MeltDocument &) {}, [](MeltDocument &d) { return d.undo(); }},
                      Arrival{"Redo", [](MeltDocument &d) { d.undo(); }, [](MeltDocument &d) { return d.redo(); }}),
    [](const ::testing::TestParamInfo<Arrival> &info) { return std::string(info.param.name); });

TEST_F(MeltDocumentTest, AGestureIsNamedAfterTheToolThatMadeIt)
{
    document->newPicture(Image(TestPictures::quadrants(60, 90)));
    const Touch down{1, 100.0f, 200.0f, 100.0f, 200.0f};
    const Touch moved{1, 110.0f, 210.0f, 100.0f, 200.0f};
    TouchEvent event;
    event.allTouches = {down};
    document->engine()->touchesBegan({down}, &event);
    document->gestureBegun();
    event.allTouches = {moved};
    document->engine()->touchesMoved({moved}, &event);
    document->engine()->touchesEnded({moved}, &event);
    document->gestureEnded();
    ASSERT_TRUE(document->undoStep().has_value());
    EXPECT_EQ(*document->undoStep(), MeltingMoveTool::registration().step);
}

} // namespace
