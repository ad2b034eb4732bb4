// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/document/UndoHistoryFile.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <deque>

namespace {

// The grid in the mesh file's limits, so that no file of ours makes a larger one.
constexpr qint64 kMaxVertices = qint64(1) << 18;

// Each float's bits go through a quint32 and are stored lowest byte first, so the block reads back
// the same whatever the machine's byte order. The array starts uninitialized because the loop
// fills all count * 4 bytes: three floats make 12 bytes, written at offsets 0, 4 and 8.
QByteArray floatsToData(const float *values, size_t count)
{
    QByteArray bytes(static_cast<qsizetype>(count * 4), Qt::Uninitialized);
    for (size_t k = 0; k < count; ++k) {
        quint32 bits;
        std::memcpy(&bits, &values[k], 4);
        qToLittleEndian(bits, bytes.data() + 4 * k);
    }
    return bytes;
}

// The reverse of floatsToData. The size must match exactly, neither shorter nor longer, and NaN or
// infinity is refused. On false, the values before the bad one are already written, so the caller
// must discard the whole target.
bool dataToFloats(const QByteArray &bytes, float *values, size_t count)
{
    if (static_cast<size_t>(bytes.size()) != count * 4) {
        return false;
    }
    for (size_t k = 0; k < count; ++k) {
        const quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + 4 * k);
        std::memcpy(&values[k], &bits, 4);
        if (!std::isfinite(values[k])) {
            return false;
        }
    }
    return true;
}

bool refuse(QString *error, const QString &why)
{
    if (error) {
        *error = why;
    }
    return false;
}

// The bounds are inclusive. A missing key, a value that is not an integer and one out of range all
// give nullopt, so a caller cannot tell them apart.
std::optional<qint64> integerIn(const PropertyList &list, const char *key, qint64 low, qint64 high)
{
    const PropertyList *value = list.value(QString::fromLatin1(key));
    if (!value || !value->isInteger()) {
        return std::nullopt;
    }
    const auto number = value->toInteger();
    if (!number || *number < low || *number > high) {
        return std::nullopt;
    }
    return number;
}

} // namespace

// An estimate used to weigh states against the budget in fromHistory, not the exact size on disk.
// A state without freedom counts only its grid and the overhead.
qsizetype UndoHistoryFile::bytesOf(const State &state)
{
    // The entry's keys and framing besides its two blocks.
    constexpr qsizetype kOverhead = 64;
    return static_cast<qsizetype>(state.grid.size() * sizeof(Vertex) + state.freedom.size() * sizeof(float)) + kOverhead;
}

UndoHistoryFile::Contents UndoHistoryFile::fromHistory(const UndoHistory &history, int columns, int rows,
                                                       QByteArray textureDigest, qsizetype budget)
{
    Contents contents;
    contents.textureDigest = std::move(textureDigest);
    contents.columns = columns;
    contents.rows = rows;
    size_t position = 0;
    const std::vector<const UndoHistory::State *> run = history.currentRun(&position);
    std::deque<State> states;
    qsizetype total = 0;
    // The states are copied, since the history keeps its own. The deque lets the trimming below
    // drop them from either end without moving the others.
    for (const UndoHistory::State *state : run) {
        states.push_back(State{state->step, state->grid, state->freedom});
        total += bytesOf(states.back());
    }
    // The newest steps stay: the oldest go first, then the ones farthest along the redo line.
    while (total > budget && position > 0) {
        // The state must be weighed before it is popped. Position drops with each one so that it
        // still points at the current state. With five states of 100 bytes, position 2 and a
        // budget of 250, two go here, leaving 300 bytes and position 0; the next loop drops one
        // from the back, leaving 200.
        total -= bytesOf(states.front());
        states.pop_front();
        --position;
    }
    // Stops at the current state, which is kept even when it alone exceeds the budget.
    while (total > budget && states.size() > position + 1) {
        total -= bytesOf(states.back());
        states.pop_back();
    }
    contents.states.assign(std::make_move_iterator(states.begin()), std::make_move_iterator(states.end()));
    contents.position = position;
    return contents;
}

PropertyList UndoHistoryFile::encode(const Contents &contents)
{
    PropertyList list;
    list.insert(QStringLiteral("Format"), PropertyList::string(QString::fromLatin1(kFormat)));
    list.insert(QStringLiteral("Version"), PropertyList::integer(kVersion));
    list.insert(QStringLiteral("TextureDigest"), PropertyList::data(contents.textureDigest));
    // The columns go under nDimension and the rows under mDimension. decode reads the same keys,
    // and MeltDocument compares both numbers and the digest with the restored engine before it
    // adopts the history.
    list.insert(QStringLiteral("nDimension"), PropertyList::integer(contents.columns));
    list.insert(QStringLiteral("mDimension"), PropertyList::integer(contents.rows));
    list.insert(QStringLiteral("Position"), PropertyList::integer(static_cast<qint64>(contents.position)));
    PropertyList states = PropertyList::array();
    states.reserve(static_cast<qsizetype>(contents.states.size()));
    for (const State &state : contents.states) {
        PropertyList entry;
        entry.insert(QStringLiteral("Step"), PropertyList::string(state.step.word()));
        // The grid is written as one run of floats, four to a vertex, so Vertex must start with
        // four floats and have nothing else in it. decode relies on the same layout.
        entry.insert(QStringLiteral("Grid"),
                     PropertyList::data(floatsToData(reinterpret_cast<const float *>(state.grid.data()), state.grid.size() * 4)));
        // An empty freedom is left out rather than written as an empty block: decode expects one
        // value per vertex whenever the key is present, and leaves freedom empty when it is not.
        if (!state.freedom.empty()) {
            entry.insert(QStringLiteral("Freedom"), PropertyList::data(floatsToData(state.freedom.data(), state.freedom.size())));
        }
        states.append(std::move(entry));
    }
    list.insert(QStringLiteral("States"), std::move(states));
    return list;
}

// All or nothing: one entry that does not fit refuses the whole history, because dropping a single
// state would shift the others against the position.
std::optional<UndoHistoryFile::Contents> UndoHistoryFile::decode(const PropertyList &list, QString *error)
{
    const PropertyList *format = list.value(QStringLiteral("Format"));
    if (!list.isDictionary() || !format || format->toString() != QString::fromLatin1(kFormat)) {
        refuse(error, QStringLiteral("not an undo history"));
        return std::nullopt;
    }
    const auto version = integerIn(list, "Version", 1, 1 << 30);
    if (!version || *version != kVersion) {
        refuse(error, QStringLiteral("an undo history of a version this program does not know"));
        return std::nullopt;
    }
    const PropertyList *digest = list.value(QStringLiteral("TextureDigest"));
    // With at least 2 on each side, neither can exceed half the vertex limit. Two such numbers
    // multiply without overflow in 64 bits, so the product can be tested below.
    const auto columns = integerIn(list, "nDimension", 2, kMaxVertices / 2);
    const auto rows = integerIn(list, "mDimension", 2, kMaxVertices / 2);
    const PropertyList *states = list.value(QStringLiteral("States"));
    if (!digest || !digest->isData() || !columns || !rows || *columns * *rows > kMaxVertices || !states ||
        !states->isArray() || states->count() == 0) {
        refuse(error, QStringLiteral("the undo history's entries do not fit"));
        return std::nullopt;
    }
    // Read only after the list of states is known not to be empty, so the upper bound is at least
    // 0. With three states, positions 0 to 2 pass.
    const auto position = integerIn(list, "Position", 0, states->count() - 1);
    if (!position) {
        refuse(error, QStringLiteral("the undo history's position lies outside it"));
        return std::nullopt;
    }
    Contents contents;
    contents.textureDigest = digest->toData();
    contents.columns = static_cast<int>(*columns);
    contents.rows = static_cast<int>(*rows);
    contents.position = static_cast<size_t>(*position);
    const size_t vertices = static_cast<size_t>(*columns * *rows);
    contents.states.reserve(static_cast<size_t>(states->count()));
    for (const PropertyList &entry : states->items()) {
        const PropertyList *stepValue = entry.value(QStringLiteral("Step"));
        const PropertyList *grid = entry.value(QStringLiteral("Grid"));
        const PropertyList *freedom = entry.value(QStringLiteral("Freedom"));
        const auto step = stepValue && stepValue->isString() ? UndoHistory::stepNamed(stepValue->toString()) : std::nullopt;
        State state;
        state.grid.resize(vertices);
        // The order matters: the grid pointer is tested before its data is read, and a true result
        // also guarantees that step holds a value when it is dereferenced below.
        bool fits = step && grid && grid->isData() &&
                    dataToFloats(grid->toData(), reinterpret_cast<float *>(state.grid.data()), vertices * 4);
        if (fits && freedom) {
            state.freedom.resize(vertices);
            fits = freedom->isData() && dataToFloats(freedom->toData(), state.freedom.data(), vertices);
            // Freedom must lie between 0 and 1, both included; the loop ends at the first value
            // outside.
            for (size_t k = 0; fits && k < vertices; ++k) {
                fits = state.freedom[k] >= 0.0f && state.freedom[k] <= 1.0f;
            }
        }
        if (!fits) {
            refuse(error, QStringLiteral("a state of the undo history does not fit its grid"));
            return std::nullopt;
        }
        state.step = *step;
        contents.states.push_back(std::move(state));
    }
    return contents;
}
