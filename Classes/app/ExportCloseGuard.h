// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QMessageBox>
#include <QPointer>

class AnimationExporter;
class GoopixViewController;
class QProgressDialog;
class QWidget;

// Closing the window while a picture or an animation is being exported asks first: Cancel
// Export cancels it, waits for it to end (no file is left half written) and closes; Keep
// Exporting leaves the window open.
class ExportCloseGuard : public QObject {
    Q_OBJECT
public:
    ExportCloseGuard(QWidget *window, GoopixViewController *controller, AnimationExporter *exporter);

    // An export's progress dialog keeps the window from being used, as a window-modal one
    // would, but lets the window's close through (a modal one makes Qt drop it unseen).
    static void holdWindow(QProgressDialog *progress);

    // The question on screen, or none.
    QMessageBox *question() const { return mQuestion; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool exporting() const;
    void ask();
    void cancelAndClose();
    void closeWhenDone();

    QPointer<QWidget> mWindow;
    QPointer<GoopixViewController> mController;
    QPointer<AnimationExporter> mExporter;
    QPointer<QMessageBox> mQuestion;
    bool mClosing = false;
};
