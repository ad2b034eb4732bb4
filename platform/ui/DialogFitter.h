// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps every dialog of the application within the width of its main window, which is narrow
// (a phone's screen): a dialog that comes up wider is narrowed, its texts wrapped, and it is
// centred over the window again. Message boxes size themselves after half the screen, so they
// are fitted after they have done that.
class DialogFitter : public QObject {
    Q_OBJECT
public:
    explicit DialogFitter(QWidget *mainWindow, QObject *parent = nullptr);
    ~DialogFitter() override;

    // Narrows one dialog now; true when it had to.
    bool fit(QWidget *dialog) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> mMainWindow;
};
