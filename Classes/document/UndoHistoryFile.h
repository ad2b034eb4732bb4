// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/UndoHistory.h"
#include "Classes/engine/Vertex.h"
#include "platform/foundation/PropertyList.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The undo history of the picture on screen, kept beside the melt-state files so that undo and
// redo go on after a restart. One property list:
//
//   Format         string      "Goopix undo history"
//   Version        integer     1; a reader refuses a version it does not know
//   TextureDigest  data        the digest of the texture the grids were melted on
//   nDimension, mDimension     integers, the grid's size
//   Position       integer     the current state's index in States
//   States         array of dictionaries, oldest first:
//                    Step     string  what led to the state: its word (Drag, Bulge, ...;
//                                     UndoHistory::stepNamed)
//                    Grid     data    x, y, origX, origY of every vertex, 32-bit little-endian
//                                     floats in grid order
//                    Freedom  data    optional: the protect mask, one such float a vertex
//
// Only the states of the picture on screen are kept (the other pictures' textures stay in
// memory). Past the budget the oldest states go first, then those farthest along the redo line;
// the current one always stays. Reading checks every entry; the caller checks the digest and
// the grid's size against the melt it restored.
class UndoHistoryFile {
public:
    static constexpr const char *kFormat = "Goopix undo history";
    static constexpr qint64 kVersion = 1;
    // About 450 states of a 40 x 57 grid.
    static constexpr qsizetype kDefaultBudget = qsizetype(16) << 20;

    struct State {
        UndoHistory::Step step;
        std::vector<Vertex> grid;
        std::vector<float> freedom;
    };
    struct Contents {
        QByteArray textureDigest;
        int columns = 0;
        int rows = 0;
        std::vector<State> states;
        size_t position = 0;
    };

    // The states of `history`'s current run, bounded by `budget` bytes of grids and masks.
    static Contents fromHistory(const UndoHistory &history, int columns, int rows, QByteArray textureDigest,
                                qsizetype budget = kDefaultBudget);
    static PropertyList encode(const Contents &contents);
    // None, with the reason, when anything in the list does not fit.
    static std::optional<Contents> decode(const PropertyList &list, QString *error = nullptr);

    // What a state costs against the budget.
    static qsizetype bytesOf(const State &state);
};
