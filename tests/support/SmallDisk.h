// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

// A disk that fills up: a tmpfs of a few kilobytes mounted on a temporary folder. Mounting needs
// root (CI and the development machines run the tests as root); without it, ok() is false and
// why() says so, and the test skips.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes)
    {
        if (!mDir.isValid()) {
            mWhy = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray options = QByteArray("size=") + QByteArray::number(kilobytes) + "k,mode=0777";
        if (::mount("tmpfs", mDir.path().toLocal8Bit().constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) != 0) {
            mWhy = QStringLiteral("cannot mount a small tmpfs here (%1); run the tests as root")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        mMounted = true;
    }
    ~SmallDisk()
    {
        if (mMounted) {
            ::umount2(mDir.path().toLocal8Bit().constData(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool ok() const { return mMounted; }
    QString why() const { return mWhy; }
    QString path() const { return mDir.path(); }
    QString filePath(const QString &name) const { return mDir.filePath(name); }

private:
    QTemporaryDir mDir;
    bool mMounted = false;
    QString mWhy;
};
