// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QTimer;

// The strip above the main screen: the app's name, the clock and the network activity sign,
// which follows NetworkActivityIndicator::shared(). A short message (why a key did nothing,
// say) takes the place of the name and the clock for a few seconds.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);

    bool isNetworkActivityIndicatorVisible() const { return mNetworkActivity; }
    void setNetworkActivityIndicatorVisible(bool visible);

    void showMessage(const QString &message, int milliseconds = kMessageMs);
    // The message on show, or empty.
    QString message() const { return mMessage; }

    // In a desktop window: no name and no clock, and the strip lies over the top of its parent
    // only while it has a message or the network sign to show.
    void setOnlyWhenNeeded(bool on);
    bool isOnlyWhenNeeded() const { return mOnlyWhenNeeded; }

    static constexpr int kHeight = 20;
    static constexpr int kMessageMs = 4000;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showWhenNeeded();
    bool mOnlyWhenNeeded = false;
    bool mNetworkActivity = false;
    int mPhase = 0;
    int mTimer = 0;
    QString mMessage;
    QTimer *mMessageTimer;
};
