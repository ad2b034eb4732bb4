// SPDX-License-Identifier: GPL-3.0-or-later
// The service-settings reader on any bytes: it never crashes, refuses what is too large or not
// UTF-8, and every entry it gives has a key and comes from a line of the file.
#include "FuzzCheck.h"
#include "platform/foundation/KeyValueFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QStringList problems;
    QString error;
    const auto entries = KeyValueFile::parse(bytes, &problems, &error);
    if (!entries) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    const qsizetype lines = bytes.count('\n') + 1;
    int previous = 0;
    for (const KeyValueFile::Entry &entry : *entries) {
        FUZZ_CHECK(!entry.key.isEmpty() && !entry.key.contains(QLatin1Char('=')));
        FUZZ_CHECK(entry.line > previous && entry.line <= lines);
        previous = entry.line;
    }
    return 0;
}
