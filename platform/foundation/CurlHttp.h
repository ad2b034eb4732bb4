// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/HttpClient.h"

// HttpClient's exchange on libcurl. Only the network plugin calls it, so that the program's
// start does not load libcurl and what it needs.
class CurlHttp {
public:
    static HttpResponse send(const HttpRequest &request);
};
