// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/UndoStep.h"
#include "Classes/engine/tools/MeltingToolContext.h"
#include "Classes/engine/tools/MeltingToolKind.h"
#include "Classes/engine/tools/MeltingToolProtocol.h"
#include "platform/foundation/Touch.h"

#include <cstdint>
#include <vector>
#include <optional>

class EngineView;
class Goopix;
struct Vertex;

// Base of the melting tools: a selection of mesh vertices (owned by the engine), a centre and
// a radius of influence. The base tool moves nothing.
//
// A tool says where one step takes a vertex (`moved`); the base walks the selection, scales
// each move by the vertex's freedom and, when the context asks for it, repeats the step
// mirrored about the picture's centre lines, adding up the copies' moves so that the grid stays
// symmetric where the copies overlap. Without a context the tools act as the design's.
class MeltingTool : public MeltingToolProtocol {
public:
    // How far one finger's tools (the drag, the undo and the protect brush) reach around the
    // finger, in points, at the design's brush.
    static constexpr float kBrushReach = 70.0f;

    MeltingTool(Vertex **vertexArray, std::int32_t size, Goopix *melter);
    ~MeltingTool() override = default;
    MeltingTool(const MeltingTool &) = delete;
    MeltingTool &operator=(const MeltingTool &) = delete;

    void touchesMovedTo(Vertex &first, Vertex &second, Vertex &third) override;
    // The registered tool this is (MeltingToolRegistry); none for the base, which moves nothing.
    virtual const MeltingToolKind *kind() const { return nullptr; }
    // The undo step a gesture of this tool alone is named after.
    std::optional<UndoStep> undoStep() const
    {
        return kind() ? std::optional<UndoStep>(kind()->step) : std::nullopt;
    }
    // A brush's aim: at the first finger, kBrushReach around it.
    static MeltingToolKind::Aim brushAim(const Vertex &first, const Vertex &second, const Vertex &third);

    // The engine never sends these; the tools ignore them.
    virtual void touchesBegan(const TouchSet &touches, const TouchEvent *event);
    virtual void touchesEnded(const TouchSet &touches, const TouchEvent *event);

    // Readers carry a get prefix because the fields keep their own names.
    void setCenter(const Vertex &center);
    float getCenterX() const { return centerX; }
    float getCenterY() const { return centerY; }
    float getDistance() const { return distance; }
    void setDistance(float value)
    {
        distance = value;
        mAimChanged = true;
    }
    // The selection the tool moves: `mVertexBuffer` and its count.
    std::int32_t selectionSize() const { return mVertexBufferSize; }
    void setMVertexBufferSize(std::int32_t size)
    {
        mVertexBufferSize = size;
        mAimChanged = true;
    }
    Vertex **selection() const { return mVertexBuffer; }
    void setMVertexBuffer(Vertex **buffer)
    {
        mVertexBuffer = buffer;
        mAimChanged = true;
    }
    Goopix *getMMelter() const { return mMelter; }

    void setContext(const MeltingToolContext &context)
    {
        mContext = context;
        mAimChanged = true;
    }
    const MeltingToolContext &context() const { return mContext; }

protected:
    // Distance of a vertex from the centre, from its position before this call moves it.
    float distanceFromCenter(const Vertex &vertex) const;
    // Falloff weight: 1 at the centre, 0 at the rim, negative outside.
    float weight(const Vertex &vertex) const;
    // The falloff weight held within 0 to 1.
    float clampedWeight(const Vertex &vertex) const;
    float strength() const { return mContext.strength; }

    // One step's set-up from the finger records, with the centre as it stands (mirrored for a
    // mirrored copy, with the records mirrored too).
    virtual void beginStep(const Vertex &first, const Vertex &second, const Vertex &third);
    // Where the step takes a vertex (x and y), from its position before the step.
    virtual Vertex moved(const Vertex &vertex) const;
    // After every copy of the step.
    virtual void endStep();
    // Whether the freedom mask holds this tool back (the undo brush is not held back).
    virtual bool masked() const { return true; }

    Vertex **mVertexBuffer;
    std::int32_t mVertexBufferSize;
    EngineView *mView = nullptr; // part of every tool, though none sets or reads it
    float centerX = 0.0f;
    float centerY = 0.0f;
    float distance = 0.0f;
    Goopix *mMelter; // the engine that made the tool; not owned

private:
    void place(Vertex &vertex, float x, float y) const;
    void moveMirrored(const Vertex &first, const Vertex &second, const Vertex &third);

    MeltingToolContext mContext;
    // The mirrored copies' selections, taken again whenever the engine aims the tool anew.
    bool mAimChanged = true;
    std::vector<std::vector<Vertex *>> mCopySelections;
    std::vector<float> mSumX;
    std::vector<float> mSumY;
    std::vector<char> mTouched;
    std::vector<int> mTouchedList;
};
