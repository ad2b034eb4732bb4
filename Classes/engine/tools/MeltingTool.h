// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/tools/MeltingToolProtocol.h"
#include "platform/foundation/Touch.h"

#include <cstdint>

class EngineView;
class Goopix;
struct Vertex;

// Base of the melting tools: a selection of mesh vertices (owned by the engine), a centre and
// a radius of influence. The base tool moves nothing.
class MeltingTool : public MeltingToolProtocol {
public:
    MeltingTool(Vertex **vertexArray, std::int32_t size, Goopix *melter);
    ~MeltingTool() override = default;
    MeltingTool(const MeltingTool &) = delete;
    MeltingTool &operator=(const MeltingTool &) = delete;

    void touchesMovedTo(Vertex &first, Vertex &second, Vertex &third) override;

    // The engine never sends these; the tools ignore them.
    virtual void touchesBegan(const TouchSet &touches, const TouchEvent *event);
    virtual void touchesEnded(const TouchSet &touches, const TouchEvent *event);

    // Readers carry a get prefix because the fields keep their own names.
    void setCenter(const Vertex &center);
    float getCenterX() const { return centerX; }
    float getCenterY() const { return centerY; }
    float getDistance() const { return distance; }
    void setDistance(float value) { distance = value; }
    std::int32_t getMVertexBufferSize() const { return mVertexBufferSize; }
    void setMVertexBufferSize(std::int32_t size) { mVertexBufferSize = size; }
    Vertex **getMVertexBuffer() const { return mVertexBuffer; }
    void setMVertexBuffer(Vertex **buffer) { mVertexBuffer = buffer; }
    Goopix *getMMelter() const { return mMelter; }

protected:
    // Distance of a vertex from the centre, from its position before this call moves it.
    float distanceFromCenter(const Vertex &vertex) const;
    // Falloff weight: 1 at the centre, 0 at the rim, negative outside.
    float weight(const Vertex &vertex) const;
    // The falloff weight held within 0 to 1.
    float clampedWeight(const Vertex &vertex) const;

    Vertex **mVertexBuffer;
    std::int32_t mVertexBufferSize;
    EngineView *mView = nullptr; // part of every tool, though none sets or reads it
    float centerX = 0.0f;
    float centerY = 0.0f;
    float distance = 0.0f;
    Goopix *mMelter; // the engine that made the tool; not owned
};
