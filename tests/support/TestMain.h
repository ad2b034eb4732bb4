// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TestEnvironment.h"
#include "platform/foundation/ThreadSettling.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// The shared test main: the program's application object is the lowest one its library needs,
// so an engine test never loads Qt Widgets.
template <typename Application>
int runTests(int argc, char **argv)
{
    prepareTestEnvironment();
    ThreadSettling::settleAtExitBeforeLeakCheck();
    Application app(argc, argv);
    QCoreApplication::setOrganizationName("GoopixTests");
    QCoreApplication::setApplicationName("goopix-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
