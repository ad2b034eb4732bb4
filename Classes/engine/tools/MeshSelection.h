// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Vertex;

// The vertices a tool may move: those of the grid's interior (the outermost ring is never
// selected, so no tool moves the picture's border) whose current position lies strictly within
// the radius of the point. Writes pointers into `out`, which has room for columns · rows, and
// returns how many.
class MeshSelection {
public:
    static int select(Vertex *vertices, int columns, int rows, float x, float y, int radius, Vertex **out);
};
