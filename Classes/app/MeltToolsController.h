// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class EAGLView;
class GoopixViewController;
class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;
class StatusBar;

// The user's tool settings in the window: the brush's size and strength ([ and ], Shift with
// them, Ctrl with the wheel), the protect brush (P; Shift frees), mirroring and the comparison
// with the picture as it was (View menu; \ held, or the toolbar's button held). It shows them in
// the status strip, the reach ring and the guides over the picture; the settings themselves are
// the engine's ToolSettings, which scripts change too.
class MeltToolsController : public QObject {
    Q_OBJECT
public:
    MeltToolsController(GoopixViewController *controller, StatusBar *status, QObject *parent);
    ~MeltToolsController() override;

    void addMeltItems(QMenu *melt, QWidget *picture);
    void addViewItems(QMenu *view, QWidget *picture);
    // The held button for the original, where the bottom bar has room for it (the desktop
    // window; the phone's bar is full).
    void addOriginalButton(QToolBar *bar);
    // The grid detail for new pictures, from the preferences.
    void readPreferences();

    // The brush's steps, in per cent of the design's: 25 to 400, four steps each way.
    static constexpr int kSteps[] = {25, 35, 50, 70, 100, 140, 200, 280, 400};
    void stepSize(int steps);
    void stepStrength(int steps);
    void setProtect(bool on);
    void setFreeing(bool freeing);
    void setCompare(bool on);
    void showOriginal(bool held);
    bool isShowingOriginal() const { return mOriginalHeld; }

    QAction *protectItem() const { return mProtect; }
    QAction *compareItem() const { return mCompare; }
    QToolButton *originalButton() const { return mOriginalButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the settings; `announce` also says them in the status strip.
    void showSettings(bool announce);
    void showCompare();
    EAGLView *view() const;

    GoopixViewController *mController;
    // Kept apart from the controller: the view's last events come while the controller is
    // already half destroyed, and nothing may be asked of it then. The filter compares plain
    // addresses, as the view may be half destroyed too.
    QPointer<EAGLView> mView;
    const QObject *mWatched = nullptr;
    StatusBar *mStatus;
    QAction *mProtect = nullptr;
    QAction *mCompare = nullptr;
    QActionGroup *mMirror = nullptr;
    QToolButton *mOriginalButton = nullptr;
    bool mOriginalHeld = false;
    double mDivider = 0.5;
    int mListener = 0;
};
