// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/ui/StatusBar.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Switches the process-wide indicator through its shared instance and reads the effect from
// StatusBar strips and a signal spy. The shared state outlives a single test, so the fixture turns
// it off on both sides of each one. The tests rely on starting from off, as their signal counts
// depend on it.
class NetworkActivityIndicatorTest : public ::testing::Test {
protected:
    void SetUp() override { NetworkActivityIndicator::shared()->setVisible(false); }
    void TearDown() override { NetworkActivityIndicator::shared()->setVisible(false); }
};

} // namespace

TEST_F(NetworkActivityIndicatorTest, StatusStripsFollowTheSign)
{
    StatusBar before;
    NetworkActivityIndicator::shared()->setVisible(true);
    StatusBar after; // made while the sign is on
    EXPECT_TRUE(before.isNetworkActivityIndicatorVisible());
    EXPECT_TRUE(after.isNetworkActivityIndicatorVisible());

    NetworkActivityIndicator::shared()->setVisible(false);
    EXPECT_FALSE(before.isNetworkActivityIndicatorVisible());
    EXPECT_FALSE(after.isNetworkActivityIndicatorVisible());
}

TEST_F(NetworkActivityIndicatorTest, RepeatedSettingsAnnounceOnlyChanges)
{
    QSignalSpy spy(NetworkActivityIndicator::shared(), &NetworkActivityIndicator::visibleChanged);
    for (bool visible : {true, true, false, false, true}) {
        NetworkActivityIndicator::shared()->setVisible(visible);
    }
    // Starting from off, the first, third and fifth settings change the state, which gives on,
    // off, on; the two repeats add no signal.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(spy.at(1).at(0).toBool());
    EXPECT_TRUE(spy.at(2).at(0).toBool());
}

TEST_F(NetworkActivityIndicatorTest, ASettingFromAnotherThreadArrivesOnTheMainThread)
{
    StatusBar strip;
    QSignalSpy spy(NetworkActivityIndicator::shared(), &NetworkActivityIndicator::visibleChanged);
    std::thread worker([] { NetworkActivityIndicator::shared()->setVisible(true); });
    // The join comes before the checks, so the state is already set while the main thread has not
    // yet run its event loop.
    worker.join();
    EXPECT_TRUE(NetworkActivityIndicator::shared()->isVisible());
    EXPECT_EQ(spy.count(), 0); // not announced on the worker
    // Waiting runs the event loop, which delivers the queued signal.
    ASSERT_TRUE(spy.wait(2000));
    EXPECT_TRUE(strip.isNetworkActivityIndicatorVisible());
}
