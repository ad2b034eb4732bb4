// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/Sha256.h"

#include <nettle/sha2.h>

#include <cstdint>

// Hashes the view in one pass with a context on the stack; an empty view gives the digest of no
// bytes.
QByteArray Sha256::hash(QByteArrayView bytes)
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, static_cast<size_t>(bytes.size()), reinterpret_cast<const std::uint8_t *>(bytes.data()));
    // Left uninitialized because sha256_digest() writes all 32 bytes.
    QByteArray digest(kDigestSize, Qt::Uninitialized);
    sha256_digest(&context, kDigestSize, reinterpret_cast<std::uint8_t *>(digest.data()));
    return digest;
}
