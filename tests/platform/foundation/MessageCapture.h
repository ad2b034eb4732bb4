// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Collects the messages sent to Qt's log while it lives, so a test can check exactly what
// was logged.
class MessageCapture {
public:
    MessageCapture()
    {
        messages().clear();
        mPrevious = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture() { qInstallMessageHandler(mPrevious); }
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QStringList warnings() const { return messages(); }

private:
    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg) {
            messages().append(message);
        }
    }

    QtMessageHandler mPrevious;
};
