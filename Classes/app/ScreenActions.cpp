// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/ScreenActions.h"

#include "Classes/app/GoopixViewController.h"
#include "Classes/engine/Goopix.h"
#include "platform/ui/NavigationBar.h"
#include "ui_GoopixViewController.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// The menus' texts keep the translations (and the context) they have always had.
QString menuText(const char *text)
{
    // The literals are marked with QT_TRANSLATE_NOOP where they are passed in, so that they can be
    // extracted; the lookup happens here, once, and the rows keep the text in the language of that
    // moment.
    return QCoreApplication::translate("GoopixAppDelegate", text);
}

void changeWobbleSpeed(GoopixViewController *screen, float delta)
{
    // Without a picture or a running wobble the speed stays as it is, and the caller is not told.
    const auto &melter = screen->melter();
    if (!melter || !melter->animationMode()) {
        return;
    }
    // The speed stays within 0.1 to 1.0: a step up from 0.95 ends at 1.0, and a step down from 0.1
    // changes nothing.
    melter->setAnimationSpeed(std::clamp(melter->animationSpeed() + delta, 0.1f, 1.0f));
}

// A toolbar's action: its object name, its text (translated as the screen's), its image, and
// the screen's slot that a press calls.
QAction *toolbarAction(GoopixViewController *screen, const char *name, const char *text, const char *image,
                       void (GoopixViewController::*press)())
{
    // The screen is the parent and so owns the action; the rows hold bare pointers to it.
    auto *action = new QAction(screen);
    action->setObjectName(QLatin1String(name));
    action->setText(QCoreApplication::translate("GoopixViewController", text));
    // Only the image's name is stored here; no icon is loaded.
    action->setProperty("resourceName", QString::fromLatin1(image));
    QObject::connect(action, &QAction::triggered, screen, press);
    return action;
}

// The toolbar's rows from left to right; an empty id is the gap between the sources and the
// melt's commands.
constexpr const char *kToolbar[] = {"photo", "roll", "library", "", "undo", "animation", "save"};

// A plain letter or sign acts on the picture only; a key with Ctrl or a function key acts anywhere.
bool isPictureKey(const QKeySequence &key)
{
    // Rows without a key, such as save and return, stop here, before the first key of an empty
    // sequence is read.
    if (key.isEmpty()) {
        return false;
    }
    const int code = key[0].key();
    // Only the first key press of the sequence counts. U and Plus give true; Ctrl+R fails on its
    // modifier and F1 on the range.
    return key[0].keyboardModifiers() == Qt::NoModifier && !(code >= Qt::Key_F1 && code <= Qt::Key_F35);
}

} // namespace

ScreenActions &ScreenActions::of(GoopixViewController *screen)
{
    // The constructor makes the table a direct child of the screen, so every later call finds it
    // here and the screen deletes it. Giving it another parent would build a new table, with new
    // actions, on each call.
    if (auto *existing = screen->findChild<ScreenActions *>(QString(), Qt::FindDirectChildrenOnly)) {
        return *existing;
    }
    return *new ScreenActions(screen);
}

ScreenActions::ScreenActions(GoopixViewController *screen) : QObject(screen)
{
    // The rows below capture pointers to these widgets, so the interface must be set up before the
    // table is first asked for.
    Ui::GoopixViewController &ui = screen->ui();
    // A toolbar action: the menus show it, a script taps it only while it is enabled.
    const auto toolbar = [](const char *id, QAction *action, QKeySequence key, QString text = {}) {
        ScreenAction row;
        row.id = QString::fromLatin1(id);
        // Without a text of its own the row takes the toolbar's, as the camera roll does; undo
        // passes one because its menu text differs.
        row.text = text.isEmpty() ? action->text() : text;
        row.key = key;
        row.onPicture = isPictureKey(key);
        row.action = action;
        row.control = action;
        // Going through the action makes a script's tap or a menu's choice run the same slot as a
        // press on the toolbar.
        row.handler = [action] { action->trigger(); };
        // The id is captured as a bare pointer, which holds because the callers pass string
        // literals.
        row.refusal = [action, id] {
            return action->isEnabled() ? QString()
                                       : QCoreApplication::translate("ScriptPlayer", "“%1” is not available here").arg(QLatin1String(id));
        };
        return row;
    };
    // A command of its own: a knob's click, a page's back button or a menu's entry.
    const auto command = [](const char *id, QString text, QKeySequence key, std::function<void()> handler,
                            QObject *control = nullptr) {
        ScreenAction row;
        row.control = control;
        row.id = QString::fromLatin1(id);
        row.text = std::move(text);
        row.key = key;
        row.onPicture = isPictureKey(key);
        row.handler = std::move(handler);
        // These commands are never refused. A handler with nothing to do, such as a speed change
        // while no wobble runs, returns quietly and still counts as done.
        row.refusal = [] { return QString(); };
        return row;
    };
    // Ctrl+O and Ctrl+S are the desktop's Open and Save (of a picture or melt file); the phone's
    // sources have keys of their own.
    using Screen = GoopixViewController;
    // The order of the rows is not the toolbar's order; kToolbar sets that by id.
    mRows.push_back(toolbar("library",
                            toolbarAction(screen, "libButton", QT_TRANSLATE_NOOP("GoopixViewController", "Pho&to library"),
                                          "library_button.png", &Screen::libraryButtonPressed),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)));
    mRows.push_back(toolbar("roll",
                            toolbarAction(screen, "rollButton", QT_TRANSLATE_NOOP("GoopixViewController", "Camera ro&ll"),
                                          "roll_button.png", &Screen::rollButtonPressed),
                            QKeySequence(Qt::CTRL | Qt::Key_R)));
    mRows.push_back(toolbar("photo",
                            toolbarAction(screen, "photoButton", QT_TRANSLATE_NOOP("GoopixViewController", "&Camera"),
                                          "photo_button.png", &Screen::photoButtonPressed),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)));
    // pushedUndo is overloaded, and qOverload<>() picks the one without parameters, which a plain
    // member pointer could not decide.
    mRows.push_back(toolbar("undo",
                            toolbarAction(screen, "undoButton", QT_TRANSLATE_NOOP("GoopixViewController", "Undo brush"),
                                          "undo_a.png", qOverload<>(&Screen::pushedUndo)),
                            QKeySequence(Qt::Key_U), menuText(QT_TRANSLATE_NOOP("GoopixAppDelegate", "&Undo Brush"))));
    mRows.push_back(toolbar("animation",
                            toolbarAction(screen, "animationButton", QT_TRANSLATE_NOOP("GoopixViewController", "Wobble"),
                                          "animation_button.png", &Screen::animationButtonPressed),
                            QKeySequence(Qt::Key_A), menuText(QT_TRANSLATE_NOOP("GoopixAppDelegate", "&Wobble"))));
    mRows.push_back(command("faster", menuText(QT_TRANSLATE_NOOP("GoopixAppDelegate", "Wobble &Faster")),
                            QKeySequence(Qt::Key_Plus), [screen] { changeWobbleSpeed(screen, 0.1f); }));
    mRows.push_back(command("slower", menuText(QT_TRANSLATE_NOOP("GoopixAppDelegate", "Wobble &Slower")),
                            QKeySequence(Qt::Key_Minus), [screen] { changeWobbleSpeed(screen, -0.1f); }));
    // The handler clicks the real button instead of calling the screen, so whatever is connected
    // to the button runs as it does for a tap.
    mRows.push_back(command(
        "wave", menuText(QT_TRANSLATE_NOOP("GoopixAppDelegate", "Wa&ve Mode")), QKeySequence(Qt::Key_W),
        [button = ui.accelerometerButton] { button->click(); }, ui.accelerometerButton));
    mRows.push_back(command("bars", menuText(QT_TRANSLATE_NOOP("GoopixAppDelegate", "Hide or Show &Bars")),
                            QKeySequence(Qt::Key_B), [screen] { screen->hideBars(!screen->areBarsHidden()); }));
    mRows.push_back(command(
        "turn", menuText(QT_TRANSLATE_NOOP("GoopixAppDelegate", "L&ock Rotation")), QKeySequence(Qt::Key_L),
        [button = ui.rotationProtectorButton] { button->click(); }, ui.rotationProtectorButton));
    // Built outside push_back because its text has to be emptied first; the toolbar's action keeps
    // its own text.
    ScreenAction save = toolbar("save",
                                toolbarAction(screen, "saveButton", QT_TRANSLATE_NOOP("GoopixViewController", "Save"),
                                              "save_button.png", &Screen::pushedSave),
                                {});
    save.text.clear(); // the menus offer the album and the service on their own
    mRows.push_back(std::move(save));
    mRows.push_back(command(
        "help", menuText(QT_TRANSLATE_NOOP("GoopixAppDelegate", "Goopix &Help")),
        QKeySequence(QKeySequence::HelpContents), [button = ui.helpButton] { button->click(); }, ui.helpButton));
    ScreenAction back = command(
        "return", {}, {}, [bar = ui.upBar] { bar->pressBack(); }, ui.upBar->backButton());
    // Replaces the refusal that is always empty. A depth of 1 is refused and a depth of 2 can go
    // back.
    back.refusal = [bar = ui.upBar] {
        return bar->depth() < 2 ? QCoreApplication::translate("ScriptPlayer", "there is no page to return from") : QString();
    };
    mRows.push_back(std::move(back));
}

const ScreenAction *ScreenActions::find(const QString &id) const
{
    // If two rows shared an id, the earlier would win. The pointer returned leads into mRows,
    // which is filled only in the constructor, so it stays valid as long as the table does; adding
    // rows later could move them and break it.
    const auto it = std::find_if(mRows.begin(), mRows.end(), [&id](const ScreenAction &row) { return row.id == id; });
    return it == mRows.end() ? nullptr : &*it;
}

QAction *ScreenActions::action(const char *id) const
{
    const ScreenAction *row = find(QLatin1String(id));
    // Also null for a row that exists but has no toolbar action, such as wave.
    return row ? row->action : nullptr;
}

void ScreenActions::fillToolbar(QToolBar *bar) const
{
    for (const char *id : kToolbar) {
        // The empty id has to be tested before the lookup, which would find no row for it and
        // leave the gap out.
        if (*id == '\0') {
            bar->addSeparator();
        } else if (QAction *toolbarAction = action(id)) {
            bar->addAction(toolbarAction);
        }
    }
}

bool ScreenActions::trigger(const QString &id, QString *error) const
{
    const ScreenAction *row = find(id);
    // An unknown id and a refused command meet in one text: empty means go ahead, anything else is
    // the reason given to the caller.
    QString why = row ? row->refusal() : QCoreApplication::translate("ScriptPlayer", "unknown control “%1”").arg(id);
    if (!why.isEmpty()) {
        if (error) {
            *error = why;
        }
        return false;
    }
    // The handler runs before this returns; true says that it was called, not that it changed
    // anything.
    row->handler();
    return true;
}
