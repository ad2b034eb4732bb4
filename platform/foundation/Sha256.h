// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

// SHA-256 of whole buffers the size of a photo. Nettle picks the processor's SHA instructions
// where it has them: about seven times Qt's own SHA-256, which hashes a byte at a time.
class Sha256 {
public:
    static constexpr int kDigestSize = 32;

    // The 32-byte digest.
    static QByteArray hash(QByteArrayView bytes);
};
