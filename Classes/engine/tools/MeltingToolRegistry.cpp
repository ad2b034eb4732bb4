// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/tools/MeltingToolRegistry.h"

#include "Classes/engine/tools/MeltingMoveTool.h"
#include "Classes/engine/tools/MeltingProtectTool.h"
#include "Classes/engine/tools/MeltingSwirlTool.h"
#include "Classes/engine/tools/MeltingUndoTool.h"
#include "Classes/engine/tools/MeltingZoomTool.h"

// Holds the ordered list of tools and searches it by gesture or by undo word. Both searches return
// the first match, so the order matters: the undo row accepts any brush gesture the protect row
// does, and would hide it if it came first.
const std::vector<const MeltingToolKind *> &MeltingToolRegistry::kinds()
{
    // The brushes first: while one is on, it takes up to three fingers.
    static const std::vector<const MeltingToolKind *> all{
        &MeltingProtectTool::registration(), &MeltingUndoTool::registration(), &MeltingMoveTool::registration(),
        &MeltingZoomTool::registration(),    &MeltingSwirlTool::registration(),
    };
    return all;
}

const MeltingToolKind *MeltingToolRegistry::chosen(const MeltingToolKind::Choice &choice)
{
    for (const MeltingToolKind *kind : kinds()) {
        if (kind->takes(choice)) {
            return kind;
        }
    }
    return nullptr;
}

const MeltingToolKind *MeltingToolRegistry::plain(int fingers)
{
    // The defaults leave both brushes off, so their rows decline.
    MeltingToolKind::Choice choice;
    choice.fingers = fingers;
    return chosen(choice);
}

std::optional<UndoStep> MeltingToolRegistry::stepNamed(const QString &word)
{
    for (const MeltingToolKind *kind : kinds()) {
        // The first tool with the word wins, so tools should not share one; an unknown word gives
        // an empty result.
        if (kind->step.word() == word) {
            return kind->step;
        }
    }
    return std::nullopt;
}
