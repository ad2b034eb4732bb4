// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/tools/MeltingToolKind.h"

#include <QString>

#include <optional>
#include <vector>

// The one place the melting tools are listed. The engine takes the first tool whose row says a
// gesture is its; the history file finds a step by its word here; the pointer's fingers ask
// the tools a plain gesture takes how far they reach and what gain they need. A new tool is its
// own files and one line here.
class MeltingToolRegistry {
public:
    // Every tool, in the order a landing gesture asks them.
    static const std::vector<const MeltingToolKind *> &kinds();
    // The tool a gesture takes, or none (four fingers and more).
    static const MeltingToolKind *chosen(const MeltingToolKind::Choice &choice);
    // The tool a gesture of `fingers` takes with no brush on, or none.
    static const MeltingToolKind *plain(int fingers);
    // The step of a tool whose word this is.
    static std::optional<UndoStep> stepNamed(const QString &word);
};
