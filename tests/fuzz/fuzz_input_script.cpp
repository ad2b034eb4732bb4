// SPDX-License-Identifier: GPL-3.0-or-later
// The input-script parser on any text: it never crashes, every command it accepts is written
// back by format() as a line that parses to the same command, and no accepted finger lies
// beyond reach.
#include "Classes/script/InputScript.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameCommand(const InputScript::Command &a, const InputScript::Command &b)
{
    if (a.kind != b.kind || a.text != b.text || a.index != b.index || !sameBits(a.seconds, b.seconds)
        || !sameBits(a.size, b.size) || !sameBits(a.strength, b.strength) || a.touches.size() != b.touches.size()) {
        return false;
    }
    for (size_t k = 0; k < a.touches.size(); ++k) {
        const Touch &s = a.touches[k];
        const Touch &t = b.touches[k];
        if (s.id != t.id || !sameBits(s.x, t.x) || !sameBits(s.y, t.y) || !sameBits(s.gain, t.gain)) {
            return false;
        }
    }
    if (a.kind == InputScript::Kind::Accel) {
        return sameBits(a.sample.x, b.sample.x) && sameBits(a.sample.y, b.sample.y) && sameBits(a.sample.z, b.sample.z)
            && sameBits(a.sample.timestamp, b.sample.timestamp);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString error;
    const auto script = InputScript::parse(text, &error);
    if (!script) {
        FUZZ_CHECK(error.startsWith(QStringLiteral("line ")));
        return 0;
    }
    for (const InputScript::Command &command : script->commands()) {
        for (const Touch &t : command.touches) {
            FUZZ_CHECK(Touch::isUsableLocation(t.x, t.y));
        }
        const QString line = InputScript::format(command);
        const auto again = InputScript::parse(line, &error);
        FUZZ_CHECK(again && again->commands().size() == 1);
        InputScript::Command reread = again->commands().front();
        reread.line = command.line;
        // A written sample always carries its timestamp.
        reread.hasTimestamp = command.hasTimestamp;
        FUZZ_CHECK(sameCommand(command, reread));
    }
    return 0;
}
