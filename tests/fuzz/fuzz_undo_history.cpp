// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history's reader on any bytes: it never crashes, a history it refuses says why, and
// one it accepts is written back by encode() as a list that reads to the same states, bit for bit.
#include "Classes/document/UndoHistoryFile.h"
#include "FuzzCheck.h"
#include "platform/foundation/PropertyListReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto list = PropertyListReader::read(bytes, PropertyListLimits());
    if (!list) {
        return 0;
    }
    QString error;
    const auto history = UndoHistoryFile::decode(*list, &error);
    if (!history) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(!history->states.empty() && history->position < history->states.size());
    const auto back = UndoHistoryFile::decode(UndoHistoryFile::encode(*history), &error);
    FUZZ_CHECK(back);
    FUZZ_CHECK(back->position == history->position && back->states.size() == history->states.size());
    for (size_t k = 0; k < back->states.size(); ++k) {
        const auto &a = history->states[k];
        const auto &b = back->states[k];
        FUZZ_CHECK(a.step == b.step && a.grid.size() == b.grid.size() && a.freedom == b.freedom);
        FUZZ_CHECK(std::memcmp(a.grid.data(), b.grid.data(), a.grid.size() * sizeof(Vertex)) == 0);
    }
    return 0;
}
