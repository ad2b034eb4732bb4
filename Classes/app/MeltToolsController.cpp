// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/MeltToolsController.h"

#include "Classes/app/GoopixViewController.h"
#include "Classes/engine/tools/ToolSettings.h"
#include "Classes/view/EAGLView.h"
#include "platform/ui/PreferencesDialog.h"
#include "platform/ui/StatusBar.h"
#include "ui_GoopixViewController.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <iterator>

namespace {

// A menu entry whose keys work only while the picture has the focus.
QAction *addPictureKeys(QMenu *menu, QWidget *picture, const QString &text, const QList<QKeySequence> &keys,
                        std::function<void()> run)
{
    // The text after the tab shows in the menu's shortcut column but gives the action no shortcut
    // of its own. At least one key is needed, since the first is read unchecked.
    QAction *action = menu->addAction(text + QLatin1Char('\t') + keys.first().toString(QKeySequence::NativeText));
    QObject::connect(action, &QAction::triggered, action, [run] { run(); });
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, picture);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [run] { run(); });
    }
    return action;
}

// The step nearest a share of the design's.
int stepIndex(float share)
{
    // Only a strictly smaller distance replaces the best so far, so a tie keeps the lower step. A
    // share of 0.75 is compared as 75 and gives index 3, the step 70.
    int best = 0;
    for (int k = 0; k < static_cast<int>(std::size(MeltToolsController::kSteps)); ++k) {
        if (std::fabs(MeltToolsController::kSteps[k] - share * 100.0f) <
            std::fabs(MeltToolsController::kSteps[best] - share * 100.0f)) {
            best = k;
        }
    }
    return best;
}

float stepped(float share, int steps)
{
    // A share between steps is first put on the nearest one: 0.75 with one step up goes from index
    // 3 to 4 and gives 1.0. The clamp holds large counts at the ends, so 4.0 stays 4.0 however far
    // the wheel turns.
    const int last = static_cast<int>(std::size(MeltToolsController::kSteps)) - 1;
    const int k = std::clamp(stepIndex(share) + steps, 0, last);
    return static_cast<float>(MeltToolsController::kSteps[k]) / 100.0f;
}

} // namespace

MeltToolsController::MeltToolsController(GoopixViewController *controller, StatusBar *status, QObject *parent)
    : QObject(parent), mController(controller), mView(controller ? controller->renderView() : nullptr), mStatus(status)
{
    readPreferences();
    // Changes come back through this listener, so the setters below write the setting and call
    // ToolSettings::changed() instead of updating the window themselves.
    mListener = ToolSettings::addListener([this] { showSettings(true); });
    if (EAGLView *v = view()) {
        mWatched = v;
        connect(v, &TouchView::brushWheel, this, [this](int notches) { stepSize(notches); });
        connect(v, &TouchView::dividerMoved, this, [this](double share) {
            // Kept here so that switching the comparison off and on again finds the divider where
            // it was left.
            mDivider = share;
            showCompare();
        });
        v->installEventFilter(this);
    }
}

// The listener's lambda holds a plain pointer to this object, so it must be removed before the
// object goes.
MeltToolsController::~MeltToolsController() { ToolSettings::removeListener(mListener); }

EAGLView *MeltToolsController::view() const { return mView.data(); }

// Writes the detail without calling ToolSettings::changed(), so reading the preferences announces
// nothing.
void MeltToolsController::readPreferences() { ToolSettings::shared().detail = PreferencesDialog::storedGridDetail(); }

void MeltToolsController::addMeltItems(QMenu *melt, QWidget *picture)
{
    melt->addSeparator();
    addPictureKeys(melt, picture, tr("Sm&aller Brush"), {QKeySequence(Qt::Key_BracketLeft)}, [this] { stepSize(-1); });
    addPictureKeys(melt, picture, tr("&Larger Brush"), {QKeySequence(Qt::Key_BracketRight)}, [this] { stepSize(1); });
    // Shift with a bracket gives a brace on many layouts.
    addPictureKeys(melt, picture, tr("W&eaker Brush"),
                   {QKeySequence(Qt::SHIFT | Qt::Key_BracketLeft), QKeySequence(Qt::Key_BraceLeft)}, [this] { stepStrength(-1); });
    addPictureKeys(melt, picture, tr("St&ronger Brush"),
                   {QKeySequence(Qt::SHIFT | Qt::Key_BracketRight), QKeySequence(Qt::Key_BraceRight)}, [this] { stepStrength(1); });
    mProtect = addPictureKeys(melt, picture, tr("&Protect"), {QKeySequence(Qt::Key_P)}, [this] {
        // Both Paint and Free count as on here, so P switches either of them off.
        setProtect(ToolSettings::shared().protect == ToolSettings::Protect::Off);
    });
    mProtect->setObjectName(QStringLiteral("protectItem"));
    mProtect->setCheckable(true);
    // The shortcut toggles it; the item's own click is the triggered signal, already toggled.
    disconnect(mProtect, &QAction::triggered, nullptr, nullptr);
    // Must follow the disconnect, which would otherwise remove this connection as well. The P
    // shortcut is untouched by it, as its connection starts at the QShortcut.
    connect(mProtect, &QAction::triggered, this, [this](bool on) { setProtect(on); });
}

void MeltToolsController::addViewItems(QMenu *viewMenu, QWidget *picture)
{
    viewMenu->addSeparator();
    QMenu *mirror = viewMenu->addMenu(tr("&Mirror"));
    mMirror = new QActionGroup(mirror);
    mMirror->setExclusive(true);
    const std::pair<QString, MirrorMode> modes[] = {
        {tr("&Off"), MirrorMode::Off}, {tr("&Left and Right"), MirrorMode::LeftRight}, {tr("&Four Ways"), MirrorMode::FourWay}};
    for (const auto &[name, mode] : modes) {
        QAction *item = mirror->addAction(name);
        item->setCheckable(true);
        // showSettings reads this number back to find the item to check.
        item->setData(static_cast<int>(mode));
        item->setObjectName(QStringLiteral("mirrorItem%1").arg(static_cast<int>(mode)));
        mMirror->addAction(item);
        // The mode is copied into the lambda because the array it comes from ends with this
        // function.
        connect(item, &QAction::triggered, this, [mode = mode] {
            ToolSettings::shared().mirror = mode;
            ToolSettings::changed();
        });
    }
    mCompare = viewMenu->addAction(tr("&Compare with the Original"));
    mCompare->setObjectName(QStringLiteral("compareItem"));
    mCompare->setCheckable(true);
    // Uses toggled, not triggered, so that a setChecked from setCompare also reaches the view.
    connect(mCompare, &QAction::toggled, this, [this](bool on) { setCompare(on); });
    QAction *original = viewMenu->addAction(tr("Hold to Show the &Original") + QLatin1Char('\t') +
                                            QKeySequence(Qt::Key_Backslash).toString(QKeySequence::NativeText));
    original->setEnabled(false); // a key to hold, not an item to choose
    Q_UNUSED(picture);
    // Brings the new check marks in line with the settings, without a message in the status strip.
    showSettings(false);
}

void MeltToolsController::addOriginalButton(QToolBar *bar)
{
    // Held, the picture as it was.
    mOriginalButton = new QToolButton(bar);
    mOriginalButton->setObjectName(QStringLiteral("originalButton"));
    mOriginalButton->setText(QStringLiteral("◐"));
    mOriginalButton->setToolTip(tr("Hold to see the picture as it was (\\)"));
    mOriginalButton->setAccessibleName(tr("Original"));
    mOriginalButton->setAutoRaise(true);
    // Pressed and released mark both ends of the hold; clicked would come only after it.
    connect(mOriginalButton, &QToolButton::pressed, this, [this] { showOriginal(true); });
    connect(mOriginalButton, &QToolButton::released, this, [this] { showOriginal(false); });
    bar->addWidget(mOriginalButton);
}

void MeltToolsController::stepSize(int steps)
{
    BrushSettings &brush = ToolSettings::shared().brush;
    brush.size = BrushSettings::clamp(stepped(brush.size, steps));
    // Announced before the flash, as showSettings is what gives the view the new reach scale.
    ToolSettings::changed();
    if (EAGLView *v = view()) {
        v->flashReach();
    }
}

void MeltToolsController::stepStrength(int steps)
{
    BrushSettings &brush = ToolSettings::shared().brush;
    brush.strength = BrushSettings::clamp(stepped(brush.strength, steps));
    ToolSettings::changed();
}

void MeltToolsController::setProtect(bool on)
{
    ToolSettings::shared().protect = on ? ToolSettings::Protect::Paint : ToolSettings::Protect::Off;
    ToolSettings::changed();
}

void MeltToolsController::setFreeing(bool freeing)
{
    ToolSettings &settings = ToolSettings::shared();
    // Shift only switches between Paint and Free; it never turns protection on.
    if (settings.protect == ToolSettings::Protect::Off) {
        return;
    }
    const auto wanted = freeing ? ToolSettings::Protect::Free : ToolSettings::Protect::Paint;
    // A held Shift repeats its key press, and losing the focus calls this too; without the check
    // each would announce the settings again.
    if (settings.protect != wanted) {
        settings.protect = wanted;
        ToolSettings::changed();
    }
}

void MeltToolsController::setCompare(bool on)
{
    // With the item unchecked, setCompare(true) checks it, toggled calls this again, and that
    // second call finds them equal and shows the comparison once.
    if (mCompare && mCompare->isChecked() != on) {
        mCompare->setChecked(on); // comes back here through toggled
        return;
    }
    showCompare();
}

void MeltToolsController::showOriginal(bool held)
{
    // The backslash key and the toolbar button share this flag, and repeated calls with the same
    // state do nothing.
    if (held != mOriginalHeld) {
        mOriginalHeld = held;
        showCompare();
    }
}

void MeltToolsController::showCompare()
{
    EAGLView *v = view();
    if (!v) {
        return;
    }
    const bool divided = mCompare && mCompare->isChecked();
    // Holding wins over the divided view, whose item stays checked, so letting go returns to it.
    const EAGLView::Compare mode =
        mOriginalHeld ? EAGLView::Compare::Original : divided ? EAGLView::Compare::Divided : EAGLView::Compare::Off;
    v->setCompare(mode, mDivider);
    // The divider line is taken away while the original fills the whole picture; mDivider keeps
    // its place.
    v->guides().setDivider(divided && !mOriginalHeld ? std::optional<double>(mDivider) : std::nullopt);
    v->guidesChanged();
}

void MeltToolsController::showSettings(bool announce)
{
    const ToolSettings &settings = ToolSettings::shared();
    if (EAGLView *v = view()) {
        v->setReachScale(settings.brush.size);
        v->setProtectTint(settings.protect != ToolSettings::Protect::Off);
        // Off gives false and false, LeftRight true and false, FourWay true and true.
        v->guides().setLines(settings.mirror != MirrorMode::Off, settings.mirror == MirrorMode::FourWay);
        v->guidesChanged();
    }
    if (mProtect) {
        // setChecked sends toggled but not triggered, so updating the mark does not call
        // setProtect again. The mirror items below rely on the same.
        mProtect->setChecked(settings.protect != ToolSettings::Protect::Off);
    }
    if (mMirror) {
        for (QAction *item : mMirror->actions()) {
            item->setChecked(item->data().toInt() == static_cast<int>(settings.mirror));
        }
    }
    if (mStatus && announce) {
        QString text = tr("Brush: size %1 %, strength %2 %")
                           .arg(std::lround(settings.brush.size * 100.0f))
                           .arg(std::lround(settings.brush.strength * 100.0f));
        if (settings.protect == ToolSettings::Protect::Paint) {
            text += tr(" · painting protection (Shift frees)");
        } else if (settings.protect == ToolSettings::Protect::Free) {
            text += tr(" · freeing protected areas");
        }
        mStatus->showMessage(text);
    }
}

bool MeltToolsController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mWatched && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool press = event->type() == QEvent::KeyPress;
        // Auto-repeat is left out so that a held key counts as one press and one release, without
        // flicker between the two pictures.
        if (key->key() == Qt::Key_Backslash && !key->isAutoRepeat()) {
            showOriginal(press);
            return true;
        }
        // Shift is only noted and then passed on, unlike the backslash, so shortcuts and the view
        // can still use it.
        if (key->key() == Qt::Key_Shift) {
            setFreeing(press);
        }
    } else if (watched == mWatched && event->type() == QEvent::FocusOut) {
        // Once the focus is gone the key's release goes elsewhere, so both holds are ended here;
        // otherwise the original or the freeing would stay on.
        showOriginal(false);
        setFreeing(false);
    }
    return QObject::eventFilter(watched, event);
}
