// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A Python server started for one test: it prints "listening on ..." with its port first and is
// stopped when the object goes away.
class HttpTestProcess {
public:
    // A file of the source tree, from GOOPIX_SOURCE_DIR or else from this header's place.
    static QString sourcePath(const QString &relative)
    {
        QString root = qEnvironmentVariable("GOOPIX_SOURCE_DIR");
        if (root.isEmpty())
            root = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../../.."));
        return QDir(root).absoluteFilePath(relative);
    }

    HttpTestProcess(const QString &script, const QStringList &arguments,
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        mProcess.setProcessEnvironment(environment);
        mProcess.setProcessChannelMode(QProcess::SeparateChannels);
        mProcess.start(QStringLiteral("python3"), QStringList{sourcePath(script)} + arguments);
        if (!mProcess.waitForStarted(10000))
            return;
        QElapsedTimer clock;
        clock.start();
        while (!mProcess.canReadLine() && clock.elapsed() < 15000 && mProcess.state() == QProcess::Running)
            mProcess.waitForReadyRead(200);
        const QString line = QString::fromUtf8(mProcess.readLine()).trimmed();
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("listening on (\\S*?)(\\d+)$")).match(line);
        if (match.hasMatch()) {
            mPort = match.captured(2).toInt();
            mBaseUrl = match.captured(1).startsWith(QLatin1String("http"))
                ? match.captured(1) + match.captured(2)
                : QStringLiteral("http://127.0.0.1:%1").arg(mPort);
        }
    }

    ~HttpTestProcess() { stop(); }
    HttpTestProcess(const HttpTestProcess &) = delete;
    HttpTestProcess &operator=(const HttpTestProcess &) = delete;

    bool isListening() const { return mPort > 0; }
    int port() const { return mPort; }
    // "http://127.0.0.1:PORT", no trailing slash.
    QString baseUrl() const { return mBaseUrl; }
    QProcess &process() { return mProcess; }

    // Asks the server to stop and waits for it; true when it ended by itself with status 0.
    bool stop()
    {
        if (mProcess.state() == QProcess::NotRunning)
            return mProcess.exitStatus() == QProcess::NormalExit && mProcess.exitCode() == 0;
        mProcess.terminate();
        if (mProcess.waitForFinished(5000))
            return mProcess.exitStatus() == QProcess::NormalExit && mProcess.exitCode() == 0;
        mProcess.kill();
        mProcess.waitForFinished(2000);
        return false;
    }

private:
    QProcess mProcess;
    int mPort = 0;
    QString mBaseUrl;
};
