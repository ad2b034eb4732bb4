// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/PictureExport.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class AnimationExporter;
class GoopixAppDelegate;
class GoopixViewController;
class QAction;
class QMenu;
class QMimeData;
class StatusBar;

// The picture leaving Goopix the way desktop pictures do: Edit → Copy puts the melt at full
// resolution on the clipboard, as image data and as a PNG file in the cache folder (for the
// programs that take only files); Edit → Paste opens a picture from the clipboard exactly as
// File → Open does; Copy Animation offers the last exported animation's file; and a drag from
// the save button carries the same PNG out.
class ShareController : public QObject {
    Q_OBJECT
public:
    ShareController(GoopixAppDelegate *delegate, GoopixViewController *controller, StatusBar *status,
                    AnimationExporter *animations);

    // The Edit menu's items, added after what is there.
    void addEditItems(QMenu *edit);

    // Renders the melt away from the interface thread, then fills the clipboard; the Copy item
    // reads "Copying…" meanwhile, and the status strip says when it is done.
    void copyPicture();
    bool isCopying() const { return mCopying; }
    // The picture on the clipboard becomes the new photo; false, with the reason shown, when
    // there is none or it cannot be opened.
    bool paste();
    bool copyAnimation();

    // What a copy carries for the picture file at `path`, of MIME type `type`, holding `image`.
    static QMimeData *mimeDataFor(const QString &path, const QString &type, const QByteArray &bytes,
                                  const QImage &image);
    // Puts a picture file on the clipboard, as data and as the file; `ownCopy` for the files
    // written for copies (the older ones go).
    void offerFile(const QString &path, bool ownCopy);
    // What a drag out carries: the melt is drawn when a target first asks for it.
    QMimeData *dragData();
    // The folder the copied and pasted pictures are written to.
    static QString cacheFolder();

signals:
    void copyFinished(bool ok);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finishCopy(const QString &path, const PictureExport::Result &result);
    void setCopying(bool copying);
    QString newCopyPath() const;
    void forgetCopy(const QString &keep);

    GoopixAppDelegate *mDelegate;
    QPointer<GoopixViewController> mController;
    QPointer<StatusBar> mStatus;
    QPointer<AnimationExporter> mAnimations;
    QPointer<QAction> mCopyItem;
    QPointer<QAction> mCopyAnimationItem;
    bool mCopying = false;
    // The files this session wrote for copies and drags; the older ones go when a new one is made.
    QStringList mCopies;
    QPoint mPressAt;
    bool mHandlePressed = false;
};
