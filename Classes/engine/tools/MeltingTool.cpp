// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingTool.h"

#include "Classes/engine/Vertex.h"

#include <cmath>

// Holds the selection, centre and radius the tools share, and turns a vertex's distance from the
// centre into a falloff weight. The vertex array is kept as a pointer, not copied, so it must stay
// alive while a tool uses it.
MeltingTool::MeltingTool(Vertex **vertexArray, std::int32_t size, Goopix *melter)
    : mVertexBuffer(vertexArray), mVertexBufferSize(size), mMelter(melter)
{
}

void MeltingTool::touchesMovedTo(Vertex &, Vertex &, Vertex &) {}

void MeltingTool::touchesBegan(const TouchSet &, const TouchEvent *) {}

void MeltingTool::touchesEnded(const TouchSet &, const TouchEvent *) {}

void MeltingTool::setCenter(const Vertex &center)
{
    centerX = center.x;
    centerY = center.y;
}

float MeltingTool::distanceFromCenter(const Vertex &vertex) const
{
    const float dx = centerX - vertex.x;
    const float dy = centerY - vertex.y;
    return std::sqrt(dx * dx + dy * dy);
}

float MeltingTool::weight(const Vertex &vertex) const
{
    // With a radius of 100, a vertex 25 away weighs 0.75 and one 150 away -0.5.
    return (distance - distanceFromCenter(vertex)) / distance;
}

float MeltingTool::clampedWeight(const Vertex &vertex) const
{
    const float w = weight(vertex);
    return w > 1.0f ? 1.0f : w < 0.0f ? 0.0f : w;
}
