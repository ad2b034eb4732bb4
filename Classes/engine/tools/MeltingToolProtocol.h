// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Vertex;

// What the engine asks of every melting tool: deform the selection for one finger movement.
// The records hold each finger's current (x, y) and previous (origX, origY) position.
class MeltingToolProtocol {
public:
    virtual ~MeltingToolProtocol() = default;
    virtual void touchesMovedTo(Vertex &first, Vertex &second, Vertex &third) = 0;
};
