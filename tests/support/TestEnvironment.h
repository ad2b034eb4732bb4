// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

// Every test program runs Qt on the offscreen platform and GL on Mesa's surfaceless EGL, so
// widget, image, timer and GL code runs for real without a display.
inline void prepareTestEnvironment()
{
    const auto setDefault = [](const char *name, const char *value) {
        if (qEnvironmentVariableIsEmpty(name)) {
            qputenv(name, value);
        }
    };
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("GOOPIX_SOURCE_DIR", GOOPIX_TEST_SOURCE_DIR);
    setDefault("GOOPIX_BINARY_DIR", GOOPIX_TEST_BINARY_DIR);
    setDefault("EGL_PLATFORM", "surfaceless");
    if (qEnvironmentVariableIsEmpty("GOOPIX_TEST_KEYRING")) {
        // Outside the keyring wrapper no test may reach the developer's own keyring.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
}
