// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

// Where the photo-service client shows the service's authorisation page. The controller's web
// view implements it; the load proceeds on its own, and the client does not wait for it.
class WebPageLoader {
public:
    virtual ~WebPageLoader() = default;
    virtual void loadUrl(const QUrl &url) = 0;
};
