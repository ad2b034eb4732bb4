// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The photo service's settings: the application's key and shared secret and the service's
// addresses. They come from a settings file and the environment, never from the program.
//
// The file holds key=value lines (KeyValueFile: UTF-8, '#' comments, at most 64 KiB) with the
// keys service_api_key, service_shared_secret, service_api_address, service_web_address,
// product_site_address and service_auth_flow; other keys are warned about. It is the file named by
// GOOPIX_SERVICE_SETTINGS, else $XDG_CONFIG_HOME/goopix/service.conf. The environment variables
// GOOPIX_SERVICE_API_KEY, GOOPIX_SERVICE_SHARED_SECRET, GOOPIX_SERVICE_API_ADDRESS,
// GOOPIX_SERVICE_WEB_ADDRESS, GOOPIX_PRODUCT_SITE_ADDRESS and GOOPIX_SERVICE_AUTH_FLOW override the file's values.
//
// The key and the secret are never logged or shown: nothing here prints them.
struct ServiceSettings {
    QString apiKey;
    QString sharedSecret;
    // Scheme and host, without a trailing slash.
    QString apiAddress;
    QString webAddress;
    QString productSiteAddress;
    // The sign-in: "oauth1" for OAuth 1.0a with HMAC-SHA1; anything else is the frob sign-in.
    QString authFlow;

    // The settings file, then the environment.
    static ServiceSettings load();
    // One settings file alone; missing keys stay empty.
    static ServiceSettings fromFile(const QString &path);
    // The file that load() reads.
    static QString settingsFilePath();

    // True when the key, the secret and both service addresses are set.
    bool isComplete() const;
    // True when the settings name OAuth 1.0a as the sign-in.
    bool usesOAuth1() const;
};
