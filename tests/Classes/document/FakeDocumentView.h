// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/document/DocumentView.h"
#include "Classes/engine/EngineView.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/MeshProjection.h"
#include "Classes/engine/Vertex.h"

#include <functional>
#include <memory>
#include <vector>

// The document's screen without GL or widgets: a frame, the projection and its turn as the
// render view has them, and the engines it was given.
class FakeDocumentView final : public EngineView, public DocumentView {
public:
    explicit FakeDocumentView(Size frame = {320.0f, 460.0f}) : mFrame(frame), mProjection(MeshProjection::direct(frame)) {}
    ~FakeDocumentView() override
    {
        if (mMelter && mMelter->view() == this) {
            mMelter->setMView(nullptr);
        }
    }

    // EngineView.
    Size frameSize() const override { return mFrame; }
    bool rotated() const override { return mProjection.rotated(); }
    void setRotated(bool rotated) override { mProjection.setRotated(rotated); }
    Rect renderFrame() const override { return mProjection.renderFrame(); }
    void setRenderFrame(const Rect &frame) override { mProjection.setRenderFrame(frame); }
    void drawView() override {}
    void setMelter(std::shared_ptr<Goopix> melter) override { mMelter = std::move(melter); }
    void orientationChanged() override
    {
        mProjection.setRotated(!mProjection.rotated());
        mProjection = mProjection.rotated() ? mProjection.turned(mFrame, picture()) : MeshProjection::direct(mFrame);
    }
    void convertVertexToGLSpace(Vertex &p) const override { mProjection.convertToMesh(p, mFrame, picture()); }
    const InterfaceOrientationSource *parentController() const override { return nullptr; }

    // DocumentView.
    EngineView *engineView() override { return this; }
    void showEngine(std::shared_ptr<Goopix> engine) override
    {
        shown.push_back(engine);
        const Size area{static_cast<float>(engine->imgRenderWidth()), static_cast<float>(engine->imgRenderHeight())};
        mProjection = MeshProjection::forGrid(engine->columns(), engine->rows(), mFrame, area);
        mMelter = std::move(engine);
    }
    void makeContextCurrent() override {}
    void drawNow() override {}
    void afterNextFrame(std::function<void()> work) override { frameWork.push_back(std::move(work)); }

    // The interface turns: the frame takes the other orientation, the projection turns.
    void turn()
    {
        mFrame = Size{mFrame.height, mFrame.width};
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
    const MeshProjection &projection() const { return mProjection; }

    std::vector<std::shared_ptr<Goopix>> shown;
    std::vector<std::function<void()>> frameWork;

private:
    Size picture() const
    {
        return mMelter ? Size{static_cast<float>(mMelter->imgRenderWidth()), static_cast<float>(mMelter->imgRenderHeight())}
                       : Size{320.0f, 460.0f};
    }

    Size mFrame;
    MeshProjection mProjection;
    std::shared_ptr<Goopix> mMelter;
};
