// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "../engine/FakeEngineView.h"
#include "Classes/document/DocumentView.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/MeshProjection.h"

#include <functional>
#include <memory>
#include <vector>

// The document's screen without GL or widgets: the engine's fake view (a frame, the projection
// and its turn as the render view has them), and the engines it was given.
class FakeDocumentView final : public FakeEngineView, public DocumentView {
public:
    explicit FakeDocumentView(Size frame = {320.0f, 460.0f}) : FakeEngineView(frame) {}

    // DocumentView.
    EngineView *engineView() override { return this; }
    void showEngine(std::shared_ptr<Goopix> engine) override
    {
        shown.push_back(engine);
        const Size area{static_cast<float>(engine->imgRenderWidth()), static_cast<float>(engine->imgRenderHeight())};
        setProjection(MeshProjection::forGrid(engine->columns(), engine->rows(), frameSize(), area));
        setMelter(std::move(engine));
    }
    void makeContextCurrent() override {}
    void drawNow() override {}
    void afterNextFrame(std::function<void()> work) override { frameWork.push_back(std::move(work)); }

    // The interface turns: the frame takes the other orientation, the projection turns.
    void turn()
    {
        setFrameSize(Size{frameSize().height, frameSize().width});
        orientationChanged();
    }
    // The frame the screen would show now: what frameWork waits for.
    void presentFrame()
    {
        auto work = std::move(frameWork);
        for (auto &w : work) {
            w();
        }
    }

    std::vector<std::shared_ptr<Goopix>> shown;
    std::vector<std::function<void()>> frameWork;
};
