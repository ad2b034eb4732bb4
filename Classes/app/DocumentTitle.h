// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// The name the window goes by: the picture or melt file being melted, with the desktop's mark
// while the melt has changed since it was opened or saved. A melt file opened or saved is also
// where File → Save writes; a picture is never overwritten, so it has no save target.
class DocumentTitle : public QObject {
    Q_OBJECT
public:
    explicit DocumentTitle(QWidget *window, QObject *parent = nullptr);

    // A picture or melt file now shown, unchanged.
    void openedPicture(const QString &path);
    void openedMelt(const QString &path);
    // The melt was written to this melt file; it is the save target from now on.
    void savedMelt(const QString &path);
    // The melt changed (a gesture, an undo, a new picture from a source without a file).
    void changed();
    // A picture without a file (the camera, the start picture).
    void untitled();

    // The melt file File → Save writes to; empty when there is none yet.
    QString saveTarget() const { return mSaveTarget; }
    bool isModified() const { return mModified; }
    // "name.png" or "Goopix"; the window title adds the mark and the program's name.
    QString name() const;
    QString windowTitle() const;

signals:
    void titleChanged(const QString &name, bool modified);

private:
    void apply();

    QPointer<QWidget> mWindow;
    QString mPath;
    QString mSaveTarget;
    bool mModified = false;
};
