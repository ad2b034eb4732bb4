// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/UndoStep.h"
#include "Classes/engine/Vertex.h"
#include "Classes/engine/tools/ToolSettings.h"

#include <cstdint>
#include <memory>

class Goopix;
class MeltingTool;

// What the engine, the history and the input layer know of one melting tool, as the tool
// registers itself (MeltingToolRegistry): when a gesture takes it, where it aims and how far it
// reaches, what its undo step is called, how much of a finger's step it passes on, and how it is
// made. Each tool's own file fills in its row.
struct MeltingToolKind {
    // What decides the tool as fingers land.
    struct Choice {
        int fingers = 1;
        // The undo brush or the protect brush is on (and the picture is not flowing with the tilt).
        bool brushes = false;
        ToolSettings::Protect protect = ToolSettings::Protect::Off;
    };
    // Where the tool is centred and how far it reaches there, at the design's brush (the user's
    // brush size scales it).
    struct Aim {
        Vertex center;
        float reach;
    };

    const char *name; // for people reading a log or a test; never stored
    UndoStep step;
    // How far the picture at the tool's centre moves for a finger's step (the drag's 0.35, the
    // swirl's 0.7 of the fingers' turn), as its inverse: the gain a pointer's fingers carry
    // (Touch::gain) so that what they drag stays under them. 1 for a tool that measures its own
    // fingers' spread.
    float pointerGain;
    // Whether a gesture with these fingers and settings takes this tool (asked in the registry's
    // order, the first that says yes is taken).
    bool (*takes)(const Choice &choice);
    // How far the tool reaches around fingers `measure` apart (two fingers' distance, or three's
    // farthest from their centre; unused for one).
    float (*reach)(float measure);
    // Its aim at the fingers that landed (the slots not in use hold anything).
    Aim (*aim)(const Vertex &first, const Vertex &second, const Vertex &third);
    std::shared_ptr<MeltingTool> (*make)(Vertex **selection, std::int32_t size, Goopix *engine, const Choice &choice,
                                         const Aim &aim);
};
