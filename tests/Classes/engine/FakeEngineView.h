// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/EngineView.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/InterfaceOrientation.h"
#include "Classes/engine/MeshProjection.h"
#include "Classes/engine/Vertex.h"

#include <memory>

// A fixed interface orientation for engines under test.
class FakeOrientationSource final : public InterfaceOrientationSource {
public:
    explicit FakeOrientationSource(InterfaceOrientation orientation = InterfaceOrientation::Portrait)
        : orientation(orientation)
    {
    }
    InterfaceOrientation interfaceOrientation() const override { return orientation; }

    InterfaceOrientation orientation;
};

// The engine's view without GL: a frame size, the render view's projection and touch
// conversion, and a count of the changes the held engine told of (the frames it would draw).
class FakeEngineView : public EngineView {
public:
    explicit FakeEngineView(Size size = {320.0f, 460.0f}) : mFrame(size) { resetOrientation(); }

    ~FakeEngineView() override
    {
        // The engine must not keep pointing at a view that is gone.
        if (mMelter) {
            mMelter->setChangedHandler({});
            if (mMelter->view() == this) {
                mMelter->setMView(nullptr);
            }
        }
    }

    Size frameSize() const override { return mFrame; }
    void setFrameSize(Size size) { mFrame = size; }

    bool rotated() const override { return mProjection.rotated(); }
    void setRotated(bool rotated) override { mProjection.setRotated(rotated); }
    Rect renderFrame() const override { return mProjection.renderFrame(); }
    void setRenderFrame(const Rect &frame) override { mProjection.setRenderFrame(frame); }
    const MeshProjection &projection() const { return mProjection; }
    void setProjection(const MeshProjection &projection) { mProjection = projection; }

    void setMelter(std::shared_ptr<Goopix> melter) override
    {
        if (mMelter && mMelter != melter) {
            mMelter->setChangedHandler({});
        }
        mMelter = std::move(melter);
        if (mMelter) {
            mMelter->setChangedHandler([this] { ++drawCount; });
        }
        ++setMelterCount;
    }
    const std::shared_ptr<Goopix> &melter() const { return mMelter; }

    void orientationChanged() override
    {
        if (mProjection.rotated()) {
            resetOrientation();
        } else {
            mProjection.setRotated(true);
            resetToLandscape();
        }
    }

    void resetOrientation() { mProjection = MeshProjection::direct(mFrame); }
    void resetToLandscape() { mProjection = mProjection.turned(mFrame, picture()); }

    void convertVertexToGLSpace(Vertex &p) const override { mProjection.convertToMesh(p, mFrame, picture()); }

    int drawCount = 0;
    int setMelterCount = 0;

private:
    // The picture area of the held engine; the engine's defaults when none is held.
    Size picture() const
    {
        return mMelter ? Size{static_cast<float>(mMelter->imgRenderWidth()), static_cast<float>(mMelter->imgRenderHeight())}
                       : Size{320.0f, 460.0f};
    }

    Size mFrame;
    MeshProjection mProjection;
    std::shared_ptr<Goopix> mMelter;
};
