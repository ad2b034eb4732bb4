// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// Points the Documents directory and the album at fresh temporary folders for one test.
class TemporaryDocuments {
public:
    TemporaryDocuments()
    {
        // The old values must be saved before they are overwritten, as the destructor puts them
        // back.
        mOldDocuments = qgetenv("GOOPIX_DOCUMENTS");
        mOldAlbum = qgetenv("GOOPIX_ALBUM");
        qputenv("GOOPIX_DOCUMENTS", documents().toLocal8Bit());
        qputenv("GOOPIX_ALBUM", album().toLocal8Bit());
    }
    ~TemporaryDocuments()
    {
        restore("GOOPIX_DOCUMENTS", mOldDocuments);
        restore("GOOPIX_ALBUM", mOldAlbum);
    }
    // Only builds the name; the folder itself is not created here.
    QString documents() const { return mDir.filePath(QStringLiteral("Documents")); }
    QString album() const { return mDir.filePath(QStringLiteral("Pictures/Goopix")); }
    QString path() const { return mDir.path(); }

private:
    static void restore(const char *name, const QByteArray &value)
    {
        // qgetenv() gives an empty value for an unset variable, so a variable that was set but
        // empty ends up unset.
        if (value.isEmpty()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    // Removed with its contents after the destructor body has restored the variables.
    QTemporaryDir mDir;
    QByteArray mOldDocuments;
    QByteArray mOldAlbum;
};
