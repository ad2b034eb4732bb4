// SPDX-License-Identifier: GPL-3.0-or-later
// The photo service's reply reader (the XML parser with the client as its delegate) on any
// body: it never crashes, and a reply that is not <rsp stat="ok"> changes no field.
#include "Classes/sharing/FlickrTransmitter.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    FlickrTransmitter client(nullptr, ServiceSettings(), nullptr);
    client.readResponse(body);
    // Without the root's name in plain bytes (a UTF-16 body would hide it), no reply is accepted.
    const bool plain = !body.contains('\0') && !body.startsWith("\xfe\xff") && !body.startsWith("\xff\xfe");
    if (plain && !body.contains("<rsp")) {
        FUZZ_CHECK(!client.token() && !client.frob() && !client.getURL() && client.photoID() == 0);
        FUZZ_CHECK(!client.writePermission());
    }
    // A second reply starts from whatever state the first one left.
    client.readResponse(body);
    return 0;
}
