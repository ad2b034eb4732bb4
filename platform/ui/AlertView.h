// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class AlertViewDelegate;
class InterfaceObserver;
class QAbstractButton;
class QWidget;

// An alert: a message with a cancel button (index 0) and further buttons (1, 2, ...), shown as a
// window-modal message box over the window that holds `parent`, which is also the alert's
// QObject parent (an owner may still delete it first). When a button closes it, the delegate is
// told the button's index; the delegate may destroy the alert from that call.
class AlertView : public QObject {
    Q_OBJECT
public:
    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
              const QString &cancelButtonTitle, const QStringList &otherButtonTitles, QWidget *parent);
    ~AlertView() override;

    void show();
    // Closes the alert as if the button had been pressed; nothing when it is not on screen or
    // there is no such button.
    void dismissWithClickedButtonIndex(int buttonIndex);

    bool isVisible() const;
    QString title() const { return mTitle; }
    QString message() const { return mMessage; }
    // Button titles by index: the cancel button first.
    QStringList buttonTitles() const { return mButtonTitles; }
    int cancelButtonIndex() const { return 0; }
    AlertViewDelegate *delegate() const { return mDelegate; }
    QMessageBox *messageBox() const { return mBox; }

    // Told when this alert is shown and, before its delegate, when it is dismissed.
    void setObserver(InterfaceObserver *observer);

    // The alert shown last of those still on screen, or none (scripts answer it).
    static AlertView *topmostVisible();

signals:
    void dismissed(int buttonIndex);

private:
    void boxFinished();

    QString mTitle;
    QString mMessage;
    QStringList mButtonTitles;
    AlertViewDelegate *mDelegate;
    QPointer<InterfaceObserver> mObserver;
    QPointer<QMessageBox> mBox;
    std::vector<QAbstractButton *> mButtons;
    bool mShown = false;
    quint64 mShowOrder = 0;
};
