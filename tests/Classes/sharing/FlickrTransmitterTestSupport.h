// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/sharing/FlickrTransmitter.h"
#include "platform/foundation/DocumentsDirectory.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Every client test works in a Documents folder of its own and never in the user's.
class FlickrTransmitterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDocuments.isValid());
        mPreviousOverride = DocumentsDirectory::overridePath();
        DocumentsDirectory::setOverride(mDocuments.path());
    }
    void TearDown() override { DocumentsDirectory::setOverride(mPreviousOverride); }

    QString documentsPath() const { return mDocuments.path(); }

    // A client with the given settings and no credential store.
    static std::unique_ptr<FlickrTransmitter> client(const ServiceSettings &settings, WebPageLoader *loader = nullptr)
    {
        return std::make_unique<FlickrTransmitter>(loader, settings, nullptr);
    }

private:
    QTemporaryDir mDocuments;
    QString mPreviousOverride;
};
