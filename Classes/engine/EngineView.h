// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/graphics/Rect.h"

#include <memory>

struct Vertex;
class Goopix;

// What the engine needs from the view it draws through. The render view implements it;
// tests give the engine a small fake.
class EngineView {
public:
    virtual ~EngineView() = default;

    // The view's current size in points.
    virtual Size frameSize() const = 0;

    virtual bool rotated() const = 0;
    virtual void setRotated(bool rotated) = 0;
    virtual Rect renderFrame() const = 0;
    virtual void setRenderFrame(const Rect &frame) = 0;

    // Holds the engine, draws whatever it says has changed and, once the view has a
    // framebuffer, draws it.
    virtual void setMelter(std::shared_ptr<Goopix> melter) = 0;
    virtual void orientationChanged() = 0;
    // Rewrites x, y of the vertex from view points to mesh space.
    virtual void convertVertexToGLSpace(Vertex &point) const = 0;
};
