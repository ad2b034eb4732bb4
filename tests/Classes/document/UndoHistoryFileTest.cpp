// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history on disk: the states of the picture on screen, bit for bit, the newest kept
// past the budget, and a file that does not fit refused whole.
#include "Classes/document/MeltDocument.h"
#include "Classes/document/UndoHistoryFile.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/tools/MeltingMoveTool.h"
#include "Classes/engine/tools/MeltingProtectTool.h"
#include "Classes/engine/tools/MeltingSwirlTool.h"
#include "Classes/engine/tools/MeltingUndoTool.h"
#include "Classes/engine/tools/MeltingZoomTool.h"
#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/PropertyListReader.h"
#include "FakeDocumentView.h"
#include "SourceTree.h"
#include "TestPictures.h"
#include "VirtualTimeFixture.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace {

// Equal to the last bit, with no tolerance: 0.0 and -0.0 differ here, though == would call them
// equal. The sizes are compared first, as memcmp reads a.size() vertices from both.
bool sameBits(const std::vector<Vertex> &a, const std::vector<Vertex> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0;
}

// The tests build a history through a real document on a fake view: step() adds states, kept()
// turns them into file contents, and encode and decode carry those through a property list in
// memory. Only the last test reads a file.
class UndoHistoryFileTest : public VirtualTimeFixture {
protected:
    // The document goes first, while the view it points to is still there.
    void releaseScreen() override { document.reset(); }

    void SetUp() override
    {
        VirtualTimeFixture::SetUp();
        document = std::make_unique<MeltDocument>(&view);
    }

    // A step that moves one vertex by an amount no float rounding would reach again.
    std::vector<Vertex> step(int k, UndoHistory::Step kind = MeltingMoveTool::registration().step)
    {
        // Each k moves a vertex of its own, so no two steps give the same grid and a state in the
        // wrong place shows up.
        std::vector<Vertex> grid = document->engine()->gridSnapshot();
        Vertex &v = grid[size_t(document->engine()->columns() * 3 + 3 + k)];
        // For k = 2 the vertex moves by 0.102.
        v.x += 0.1f + float(k) * 1.0e-3f;
        // The smallest change a float can hold, so losing even the last bit on the way to the file
        // and back is noticed.
        v.y = std::nextafter(v.y, 1.0e6f);
        // The engine must hold the new grid before the step is recorded, because recordStep is
        // given only the kind. The same grid is returned as what the history should now contain.
        EXPECT_TRUE(document->engine()->restoreGrid(grid));
        document->recordStep(kind);
        return grid;
    }

    // The digest is a fixed run of 32 bytes that the tests can recognise after reading back. The
    // budget is in bytes.
    UndoHistoryFile::Contents kept(qsizetype budget = UndoHistoryFile::kDefaultBudget)
    {
        return UndoHistoryFile::fromHistory(document->history(), document->engine()->columns(),
                                            document->engine()->rows(), QByteArray(32, '\x5a'), budget);
    }

    // Declared before the document, which keeps a pointer to it: members are destroyed in reverse
    // order, so the view outlives the document.
    FakeDocumentView view;
    std::unique_ptr<MeltDocument> document;
};

// Builds two pictures' worth of history, goes back two steps, and expects the states of the second
// picture alone, with the redo line included.
TEST_F(UndoHistoryFileTest, KeepsThePictureOnScreensStatesBitForBitWithTheirStepsAndPlace)
{
    document->newPicture(Image(TestPictures::quadrants(60, 90)));
    step(0);
    // The same size as the first picture, so the grid's dimensions can't be what separates the two
    // pictures' states.
    document->newPicture(Image(TestPictures::quadrants(60, 90)));
    // The untouched grid belongs to the new picture's own state, so grids[k] lines up with
    // states[k].
    std::vector<std::vector<Vertex>> grids{document->engine()->gridSnapshot()};
    grids.push_back(step(1, MeltingSwirlTool::registration().step));
    grids.push_back(step(2, MeltingZoomTool::registration().step));
    std::vector<float> mask(size_t(document->engine()->columns() * document->engine()->rows()), 1.0f);
    // One value unlike the rest shows whether the mask comes back in its order.
    mask[7] = 0.25f;
    ASSERT_TRUE(document->engine()->setFreedom(mask));
    document->recordStep(MeltingProtectTool::registration().step);
    // The protect step changes the mask and leaves the grid as it was, yet it is a state of its
    // own and needs its entry here.
    grids.push_back(document->engine()->gridSnapshot());
    ASSERT_TRUE(document->undo());
    ASSERT_TRUE(document->undo());

    const auto decoded = UndoHistoryFile::decode(UndoHistoryFile::encode(kept()));
    ASSERT_TRUE(decoded);
    // The first picture's states stay behind: only this picture's texture comes back.
    ASSERT_EQ(decoded->states.size(), 4u);
    // The position counts within the kept states: the last of the four is 3, and two undos lead to
    // 1. The first picture's states are not counted.
    EXPECT_EQ(decoded->position, 1u);
    EXPECT_EQ(decoded->textureDigest, QByteArray(32, '\x5a'));
    EXPECT_EQ(decoded->columns, document->engine()->columns());
    const UndoHistory::Step steps[] = {UndoHistory::kNewPicture, MeltingSwirlTool::registration().step,
                                       MeltingZoomTool::registration().step, MeltingProtectTool::registration().step};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(decoded->states[k].step, steps[k]);
        EXPECT_TRUE(sameBits(decoded->states[k].grid, grids[k]));
        // A state without a mask comes back with an empty list, not with a list of ones; only the
        // protect step has one.
        EXPECT_EQ(decoded->states[k].freedom, k == 3 ? mask : std::vector<float>{});
    }
}

// Past the budget the oldest steps go first, then those farthest along the redo line; the
// current state always stays.
TEST_F(UndoHistoryFileTest, OverTheBudgetTheNewestStepsStay)
{
    // The new picture and ten steps make states 0 to 10, each a grid of the same size without a
    // mask.
    document->newPicture(Image(TestPictures::quadrants(60, 90)));
    std::vector<std::vector<Vertex>> grids{document->engine()->gridSnapshot()};
    for (int k = 0; k < 10; ++k) {
        grids.push_back(step(k));
    }
    ASSERT_TRUE(document->undo());
    ASSERT_TRUE(document->undo()); // at state 8 of 0..10
    // The size of one such state, so that a multiple of it serves as a budget for that many
    // states.
    const qsizetype one = UndoHistoryFile::bytesOf(UndoHistoryFile::State{MeltingMoveTool::registration().step, grids[0], {}});

    struct Case {
        qsizetype states;
        // The index in grids of the oldest state kept.
        size_t first;
        // Where the current state 8 lies among the kept ones, so it equals 8 - first.
        size_t position;
    };
    // Room for five keeps 6 to 10, with state 8 at position 2. Room for two keeps 8 and 9: all the
    // older states are gone, and so is 10, the farthest redo. With room for one or none, 8 stays
    // alone.
    for (const Case &c : {Case{11, 0, 8}, Case{5, 6, 2}, Case{2, 8, 0}, Case{1, 8, 0}, Case{0, 8, 0}}) {
        SCOPED_TRACE(c.states);
        const UndoHistoryFile::Contents contents = kept(one * c.states);
        // A budget of zero still keeps the current state.
        const size_t count = std::max<size_t>(size_t(c.states), 1);
        ASSERT_EQ(contents.states.size(), count);
        EXPECT_EQ(contents.position, c.position);
        for (size_t k = 0; k < count; ++k) {
            EXPECT_TRUE(sameBits(contents.states[k].grid, grids[c.first + k])) << "state " << c.first + k;
        }
    }
}

// Each case spoils one thing in a list that is otherwise good, so a refusal can only come from
// that one change.
TEST_F(UndoHistoryFileTest, AFileThatDoesNotFitIsRefusedWhole)
{
    document->newPicture(Image(TestPictures::quadrants(60, 90)));
    step(0);
    step(1);
    // The new picture and two steps make three states, so valid positions are 0 to 2.
    const PropertyList good = UndoHistoryFile::encode(kept());
    // Were the unchanged list refused, the refusals below would prove nothing.
    ASSERT_TRUE(UndoHistoryFile::decode(good));
    // Returns a copy; a change to it reaches the list only through withState.
    const auto firstState = [](PropertyList &list) -> PropertyList {
        return *list.value(QStringLiteral("States"))->at(0);
    };
    // Works on its own copy of the list and rebuilds the array with the given state in front,
    // followed by the old states from index 1 on.
    const auto withState = [](PropertyList list, PropertyList state) {
        PropertyList states = *list.value(QStringLiteral("States"));
        PropertyList replaced = PropertyList::array();
        replaced.append(std::move(state));
        for (qsizetype k = 1; k < states.count(); ++k) {
            replaced.append(*states.at(k));
        }
        list.insert(QStringLiteral("States"), std::move(replaced));
        return list;
    };
    // Overwrites a single float in the first state's grid and keeps the length, so only the value
    // can be at fault. Floats are 4 bytes, so at = 5 starts at byte 20.
    const auto gridWith = [&](float value, qsizetype at) {
        PropertyList list = good;
        PropertyList state = firstState(list);
        QByteArray bytes = state.value(QStringLiteral("Grid"))->toData();
        std::memcpy(bytes.data() + 4 * at, &value, 4);
        state.insert(QStringLiteral("Grid"), PropertyList::data(bytes));
        return withState(list, state);
    };
    // Sets one entry at the top of the list, on a copy of the good one.
    const auto entry = [&](const char *key, PropertyList value) {
        PropertyList list = good;
        list.insert(QString::fromLatin1(key), std::move(value));
        return list;
    };
    // The same for an entry inside the first state.
    const auto stateEntry = [&](const char *key, PropertyList value) {
        PropertyList list = good;
        PropertyList state = firstState(list);
        state.insert(QString::fromLatin1(key), std::move(value));
        return withState(list, state);
    };
    // Widened before the multiplication, so the product is not computed as int.
    const qsizetype vertices = qsizetype(document->engine()->columns()) * document->engine()->rows();
    float half = 0.5f;
    // A mask of the right length, 4 bytes for each vertex, all filled with 0.5 and so in range.
    QByteArray freedom(int(vertices * 4), '\0');
    for (qsizetype k = 0; k < vertices; ++k) {
        std::memcpy(freedom.data() + 4 * k, &half, 4);
    }
    // Differs from the good mask in its first value alone, which leaves the range as the only
    // reason to refuse it.
    QByteArray tooFree = freedom;
    const float over = 1.5f;
    std::memcpy(tooFree.data(), &over, 4);

    // Covers the wrong kind of value, the wrong length and the wrong range for the entries.
    // Position 3 is the first past the three states, and the mask cut to 8 bytes holds just two
    // values.
    const std::pair<const char *, PropertyList> cases[] = {
        {"another format", entry("Format", PropertyList::string(QStringLiteral("Goopix melt")))},
        {"a later version", entry("Version", PropertyList::integer(2))},
        {"the position past the end", entry("Position", PropertyList::integer(3))},
        {"a negative position", entry("Position", PropertyList::integer(-1))},
        {"a grid of another size", entry("nDimension", PropertyList::integer(41))},
        {"no states", entry("States", PropertyList::array())},
        {"a digest that is no data", entry("TextureDigest", PropertyList::string(QStringLiteral("x")))},
        {"an unknown step", stateEntry("Step", PropertyList::string(QStringLiteral("Fly")))},
        {"a short grid", stateEntry("Grid", PropertyList::data(QByteArray(16, '\0')))},
        {"a grid that is no data", stateEntry("Grid", PropertyList::integer(1))},
        {"a not-a-number", gridWith(std::numeric_limits<float>::quiet_NaN(), 5)},
        {"an infinity", gridWith(std::numeric_limits<float>::infinity(), 2)},
        {"a mask value past one", stateEntry("Freedom", PropertyList::data(tooFree))},
        {"a short mask", stateEntry("Freedom", PropertyList::data(freedom.left(8)))},
    };
    // Shows that a mask on the first state is accepted as such, so the two mask cases fail for
    // their value and their length.
    ASSERT_TRUE(UndoHistoryFile::decode(stateEntry("Freedom", PropertyList::data(freedom)))) << "a mask in range is read";
    for (const auto &[name, list] : cases) {
        SCOPED_TRACE(name);
        // Fresh for each case, so a reason left from the case before can't pass for this one's.
        QString error;
        EXPECT_FALSE(UndoHistoryFile::decode(list, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// A file as the build before the tools named their own steps wrote it (the enum of steps was
// the file's list of words): a 3 x 3 grid, one state for each of the ten steps in that list's
// order, vertex k of state s at (8 (k / 3) + s / 8 (+ 0.3 at the centre), 8 (k mod 3) - s / 16),
// the protect step with a mask of 1 but 0.25 at the centre, the current state the seventh. It
// reads to the same steps and grids, and is written back to the same bytes.
TEST_F(UndoHistoryFileTest, AFileWrittenWhenTheStepsWereAListStillReadsAndIsWrittenTheSame)
{
    QFile file(sourceDirectory() + QStringLiteral("/tests/Classes/document/data/undo_history_v1.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Kept whole, because the last check compares the rewritten file with these bytes.
    const QByteArray bytes = file.readAll();
    const auto list = PropertyListReader::read(bytes, PropertyListLimits());
    ASSERT_TRUE(list);
    QString error;
    const auto contents = UndoHistoryFile::decode(*list, &error);
    ASSERT_TRUE(contents) << error.toStdString();
    EXPECT_EQ(contents->textureDigest, QByteArray(32, '\x5a'));
    EXPECT_EQ(contents->columns, 3);
    EXPECT_EQ(contents->rows, 3);
    // Counted from zero, so the seventh state is 6.
    EXPECT_EQ(contents->position, 6u);
    // The order is the file's own: the index s also enters the expected coordinates below, so rows
    // must not be rearranged.
    const UndoStep steps[] = {MeltingMoveTool::registration().step,  MeltingZoomTool::registration().step,
                              MeltingSwirlTool::registration().step, MeltingUndoTool::registration().step,
                              UndoHistory::kGesture,                 UndoHistory::kFlow,
                              UndoHistory::kRestore,                 UndoHistory::kNewPicture,
                              UndoHistory::kOpenMelt,                MeltingProtectTool::registration().step};
    // Stops the test on a mismatch, since the loop indexes the states by the steps' count.
    ASSERT_EQ(contents->states.size(), std::size(steps));
    for (size_t s = 0; s < std::size(steps); ++s) {
        SCOPED_TRACE(s);
        const UndoHistoryFile::State &state = contents->states[s];
        EXPECT_EQ(state.step, steps[s]);
        ASSERT_EQ(state.grid.size(), 9u);
        for (int k = 0; k < 9; ++k) {
            // Vertices run down one column before the next: k = 5 has column 1 and row 2, so it
            // starts at (8, 16).
            const float ox = float(k / 3) * 8.0f, oy = float(k % 3) * 8.0f;
            // For state 2 the centre, k = 4, lies at x = 8 + 0.25 + 0.3 = 8.55 and y = 8 - 0.125 =
            // 7.875. The eighths and sixteenths are exact as floats but 0.3 is not, so adding the
            // terms in another order could change the last bit.
            const Vertex expected{ox + 0.125f * float(s) + (k == 4 ? 0.3f : 0.0f), oy - 0.0625f * float(s), ox, oy};
            EXPECT_TRUE(sameBits({state.grid[size_t(k)]}, {expected})) << "vertex " << k;
        }
        // Stays empty for the other states, which must come back without a mask.
        std::vector<float> mask;
        if (s == 9) {
            mask.assign(9, 1.0f);
            mask[4] = 0.25f;
        }
        EXPECT_EQ(state.freedom, mask);
    }
    // Decoding and encoding must lose nothing and add nothing: a changed word for a step, a
    // changed type or an extra entry would alter the bytes.
    const auto written = BinaryPropertyListWriter::write(UndoHistoryFile::encode(*contents));
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, bytes);
}

} // namespace
