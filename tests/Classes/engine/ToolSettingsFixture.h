// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the tests of the user's tool settings: an engine over a fake view, fed gestures in
// mesh space, with the settings put back to the design's after each test.
#include "Classes/engine/Goopix.h"
#include "Classes/engine/tools/ToolSettings.h"
#include "platform/foundation/ManualRunLoop.h"

#include "FakeEngineView.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Plays touch sequences into an engine and lets a test read the grid they leave. drag(), spread()
// and swirl() each send a complete gesture, in which every move starts where the previous one
// ended, and at() and from() turn mesh points into the view's touches. The tool settings are one
// object shared by the whole process, and the grid is chosen when an engine is made, so a test
// that changes the grid settings must call makeEngine() again before its gestures.
class ToolSettingsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Reset here as well as in TearDown(), since tests outside this fixture may have changed
        // the shared settings. It has to come before makeEngine(), which builds the grid from
        // them.
        ToolSettings::shared() = ToolSettings{};
        RunLoop::setMain(loop);
        makeEngine();
    }
    void TearDown() override
    {
        ToolSettings::shared() = ToolSettings{};
        // A test may have let go of its engine, so it is checked first.
        if (engine) {
            engine->setAccelerometerMode(false);
        }
        RunLoop::setMain(nullptr);
    }

    // A new picture's engine, on the grid the settings ask for now.
    void makeEngine()
    {
        // The 8 × 8 picture's pixels are never set, so a test can rely on the grid but not on
        // colours.
        engine = Goopix::initWithView(&view, Image(QImage(8, 8, QImage::Format_RGBA8888)));
        // The view must be told of each new engine, or it would stay tied to the one before.
        view.setMelter(engine);
    }

    // Mesh y runs up and view y runs down. With a height of 460, mesh y 300 becomes 160, and the
    // same sum turns it back.
    float viewY(float meshY) const { return view.frameSize().height - meshY; }
    Touch at(int id, float x, float y) const { return Touch{id, x, viewY(y), x, viewY(y)}; }
    // Takes the previous point first and the current one second, the reverse of the order in
    // Touch.
    Touch from(int id, float fromX, float fromY, float x, float y) const
    {
        return Touch{id, x, viewY(y), fromX, viewY(fromY)};
    }

    // One finger from a point along a straight line, in `steps` moves, then lifted.
    void drag(float x, float y, float dx, float dy, int steps = 4)
    {
        engine->touchesBegan({at(1, x, y)}, nullptr);
        for (int s = 1; s <= steps; ++s) {
            // Points are worked out from the start, not added up, so rounding does not build up.
            // With dx 40 and 4 steps the moves run 0 to 10, 10 to 20, 20 to 30 and 30 to 40.
            const float fx = x + dx * static_cast<float>(s - 1) / static_cast<float>(steps);
            const float fy = y + dy * static_cast<float>(s - 1) / static_cast<float>(steps);
            const float tx = x + dx * static_cast<float>(s) / static_cast<float>(steps);
            const float ty = y + dy * static_cast<float>(s) / static_cast<float>(steps);
            engine->touchesMoved({from(1, fx, fy, tx, ty)}, nullptr);
        }
        engine->touchesEnded({at(1, x + dx, y + dy)}, nullptr);
    }
    // Two fingers about a centre, `half` apart each way, spread to `to`.
    void spread(float cx, float cy, float half, float to, int steps = 4)
    {
        engine->touchesBegan({at(1, cx - half, cy), at(2, cx + half, cy)}, nullptr);
        float was = half;
        for (int s = 1; s <= steps; ++s) {
            // From 20 to 60 in 4 steps the half distance is 30, 40, 50, then 60. A `to` below
            // `half` pinches instead.
            const float now = half + (to - half) * static_cast<float>(s) / static_cast<float>(steps);
            engine->touchesMoved({from(1, cx - was, cy, cx - now, cy), from(2, cx + was, cy, cx + now, cy)}, nullptr);
            was = now;
        }
        engine->touchesEnded({at(1, cx - was, cy), at(2, cx + was, cy)}, nullptr);
    }
    // Three fingers on a circle about a centre, turned by `turn` radians counter-clockwise.
    void swirl(float cx, float cy, float radius, float turn, int steps = 4)
    {
        auto point = [&](int k, float angle) {
            // The fingers stand a third of a circle apart, and a positive angle is
            // counter-clockwise because mesh y runs up.
            const double a = static_cast<double>(angle) + k * 2.0 * 3.14159265358979 / 3.0;
            return std::pair<float, float>{cx + radius * static_cast<float>(std::cos(a)),
                                           cy + radius * static_cast<float>(std::sin(a))};
        };
        TouchSet landing;
        for (int k = 0; k < 3; ++k) {
            const auto [x, y] = point(k, 0.0f);
            landing.push_back(at(k + 1, x, y));
        }
        engine->touchesBegan(landing, nullptr);
        float was = 0.0f;
        for (int s = 1; s <= steps; ++s) {
            const float now = turn * static_cast<float>(s) / static_cast<float>(steps);
            // All three fingers go into one set, so the engine gets the turn as one move and not
            // as three separate ones.
            TouchSet moved;
            for (int k = 0; k < 3; ++k) {
                const auto [fx, fy] = point(k, was);
                const auto [x, y] = point(k, now);
                moved.push_back(from(k + 1, fx, fy, x, y));
            }
            engine->touchesMoved(moved, nullptr);
            was = now;
        }
        TouchSet lifted;
        for (int k = 0; k < 3; ++k) {
            const auto [x, y] = point(k, was);
            lifted.push_back(at(k + 1, x, y));
        }
        engine->touchesEnded(lifted, nullptr);
    }

    int columns() const { return engine->columns(); }
    int rows() const { return engine->rows(); }
    // The grid is stored column by column: with 5 rows, vertex(2, 3) is at index 2 * 5 + 3 = 13.
    // Indices are not checked. This refers to the engine's own vertex, while grid() returns a copy
    // to compare with later.
    const Vertex &vertex(int i, int j) const { return engine->vertices()[i * engine->rows() + j]; }
    std::vector<Vertex> grid() const { return engine->gridSnapshot(); }
    // Stricter than comparing values: 0.0 and -0.0 count as different here.
    static bool sameBits(const Vertex &a, const Vertex &b) { return std::memcmp(&a, &b, sizeof(Vertex)) == 0; }
    static bool atRest(const Vertex &v) { return v.x == v.origX && v.y == v.origY; }

    std::shared_ptr<ManualRunLoop> loop = std::make_shared<ManualRunLoop>();
    FakeEngineView view;
    // Declared after the view so that it is destroyed first, as the engine was given the view's
    // address.
    std::shared_ptr<Goopix> engine;
};

} // namespace
