// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingTool.h"

#include "Classes/engine/Vertex.h"
#include "Classes/engine/tools/MeshSelection.h"

#include <cmath>
#include <cstddef>

// Carries one finger step to the mesh and leaves the shape of the move to derived tools.
// touchesMovedTo calls beginStep, then moved and place for each vertex, then endStep; moveMirrored
// does the same around several centres, with one beginStep per copy but a single endStep. Every
// position is written by place, which applies the freedom mask. The setters mark the aim as
// changed, which makes the next mirrored step select its vertices again. The vertex array is kept
// as a bare pointer, so it must stay alive while the tool is in use.
MeltingTool::MeltingTool(Vertex **vertexArray, std::int32_t size, Goopix *melter)
    : mVertexBuffer(vertexArray), mVertexBufferSize(size), mMelter(melter)
{
}

void MeltingTool::touchesMovedTo(Vertex &first, Vertex &second, Vertex &third)
{
    // Mirroring needs the grid itself, since the copies make their own selections and do not use
    // mVertexBuffer.
    if (mContext.mirror != MirrorMode::Off && mContext.vertices) {
        moveMirrored(first, second, third);
        return;
    }
    beginStep(first, second, third);
    for (std::int32_t k = 0; k < mVertexBufferSize; ++k) {
        Vertex &v = *mVertexBuffer[k];
        const Vertex to = moved(v);
        place(v, to.x, to.y);
    }
    endStep();
}

void MeltingTool::beginStep(const Vertex &, const Vertex &, const Vertex &) {}

Vertex MeltingTool::moved(const Vertex &vertex) const { return vertex; }

void MeltingTool::endStep() {}

void MeltingTool::place(Vertex &vertex, float x, float y) const
{
    if (!mContext.freedom || !mContext.vertices || !masked()) {
        vertex.x = x;
        vertex.y = y;
        return;
    }
    // The offset is only valid for a vertex inside the context's grid. With a freedom of 0.25, a
    // move from 10 to 18 stops at 12.
    const float freedom = mContext.freedom[&vertex - mContext.vertices];
    // Full freedom takes the target directly, because the interpolation below could round to a
    // slightly different value.
    if (freedom >= 1.0f) {
        vertex.x = x;
        vertex.y = y;
    } else if (freedom > 0.0f) {
        vertex.x = vertex.x + freedom * (x - vertex.x);
        vertex.y = vertex.y + freedom * (y - vertex.y);
    }
    // A protected vertex keeps its position to the bit.
}

namespace {

// About the line at `axis`: the doubling is exact, so a point and its mirror image round alike.
float mirrored(float value, float axis) { return (axis + axis) - value; }

Vertex mirroredRecord(const Vertex &record, bool acrossX, bool acrossY, float axisX, float axisY)
{
    // Current and previous positions are both mirrored, so the finger's movement is reflected too:
    // about an axis at 100, a step from 30 to 40 becomes one from 170 to 160.
    Vertex out = record;
    if (acrossX) {
        out.x = mirrored(record.x, axisX);
        out.origX = mirrored(record.origX, axisX);
    }
    if (acrossY) {
        out.y = mirrored(record.y, axisY);
        out.origY = mirrored(record.origY, axisY);
    }
    return out;
}

} // namespace

void MeltingTool::moveMirrored(const Vertex &first, const Vertex &second, const Vertex &third)
{
    struct Copy {
        bool acrossX;
        bool acrossY;
    };
    static constexpr Copy kLeftRight[] = {{false, false}, {true, false}};
    static constexpr Copy kFourWay[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    // Any mode other than FourWay that gets here is handled as left-right.
    const bool fourWay = mContext.mirror == MirrorMode::FourWay;
    const Copy *copies = fourWay ? kFourWay : kLeftRight;
    const int copyCount = fourWay ? 4 : 2;

    const std::size_t gridSize = static_cast<std::size_t>(mContext.columns) * mContext.rows;
    // The sums and flags are all zero between steps, so they are only rebuilt when the grid's size
    // changes. The aim is then marked as changed, because the stored selections were made for the
    // earlier grid.
    if (mSumX.size() != gridSize) {
        mSumX.assign(gridSize, 0.0f);
        mSumY.assign(gridSize, 0.0f);
        mTouched.assign(gridSize, 0);
        mTouchedList.clear();
        mTouchedList.reserve(gridSize);
        mAimChanged = true;
    }
    const float centerX0 = centerX;
    const float centerY0 = centerY;
    // Every copy, the gesture's own included, selects around its own centre, so that each is
    // the other's mirror image; the engine's selection holds the same vertices for the first.
    if (mAimChanged) {
        mCopySelections.resize(static_cast<std::size_t>(copyCount));
        for (int c = 0; c < copyCount; ++c) {
            std::vector<Vertex *> &selection = mCopySelections[static_cast<std::size_t>(c)];
            // The selection gets room for the whole grid before the call and is cut to the
            // returned count afterwards. The radius passed loses its fraction, so 70.9 selects
            // with 70.
            selection.resize(gridSize);
            const float x = copies[c].acrossX ? mirrored(centerX0, mContext.mirrorX) : centerX0;
            const float y = copies[c].acrossY ? mirrored(centerY0, mContext.mirrorY) : centerY0;
            const int count = MeshSelection::select(mContext.vertices, mContext.columns, mContext.rows, x, y,
                                                    static_cast<int>(distance), selection.data());
            selection.resize(static_cast<std::size_t>(count));
        }
        mAimChanged = false;
    }

    for (int c = 0; c < copyCount; ++c) {
        const Copy copy = copies[c];
        // beginStep and moved read the centre from these members, so each copy must set them
        // before its calls.
        centerX = copy.acrossX ? mirrored(centerX0, mContext.mirrorX) : centerX0;
        centerY = copy.acrossY ? mirrored(centerY0, mContext.mirrorY) : centerY0;
        beginStep(mirroredRecord(first, copy.acrossX, copy.acrossY, mContext.mirrorX, mContext.mirrorY),
                  mirroredRecord(second, copy.acrossX, copy.acrossY, mContext.mirrorX, mContext.mirrorY),
                  mirroredRecord(third, copy.acrossX, copy.acrossY, mContext.mirrorX, mContext.mirrorY));
        // Every copy moves from the positions before the step; the moves are added up.
        for (Vertex *v : mCopySelections[static_cast<std::size_t>(c)]) {
            const Vertex to = moved(*v);
            const auto index = static_cast<std::size_t>(v - mContext.vertices);
            // The flag lists a vertex once however many copies reach it, so that its summed move
            // is placed once.
            if (!mTouched[index]) {
                mTouched[index] = 1;
                mTouchedList.push_back(static_cast<int>(index));
            }
            // For a vertex on the mirror line, sideways moves of 3 and -3 cancel and it stays on
            // the line.
            mSumX[index] += to.x - v->x;
            mSumY[index] += to.y - v->y;
        }
    }
    // The gesture's own centre is put back, or the next step would mirror from the last copy's.
    centerX = centerX0;
    centerY = centerY0;
    for (const int index : mTouchedList) {
        const auto k = static_cast<std::size_t>(index);
        Vertex &v = mContext.vertices[k];
        // Freedom scales the summed move once. Clearing just the listed entries then restores the
        // all-zero state the next step relies on.
        place(v, v.x + mSumX[k], v.y + mSumY[k]);
        mSumX[k] = 0.0f;
        mSumY[k] = 0.0f;
        mTouched[k] = 0;
    }
    mTouchedList.clear();
    // Called once after all copies, because a tool may carry state over here: the zoom tool's
    // lastZoom must be the same for every copy of a step.
    endStep();
}

void MeltingTool::touchesBegan(const TouchSet &, const TouchEvent *) {}

void MeltingTool::touchesEnded(const TouchSet &, const TouchEvent *) {}

MeltingToolKind::Aim MeltingTool::brushAim(const Vertex &first, const Vertex &, const Vertex &)
{
    return MeltingToolKind::Aim{first, kBrushReach};
}

void MeltingTool::setCenter(const Vertex &center)
{
    centerX = center.x;
    centerY = center.y;
    mAimChanged = true;
}

float MeltingTool::distanceFromCenter(const Vertex &vertex) const
{
    const float dx = centerX - vertex.x;
    const float dy = centerY - vertex.y;
    return std::sqrt(dx * dx + dy * dy);
}

float MeltingTool::weight(const Vertex &vertex) const
{
    // The radius must not be zero. With a radius of 70, a vertex 35 away weighs 0.5 and one 105
    // away weighs -0.5.
    return (distance - distanceFromCenter(vertex)) / distance;
}

float MeltingTool::clampedWeight(const Vertex &vertex) const
{
    const float w = weight(vertex);
    return w > 1.0f ? 1.0f : w < 0.0f ? 0.0f : w;
}
