// SPDX-License-Identifier: GPL-3.0-or-later
// The tools as they register: a landing gesture gets the tool its row says, in the registry's
// order, and every step of the history has one word that names it again.
#include "Classes/engine/UndoHistory.h"
#include "Classes/engine/tools/MeltingProtectTool.h"
#include "Classes/engine/tools/MeltingToolRegistry.h"
#include "Classes/engine/tools/ToolSettings.h"
#include "TouchTestSupport.h"

#include <QSet>

#include <cstring>

namespace {

// The touch layer's fixture, under a name of this file's own.
class ToolChoiceTest : public GoopixTouchesTest {};

// Each row sets the modes on the engine, lands the fingers and looks at the tool that results. The
// same situation then goes straight to the registry as a Choice, so the engine's pick and the
// registry's pick have to be the same kind.
TEST_F(ToolChoiceTest, ALandingGestureGetsTheFirstRegisteredToolWhoseRowTakesIt)
{
    using Protect = ToolSettings::Protect;
    struct Row {
        int fingers;
        bool undo;
        bool flow;
        Protect protect;
        const char *tool; // the registered name, or none
    };
    const Row rows[] = {
        {1, false, false, Protect::Off, "drag"},
        {2, false, false, Protect::Off, "bulge"},
        {3, false, false, Protect::Off, "swirl"},
        {1, true, false, Protect::Off, "undo brush"},
        {3, true, false, Protect::Off, "undo brush"},
        {1, false, false, Protect::Paint, "protect brush"},
        {2, true, false, Protect::Free, "protect brush"},
        {3, false, false, Protect::Free, "protect brush"},
        {1, true, true, Protect::Paint, "drag"}, // the brushes rest while the picture flows
        {2, true, true, Protect::Off, "bulge"},
        {4, false, false, Protect::Off, nullptr},
        {4, true, false, Protect::Paint, nullptr},
    };
    const TouchSet all = {down(100, 150), down(200, 160), down(150, 260), down(120, 300)};
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.fingers << " fingers, undo " << row.undo << ", flow " << row.flow
                                        << ", protect " << int(row.protect));
        // Fingers from the previous row must be gone first, or this row's would be counted on top
        // of them. The modes are set before began because the landing is what picks the tool.
        engine->resetTouches();
        engine->setUndo(row.undo);
        engine->setAccelerometerMode(row.flow);
        ToolSettings::shared().protect = row.protect;
        began(TouchSet(all.begin(), all.begin() + row.fingers));
        const MeltingTool *tool = engine->meltingTool();
        if (!row.tool) {
            EXPECT_EQ(tool, nullptr);
            continue;
        }
        ASSERT_NE(tool, nullptr);
        ASSERT_NE(tool->kind(), nullptr);
        EXPECT_STREQ(tool->kind()->name, row.tool);
        MeltingToolKind::Choice choice;
        choice.fingers = row.fingers;
        // Either brush mode asks for a brush, but flow overrules both. For the row with undo, flow
        // and Paint this gives (true || true) && !true = false, so one finger drags.
        choice.brushes = (row.undo || row.protect != Protect::Off) && !row.flow;
        choice.protect = row.protect;
        EXPECT_EQ(MeltingToolRegistry::chosen(choice), tool->kind());
        EXPECT_EQ(tool->undoStep(), tool->kind()->step);
        // Painting and freeing share one registered name, so the name check above can't tell them
        // apart; only freeing() can.
        if (row.protect != Protect::Off && choice.brushes) {
            const auto *protect = dynamic_cast<const MeltingProtectTool *>(tool);
            ASSERT_NE(protect, nullptr);
            EXPECT_EQ(protect->freeing(), row.protect == Protect::Free);
        }
        engine->setAccelerometerMode(false);
    }
    // ToolSettings is one shared object, so a protect mode left on here would reach the tests that
    // run later.
    ToolSettings::shared().protect = Protect::Off;
    engine->setUndo(false);
}

// The words are the undo history file's: files carry them, so they stay as they were.
TEST(MeltingToolRegistryTest, EveryStepHasOneWordThatNamesItAgain)
{
    // The five steps that belong to no tool; the loop adds the step of each registered kind.
    std::vector<UndoStep> steps{UndoHistory::kGesture, UndoHistory::kFlow, UndoHistory::kRestore,
                                UndoHistory::kNewPicture, UndoHistory::kOpenMelt};
    for (const MeltingToolKind *kind : MeltingToolRegistry::kinds()) {
        steps.push_back(kind->step);
    }
    QSet<QString> words;
    for (const UndoStep &step : steps) {
        SCOPED_TRACE(step.word().toStdString());
        EXPECT_FALSE(step.text().isEmpty());
        words.insert(step.word());
        // Going from step to word and back has to end at the same step. If two different steps
        // shared a word, the lookup could return only one of them and the other would fail here.
        const std::optional<UndoStep> again = UndoHistory::stepNamed(step.word());
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, step);
        EXPECT_EQ(again->text(), step.text());
    }
    // Comparing the whole set catches a renamed or missing word and also a new one that isn't
    // listed here.
    EXPECT_EQ(words, (QSet<QString>{"Drag", "Bulge", "Swirl", "Brush", "Gesture", "Flow", "Restore", "NewPicture",
                                    "OpenMelt", "Protect"}));
    EXPECT_EQ(UndoHistory::startStep().word(), QStringLiteral("Drag"));
    // Lookup is case-sensitive: "drag" is the tool's registered name, "Drag" the word of its step.
    EXPECT_FALSE(UndoHistory::stepNamed(QStringLiteral("drag")));
    EXPECT_FALSE(UndoHistory::stepNamed(QString()));
    EXPECT_FALSE(UndoStep() == UndoHistory::kFlow);
}

} // namespace
