// SPDX-License-Identifier: GPL-3.0-or-later
// The melt-file (.goopix) reader on any bytes: it never crashes, and a melt it accepts is
// written back by encode() as a file that reads to the same melt.
#include "Classes/engine/MeltFile.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString error;
    const auto melt = MeltFile::decode(bytes, &error);
    if (!melt) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    if (const auto written = melt->encode()) {
        const auto back = MeltFile::decode(*written, &error);
        FUZZ_CHECK(back);
        FUZZ_CHECK(back->mesh == melt->mesh && back->texture == melt->texture);
        FUZZ_CHECK(back->photo.has_value() == melt->photo.has_value());
        if (melt->photo) {
            FUZZ_CHECK(back->photo->data == melt->photo->data && back->photo->recipe == melt->photo->recipe);
        }
    }
    return 0;
}
