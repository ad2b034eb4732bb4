// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

#include <cstring>

// What one step of the melt's history is called: the word the undo history file keeps for it
// (never translated, and never changed once files carry it) and the text the Undo and Redo items
// show, translated in the "UndoStep" context. Each tool names its own step; the history names
// the steps that are no tool's (UndoHistory). A step is one pointer to its name, which lives as
// long as the program.
class UndoStep {
public:
    struct Name {
        const char *word;
        const char *text; // marked with QT_TRANSLATE_NOOP("UndoStep", ...)
    };

    // The oldest state's until it is given one: nothing named it.
    constexpr UndoStep() = default;
    constexpr explicit UndoStep(const Name &name) : mName(&name) {}

    QString word() const { return mName ? QString::fromLatin1(mName->word) : QString(); }
    QString text() const { return mName ? QCoreApplication::translate("UndoStep", mName->text) : QString(); }

    friend bool operator==(const UndoStep &a, const UndoStep &b)
    {
        return a.mName == b.mName || (a.mName && b.mName && std::strcmp(a.mName->word, b.mName->word) == 0);
    }

private:
    const Name *mName = nullptr;
};
