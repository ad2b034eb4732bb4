// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// A ring drawn around whatever has the keyboard focus, in every window of the application,
// once the focus has moved by the keyboard (Tab, Shift+Tab, an access key); a click hides it.
// The controls' own focus frames are faint or missing in the flat toolbar and on the knobs
// and the picture, so one ring serves them all, at the same thickness in points at any scale.
class FocusRing : public QObject {
    Q_OBJECT
public:
    explicit FocusRing(QObject *parent = nullptr);
    ~FocusRing() override;

    static constexpr int kWidth = 3;  // points
    static constexpr int kMargin = 1; // points between the control and the ring

    // The widget the ring is around now; none while it is hidden.
    QWidget *target() const;
    // The ring itself (a child of the target's window), for tests and screenshots.
    QWidget *ring() const { return mRing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *widget);
    void place();
    void hide();

    QPointer<QWidget> mTarget;
    QPointer<QWidget> mRing;
    bool mByKeyboard = false;
};
