// SPDX-License-Identifier: GPL-3.0-or-later
// The picture loader's header check on any bytes: it never crashes, and a size it accepts is
// one the loader may decode (within the pixel budget, not too small, not too narrow).
#include "FuzzCheck.h"
#include "platform/graphics/ImageLimits.h"
#include "platform/graphics/ImageLoader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString error;
    const auto decoded = ImageLoader::headerSize(bytes, &error);
    if (!decoded) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    if (decoded->isValid()) {
        FUZZ_CHECK(ImageLimits::fits(*decoded));
    }
    return 0;
}
