// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A grid vertex in mesh space: current position (x, y) and rest position (origX, origY).
// Also serves as a finger record, the tilt vector and a texture-coordinate pair.
// The drawing code streams arrays of it with a 16-byte stride.
struct Vertex {
    float x = 0.0f;
    float y = 0.0f;
    float origX;
    float origY;

    Vertex &operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
};

static_assert(sizeof(Vertex) == 16, "Vertex must be 16 bytes: it is the GL array stride");
