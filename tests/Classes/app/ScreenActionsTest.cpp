// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's one table of commands: the menus show each row with its key, a picture key works
// only on the picture, and scripts tap the rows by their names.
#include "WindowFixture.h"

#include "Classes/app/ScreenActions.h"

#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace {

// Checks the command table against a launched window, so the same rows are seen as menu entries,
// as keys and as names for scripts. SetUp launches only once the base fixture is ready, because
// the tests read the controller, the picture and the menu bar. One test walks the rows and looks
// each titled one up in the menus with entry(); the other triggers rows by name and reads the
// effect back from the controller.
class ScreenActionsTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        launch();
    }
    // The menu entry whose text (before any key shown after a tab) is `text`.
    QAction *entry(const QList<QAction *> &actions, const QString &text) const
    {
        // Submenus are searched depth first and a submenu's own title is never compared, so only
        // leaf entries can match. Cutting at the tab lets an entry reading "Name, tab, key" match
        // the plain row text "Name".
        for (QAction *action : actions) {
            if (QMenu *menu = action->menu()) {
                if (QAction *found = entry(menu->actions(), text)) {
                    return found;
                }
            } else if (action->text().section(u'\t', 0, 0) == text) {
                return action;
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(ScreenActionsTest, TheMenusShowEveryRowWithItsKey)
{
    const QList<QShortcut *> pictureKeys = picture()->findChildren<QShortcut *>();
    int shown = 0;
    for (const ScreenAction &row : ScreenActions::of(controller()).rows()) {
        SCOPED_TRACE(row.id.toStdString());
        if (row.text.isEmpty()) {
            continue;
        }
        QAction *item = entry(window()->menuBar()->actions(), row.text);
        ASSERT_NE(item, nullptr) << "in the menus";
        ++shown;
        if (row.action && !row.onPicture) {
            EXPECT_EQ(item, row.action) << "the toolbar's own action";
        }
        if (row.onPicture) {
            // A shortcut on the menu item would fire wherever the focus is in the window. The key
            // is therefore only written after the tab, and a QShortcut on the picture does the
            // work while the picture or a child of it has the focus.
            EXPECT_TRUE(item->shortcut().isEmpty()) << "no window-wide key";
            EXPECT_EQ(item->text().section(u'\t', 1), row.key.toString(QKeySequence::NativeText));
            const bool onPicture = std::any_of(pictureKeys.begin(), pictureKeys.end(), [&](QShortcut *s) {
                return s->key() == row.key && s->context() == Qt::WidgetWithChildrenShortcut;
            });
            EXPECT_TRUE(onPicture) << "the key works on the picture";
        } else {
            EXPECT_EQ(item->shortcut(), row.key);
        }
    }
    // Rows without text are skipped, so a nearly empty table would pass the loop; this floor makes
    // that fail.
    EXPECT_GE(shown, 11);
}

TEST_F(ScreenActionsTest, ScriptsTapTheRowsByName)
{
    const ScreenActions &actions = ScreenActions::of(controller());
    EXPECT_EQ(&ScreenActions::of(controller()), &actions) << "one table for the screen";
    QString error;
    EXPECT_FALSE(actions.trigger(QStringLiteral("knob"), &error));
    EXPECT_EQ(error, QStringLiteral("unknown control “knob”"));
    EXPECT_FALSE(actions.trigger(QStringLiteral("return"), &error));
    EXPECT_EQ(error, QStringLiteral("there is no page to return from"));

    // The brush must start off, since the two taps below are read as off to on to off.
    ASSERT_FALSE(controller()->melter()->undo());
    EXPECT_TRUE(actions.trigger(QStringLiteral("undo"), &error));
    EXPECT_TRUE(controller()->melter()->undo()) << "the undo brush is on";
    EXPECT_TRUE(actions.trigger(QStringLiteral("undo"), &error));
    EXPECT_FALSE(controller()->melter()->undo());

    const bool hidden = controller()->areBarsHidden();
    EXPECT_TRUE(actions.trigger(QStringLiteral("bars"), &error));
    EXPECT_NE(controller()->areBarsHidden(), hidden);

    // A disabled action must refuse the script too, with a message different from the one for an
    // unknown name.
    ScreenActions::of(controller()).action("undo")->setEnabled(false);
    EXPECT_FALSE(actions.trigger(QStringLiteral("undo"), &error));
    EXPECT_EQ(error, QStringLiteral("“undo” is not available here"));
    ScreenActions::of(controller()).action("undo")->setEnabled(true);
}
