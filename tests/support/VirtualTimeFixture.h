// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TemporaryDocuments.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/QtRunLoop.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

// What every screen fixture shares: virtual time that only the test advances, and Documents,
// album and preferences in temporary folders. The screen under test goes first at the end
// (releaseScreen), before the clock and the preferences it may still use.
class VirtualTimeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop = std::make_shared<ManualRunLoop>(1000.0);
        RunLoop::setMain(loop);
        UserDefaults::setFile(documents.path() + QStringLiteral("/settings.ini"));
    }

    void TearDown() override
    {
        releaseScreen();
        UserDefaults::setFile(QString());
        RunLoop::setMain(std::make_shared<QtRunLoop>());
    }

    virtual void releaseScreen() = 0;

    // Advances virtual time in steps, letting Qt deliver what the timers caused.
    void advance(double seconds)
    {
        loop->advance(seconds);
        QCoreApplication::processEvents();
    }

    TemporaryDocuments documents;
    std::shared_ptr<ManualRunLoop> loop;
};
