// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/DocumentTitle.h"

#include <QFileInfo>

// Keeps a window's title in step with the shown path, the save target and the modified flag. The
// slots that set this state end in apply(), which updates the window, if it still exists, and
// emits titleChanged(); changed() does so only for the first change after an open or save.
DocumentTitle::DocumentTitle(QWidget *window, QObject *parent) : QObject(parent), mWindow(window) { apply(); }

void DocumentTitle::openedPicture(const QString &path)
{
    mPath = path;
    mSaveTarget.clear();
    mModified = false;
    apply();
}

void DocumentTitle::openedMelt(const QString &path)
{
    mPath = path;
    mSaveTarget = path;
    mModified = false;
    apply();
}

void DocumentTitle::savedMelt(const QString &path) { openedMelt(path); }

void DocumentTitle::changed()
{
    if (mModified) {
        return;
    }
    mModified = true;
    apply();
}

void DocumentTitle::untitled()
{
    mPath.clear();
    mSaveTarget.clear();
    mModified = false;
    apply();
}

QString DocumentTitle::name() const
{
    return mPath.isEmpty() ? QStringLiteral("Goopix") : QFileInfo(mPath).fileName();
}

// "cat.png" with changes gives "cat.png* — Goopix"; without a path it is "Goopix*".
QString DocumentTitle::windowTitle() const
{
    const QString marked = name() + (mModified ? QStringLiteral("*") : QString());
    return mPath.isEmpty() ? marked : tr("%1 — Goopix").arg(marked);
}

void DocumentTitle::apply()
{
    if (mWindow) {
        mWindow->setWindowTitle(windowTitle());
    }
    emit titleChanged(name(), mModified);
}
