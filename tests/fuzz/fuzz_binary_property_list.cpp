// SPDX-License-Identifier: GPL-3.0-or-later
// The binary property-list reader on any bytes: it never crashes, and what it accepts survives a
// round trip through the writer unchanged.
#include "FuzzCheck.h"
#include "platform/foundation/BinaryPropertyListReader.h"
#include "platform/foundation/BinaryPropertyListWriter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    PropertyListLimits limits;
    limits.maxNodes = 50000; // a file of shared references is refused cheaply
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString error;
    const auto value = BinaryPropertyListReader::read(bytes, limits, &error);
    if (!value) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    if (const auto written = BinaryPropertyListWriter::write(*value)) {
        const auto back = BinaryPropertyListReader::read(*written, limits, &error);
        FUZZ_CHECK(back);
        FUZZ_CHECK(*back == *value);
    }
    return 0;
}
