// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/EngineView.h"
#include "Classes/engine/Float32.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/InterfaceOrientation.h"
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

// The engine's view without GL: a frame size, the two projections and the touch conversion of
// the render view, and a count of the frames the engine asked for.
class FakeEngineView final : public EngineView {
public:
    explicit FakeEngineView(Size size = {320.0f, 460.0f}) : mFrame(size) { resetOrientation(); }

    ~FakeEngineView() override
    {
        // The engine must not keep pointing at a view that is gone.
        if (mMelter && mMelter->view() == this) {
            mMelter->setMView(nullptr);
        }
    }

    Size frameSize() const override { return mFrame; }
    void setFrameSize(Size size) { mFrame = size; }

    bool rotated() const override { return mRotated; }
    void setRotated(bool rotated) override { mRotated = rotated; }
    Rect renderFrame() const override { return mRenderFrame; }
    void setRenderFrame(const Rect &frame) override { mRenderFrame = frame; }

    void drawView() override { ++drawCount; }

    void setMelter(std::shared_ptr<Goopix> melter) override
    {
        mMelter = std::move(melter);
        ++setMelterCount;
    }
    const std::shared_ptr<Goopix> &melter() const { return mMelter; }

    void orientationChanged() override
    {
        mRotated = !mRotated;
        if (mRotated) {
            resetToLandscape();
        } else {
            resetOrientation();
        }
    }

    void resetOrientation()
    {
        mRotated = false;
        mRenderFrame = {0.0f, 0.0f, mFrame.width, mFrame.height};
    }

    void resetToLandscape()
    {
        const float iw = static_cast<float>(pictureWidth());
        const float ih = static_cast<float>(pictureHeight());
        const float a = mFrame.width / mFrame.height;
        const Rect r = mRenderFrame;
        if (pictureWidth() > pictureHeight()) {
            const float newH = r.height / (a * a);
            mRenderFrame = {0.0f, (r.height - newH) * 0.5f, iw, newH};
        } else {
            const float newW = a * (a * r.width);
            mRenderFrame = {(r.width - newW) * 0.5f, 0.0f, newW, ih};
        }
    }

    void convertVertexToGLSpace(Vertex &p) const override
    {
        const float W = mFrame.width;
        const float H = mFrame.height;
        p.y = H - p.y;
        if (!mRotated) {
            return;
        }
        const Rect r = mRenderFrame;
        p.x = f32(static_cast<double>(p.x) + static_cast<double>(r.x) * 0.5);
        p.x = p.x * (r.width / W);
        p.y = f32(static_cast<double>(p.y) + static_cast<double>(r.y) * 0.5);
        p.y = p.y * (r.height / H);
        if (r.y > 0.0f) {
            p.y = p.y + (H - static_cast<float>(pictureHeight()));
        }
        if (r.x > 0.0f) {
            p.x = p.x + (W - static_cast<float>(pictureWidth()));
        }
    }

    const InterfaceOrientationSource *parentController() const override { return mParentController; }
    void setParentController(const InterfaceOrientationSource *controller) { mParentController = controller; }

    int drawCount = 0;
    int setMelterCount = 0;

private:
    // The picture area of the held engine; the engine's defaults when none is held.
    int pictureWidth() const { return mMelter ? mMelter->imgRenderWidth() : 320; }
    int pictureHeight() const { return mMelter ? mMelter->imgRenderHeight() : 460; }

    Size mFrame;
    bool mRotated = false;
    Rect mRenderFrame;
    std::shared_ptr<Goopix> mMelter;
    const InterfaceOrientationSource *mParentController = nullptr;
};
