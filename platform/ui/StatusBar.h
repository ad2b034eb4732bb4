// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// The strip above the main screen: the app's name, the clock and the network activity sign,
// which follows NetworkActivityIndicator::shared().
class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);

    bool isNetworkActivityIndicatorVisible() const { return mNetworkActivity; }
    void setNetworkActivityIndicatorVisible(bool visible);

    static constexpr int kHeight = 20;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    bool mNetworkActivity = false;
    int mPhase = 0;
    int mTimer = 0;
};
