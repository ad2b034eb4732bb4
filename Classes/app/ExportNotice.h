// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QString>

class QTimer;

// The word after an export, at the foot of the window, without stopping anything: the file's
// name, "Show in Folder" and "Copy". It goes by itself after a while, or with its close button.
class ExportNotice : public QFrame {
    Q_OBJECT
public:
    ExportNotice(const QString &file, QWidget *window);

    QString file() const { return mFile; }
    static constexpr int kShownMs = 10000;

signals:
    void copyRequested(const QString &file);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QString mFile;
};
