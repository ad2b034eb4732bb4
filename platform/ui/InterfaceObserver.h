// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class ActionSheet;
class AlertView;
class Image;
class ImagePickerController;
class QMessageBox;

// What the interface tells the user and what the user answers, for whoever watches a session: a
// script player prints every alert, a recorder writes every answer and picked picture down.
// The screen that opens an alert, a message box, a menu or a picker hands it its observer; the
// signals come synchronously, before the alert's, menu's or picker's delegate is told.
class InterfaceObserver : public QObject {
    Q_OBJECT
public:
    explicit InterfaceObserver(QObject *parent = nullptr) : QObject(parent) {}

    // Opens `box` window-modally and reports it as an alert; `observer` may be none.
    static void openMessageBox(QMessageBox *box, InterfaceObserver *observer);
    // The title an alert shows: its own, or the application's name when it has none.
    static QString shownTitle(const QString &title);

signals:
    // An alert or message box came on screen with this title and text.
    void alertShown(const QString &title, const QString &message);
    // The user (or a script) closed an alert with the button of this index.
    void alertDismissed(AlertView *alert, int buttonIndex);
    // A choice in a menu of choices, by button index (the cancel button too).
    void sheetChosen(ActionSheet *sheet, int buttonIndex);
    // A picker handed over a picture: the file it came from (empty for a camera shot).
    void picturePicked(ImagePickerController *picker, const QString &file, const Image &image);
};
