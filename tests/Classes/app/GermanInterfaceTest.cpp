// SPDX-License-Identifier: GPL-3.0-or-later
// The whole interface in German: the main screen, its menus and every dialog are walked once in
// English and once in German; a visible text that stays the same is English left untranslated.
#include "Classes/app/ExportAnimationDialog.h"
#include "Classes/app/GoopixAppDelegate.h"
#include "Classes/app/GoopixViewController.h"
#include "Classes/app/ScreenActions.h"
#include "Classes/view/EAGLView.h"
#include "TemporaryDocuments.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/PluginLoader.h"
#include "platform/foundation/QtRunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AppTranslations.h"
#include "platform/ui/CameraPlugin.h"
#include "platform/ui/CameraRollDialog.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/MoveAndScaleDialog.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PreferencesDialog.h"
#include "ui_GoopixViewController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using Texts = std::map<QString, QString>;

// Words that are the same in both languages, and names.
const QStringList kSameInGerman = {QStringLiteral("Goopix"), QStringLiteral("Goopix*"), QStringLiteral("Flickr"), QStringLiteral("OK"),
                                   QStringLiteral("Name"), QStringLiteral("Ok"),
                                   QStringLiteral("GIF"), QStringLiteral("Format:")};

// Reduces a text to what the user reads, so that both runs compare like with like. Rich text is
// turned into plain text first, because its entities contain ampersands of their own. Then each
// ampersand not followed by another is removed: "&File" becomes "File" and "Save && Close" becomes
// "Save & Close". Last, runs of white space shrink to one space.
QString plain(QString text)
{
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.simplified();
}

// A path of class names and sibling positions names a widget the same way in both runs.
QString pathOf(const QObject *object)
{
    // Built from the object up to its root, each part put in front of the last. A QLabel named
    // "title" that is its parent's child number 3 gives "QLabel#title3"; without a name it gives
    // "QLabel#3". The position counts every child object, not just widgets, so a key matches
    // between runs only if both build the same tree.
    QStringList parts;
    for (const QObject *o = object; o; o = o->parent()) {
        const QObject *parent = o->parent();
        const int index = parent ? int(parent->children().indexOf(const_cast<QObject *>(o))) : 0;
        parts.prepend(QStringLiteral("%1#%2%3").arg(QLatin1String(o->metaObject()->className()), o->objectName()).arg(index));
    }
    return parts.join(u'/');
}

// Stores the cleaned text under its key. Empty texts are dropped, so a button with only an icon
// leaves no entry, and a second text under the same key replaces the first.
void note(Texts &texts, const QString &key, const QString &text)
{
    const QString clean = plain(text);
    if (!clean.isEmpty()) {
        texts[key] = clean;
    }
}

void collectActions(Texts &texts, const QString &where, const QList<QAction *> &actions)
{
    for (int k = 0; k < actions.size(); ++k) {
        QAction *action = actions[k];
        // Skipped actions still use up their number k, so the keys of the others don't shift when
        // one is hidden.
        if (!action->isVisible() || action->isSeparator()) {
            continue;
        }
        const QString key = where + QStringLiteral("/action%1").arg(k);
        // Only the part before a tab is the command's name; a shortcut written after it, as in
        // "Save\tCtrl+S", is left out.
        note(texts, key, action->text().section(u'\t', 0, 0));
        // Qt derives a tooltip from the action's text when none is set, and one that equals the
        // cleaned text would only repeat the entry above.
        if (action->toolTip() != plain(action->text())) {
            note(texts, key + QStringLiteral(":tip"), action->toolTip());
        }
        // Submenus are read through their actions, so they need not be open; their keys extend
        // this action's key.
        if (QMenu *menu = action->menu()) {
            collectActions(texts, key, menu->actions());
        }
    }
}

// Every text a user can see on this window: titles, labels, buttons, tooltips, menus, headers.
void collect(Texts &texts, QWidget *window)
{
    note(texts, pathOf(window) + QStringLiteral(":title"), window->windowTitle());
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // findChildren() leaves out the object it is called on, so the window is added by hand.
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        // A widget on a hidden page or in a closed menu is not visible and is skipped. Closed
        // menus still get read, through the actions of the menu bar.
        if (!w->isVisible()) {
            continue;
        }
        const QString key = pathOf(w);
        note(texts, key + QStringLiteral(":tip"), w->toolTip());
        // The first matching type decides which text is taken; the tooltip was noted before this
        // for every type.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            note(texts, key, label->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            note(texts, key, button->text());
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            note(texts, key, group->title());
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            note(texts, key + QStringLiteral(":placeholder"), edit->placeholderText());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            for (int k = 0; k < combo->count(); ++k) {
                if (!combo->itemText(k).contains(u'/')) { // folders are names, not texts
                    note(texts, key + QStringLiteral(":item%1").arg(k), combo->itemText(k));
                }
            }
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            // A header without a model has no section texts to ask for, so the loop ends before it
            // starts.
            for (int k = 0; header->model() && k < header->count(); ++k) {
                if (!header->isSectionHidden(k)) {
                    note(texts, key + QStringLiteral(":section%1").arg(k),
                         header->model()->headerData(k, header->orientation()).toString());
                }
            }
        } else if (auto *bar = qobject_cast<NavigationBar *>(w)) {
            note(texts, key + QStringLiteral(":navigation"), bar->title());
        }
        // Menus and menu bars carry their texts in actions instead of a text property, so they are
        // handled apart from the chain above.
        if (auto *menuBar = qobject_cast<QMenuBar *>(w)) {
            collectActions(texts, key, menuBar->actions());
        } else if (auto *menu = qobject_cast<QMenu *>(w)) {
            note(texts, key + QStringLiteral(":menu"), menu->title());
            collectActions(texts, key, menu->actions());
        }
    }
}

// Runs the whole program in a chosen language. A test calls useLanguage() first and then launch()
// or walk(), because the window takes its texts while it is built. walk() opens one dialog after
// another and gathers their texts through dialog() into `run`, under keys that are the same in
// every language.
class GermanInterfaceTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The program goes first, while the translation, settings file and run loop it was started
        // with are still in place. After that the process-wide state is put back for the tests
        // that follow.
        delegate.reset();
        AppTranslations::remove();
        qunsetenv("GOOPIX_LANGUAGE");
        LocalizedStrings::reload();
        UserDefaults::setFile(QString());
        RunLoop::setMain(std::make_shared<QtRunLoop>());
    }

    // Sets the environment variable before the strings are reloaded, then installs the
    // translation. It changes nothing in a window that already exists as far as these tests rely
    // on it: they launch anew after each call.
    void useLanguage(const char *language)
    {
        qputenv("GOOPIX_LANGUAGE", language);
        LocalizedStrings::reload();
        ASSERT_TRUE(AppTranslations::install(QString::fromLatin1(language)));
    }

    // Records one open dialog's texts under `name`, and how much wider than the window it is.
    void dialog(const QString &name, QWidget *shown)
    {
        // Callers pass the result of a search, which is null when nothing opened. The assertion
        // then leaves only this helper, so the walk goes on to the next dialog.
        ASSERT_TRUE(shown) << name.toStdString();
        QCoreApplication::processEvents();
        ASSERT_TRUE(shown->isVisible()) << name.toStdString();
        Texts own;
        collect(own, shown);
        for (const auto &[key, text] : own) {
            // The prefix keeps dialogs of the same class apart: the about box and the error boxes
            // are all QMessageBox and could otherwise share keys.
            run[name + u'|' + key] = text;
        }
        // Both widths include the window frame. A dialog 520 pixels wide over a window of 480 is
        // listed as 40 px wider; an equal or smaller one is not listed.
        const int excess = shown->frameGeometry().width() - delegate->window()->frameGeometry().width();
        if (excess > 0) {
            tooWide << QStringLiteral("%1 (%2 px wider)").arg(name).arg(excess);
        }
    }
    // Finds the first visible widget of type T among all top-level windows and their descendants.
    // An empty name matches any object; with a name, only that one counts. The top-level window is
    // tested separately because findChildren() does not return it. Gives null when nothing fits.
    template <typename T>
    T *visible(const QString &objectName = QString()) const
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            QList<T *> found = top->findChildren<T *>(objectName);
            if (auto *self = qobject_cast<T *>(top); self && (objectName.isEmpty() || top->objectName() == objectName)) {
                found.prepend(self);
            }
            for (T *candidate : found) {
                if (candidate->isVisible()) {
                    return candidate;
                }
            }
        }
        return nullptr;
    }
    void close(QWidget *w)
    {
        // A dialog is rejected, so it ends as if cancelled; other widgets are just closed. A null
        // pointer fails both tests and does nothing, which lets callers pass a search result
        // directly.
        if (auto *d = qobject_cast<QDialog *>(w)) {
            d->reject();
        } else if (w) {
            w->close();
        }
        QCoreApplication::processEvents();
    }

    // The program as it starts with a fresh Documents folder, in the language chosen last.
    void launch()
    {
        // The old program must end before its documents folder is replaced, since assigning the
        // new folder destroys the old one. The settings file moves into the new folder before the
        // delegate is made, so nothing stored by an earlier launch carries over.
        delegate.reset();
        documents = std::make_unique<TemporaryDocuments>();
        UserDefaults::setFile(documents->path() + QStringLiteral("/settings.ini"));
        RunLoop::setMain(std::make_shared<ManualRunLoop>(500.0));
        delegate = std::make_unique<GoopixAppDelegate>();
        delegate->applicationDidFinishLaunching(qApp);
    }
    // Picks the German page for exactly "de" and the English one for anything else. An unreadable
    // resource gives an empty string, which the callers assert against.
    static QString helpPage(const char *language)
    {
        QFile file(QString::fromLatin1(std::strcmp(language, "de") == 0 ? ":/pages/HelpScreen_de.html"
                                                                        : ":/pages/HelpScreen.html"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The main screen with a step in the history, then each dialog in turn.
    Texts walk()
    {
        // The map is a member and still holds the texts of the previous language when a test walks
        // twice.
        run.clear();
        launch();
        // collect() skips whatever is not visible, so the window has to be on the screen before it
        // is read.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(delegate->window()));
        GoopixViewController *c = delegate->viewController();
        EAGLView *view = c->renderView();
        // One finger drags from (160, 230) to (190, 250). This puts a step into the history, so
        // that the undo command names it and the undo question further down has something to ask
        // about.
        view->sendTouchesBegan({Touch{1, 160, 230, 160, 230}});
        view->sendTouchesMoved({Touch{1, 190, 250, 160, 230}});
        view->sendTouchesEnded({Touch{1, 190, 250, 190, 250}});
        QCoreApplication::processEvents();
        collect(run, delegate->window());
        QMainWindow *window = delegate->window();

        auto *preferences = new PreferencesDialog(window);
        // The dialog deletes itself once closed, so the pointer must not be used after close().
        // The same holds for the other dialogs made with new here.
        preferences->setAttribute(Qt::WA_DeleteOnClose);
        preferences->open();
        dialog(QStringLiteral("preferences"), preferences);
        close(preferences);

        auto *animation = new ExportAnimationDialog(2.0, QSize(4000, 3000), window);
        animation->setAttribute(Qt::WA_DeleteOnClose);
        animation->open();
        dialog(QStringLiteral("export animation"), animation);
        close(animation);

        for (QAction *menu : window->menuBar()->actions()) {
            const QList<QAction *> items = menu->menu()->actions();
            // Only the last item of the last menu is triggered, and only if it carries the
            // program's name. Position and name find the about box without relying on a translated
            // word.
            if (!items.isEmpty() && items.back()->text().contains(QStringLiteral("Goopix")) && menu == window->menuBar()->actions().back()) {
                items.back()->trigger(); // About
            }
        }
        // Dialogs the program opens itself are found by object name, since their titles differ
        // between the languages.
        dialog(QStringLiteral("about"), visible<QMessageBox>(QStringLiteral("aboutBox")));
        close(visible<QMessageBox>(QStringLiteral("aboutBox")));

        delegate->showOpenDialog();
        dialog(QStringLiteral("open"), visible<QFileDialog>(QStringLiteral("openDialog")));
        close(visible<QFileDialog>(QStringLiteral("openDialog")));
        delegate->showSaveMeltDialog();
        dialog(QStringLiteral("save melt"), visible<QFileDialog>(QStringLiteral("saveMeltDialog")));
        close(visible<QFileDialog>(QStringLiteral("saveMeltDialog")));

        // Nothing was ever saved under this name in the fresh folder, so opening it must fail and
        // bring up the error box.
        delegate->openFile(documents->path() + QStringLiteral("/missing.goopix"));
        dialog(QStringLiteral("melt error"), visible<QMessageBox>(QStringLiteral("fileErrorBox")));
        close(visible<QMessageBox>(QStringLiteral("fileErrorBox")));

        // A picture that is none: the reason under the message comes from the picture reader.
        QFile notes(documents->path() + QStringLiteral("/notes.png"));
        // The extension promises a picture but the content is plain text. The file is closed
        // before it is opened as a picture, so the bytes have reached it by then.
        EXPECT_TRUE(notes.open(QIODevice::WriteOnly) && notes.write("a shopping list") > 0);
        notes.close();
        delegate->openFile(notes.fileName());
        dialog(QStringLiteral("picture error"), visible<QMessageBox>(QStringLiteral("pictureErrorBox")));
        close(visible<QMessageBox>(QStringLiteral("pictureErrorBox")));

        // Commands are looked up by id, which stays the same in every language.
        ScreenActions::of(c).action("library")->trigger();
        dialog(QStringLiteral("photo library"), visible<QFileDialog>(QStringLiteral("photoLibraryDialog")));
        close(visible<QFileDialog>(QStringLiteral("photoLibraryDialog")));
        ScreenActions::of(c).action("roll")->trigger();
        dialog(QStringLiteral("camera roll"), visible<CameraRollDialog>());
        close(visible<CameraRollDialog>());

        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        auto *crop = new MoveAndScaleDialog(Image(picture), LocalizedStrings::text(QStringLiteral("Cancel")), window);
        crop->setAttribute(Qt::WA_DeleteOnClose);
        crop->open();
        dialog(QStringLiteral("move and scale"), crop);
        close(crop);
        QString error;
        // The camera dialog lives in a plugin loaded at run time. If it can't be loaded, the walk
        // ends with an empty map, which also fails the size check on the English run.
        auto *plugin = PluginLoader::instance<CameraPlugin>(QString::fromLatin1(CameraPlugin::kName), &error);
        EXPECT_TRUE(plugin) << error.toStdString();
        if (!plugin) {
            return {};
        }
        // The program's own string lookup is handed to the plugin, so the dialog's texts follow
        // the chosen language. The callback ignores any picture taken.
        QDialog *camera = plugin->createCaptureDialog(window, false, &LocalizedStrings::text, [](const QImage &) {});
        camera->setAttribute(Qt::WA_DeleteOnClose);
        camera->open();
        dialog(QStringLiteral("camera"), camera);
        close(camera);

        c->presentUndoDialog();
        // With no alert showing, null is passed on and dialog() reports it under this name.
        dialog(QStringLiteral("undo question"), AlertView::topmostVisible() ? AlertView::topmostVisible()->messageBox() : nullptr);
        AlertView::topmostVisible()->dismissWithClickedButtonIndex(0);
        QCoreApplication::processEvents();

        ScreenActions::of(c).action("save")->trigger();
        dialog(QStringLiteral("save sheet"), ActionSheet::visibleSheet() ? ActionSheet::visibleSheet()->menu() : nullptr);
        // Answering with the sheet's own cancel index closes it without choosing any of its save
        // commands.
        ActionSheet::visibleSheet()->clickButtonAtIndex(ActionSheet::visibleSheet()->cancelButtonIndex());
        QCoreApplication::processEvents();

        // Export asks with a dialog of its own, run modally: looked at while it runs.
        bool exportSeen = false;
        // exportPicture() does not return while its dialog is open, so the look has to be arranged
        // beforehand. The timer fires inside the dialog's own event loop, and reject() there is
        // what lets the call below return.
        QTimer::singleShot(300, [&] {
            if (auto *d = visible<QFileDialog>()) {
                exportSeen = true;
                dialog(QStringLiteral("export"), d);
                d->reject();
            }
        });
        c->exportPicture();
        // Without this flag a dialog that never appeared would pass unnoticed, because dialog()
        // would not have been called at all.
        EXPECT_TRUE(exportSeen);

        c->ui().helpButton->click();
        QCoreApplication::processEvents();
        // The help is shown inside the main window, whose widget paths are already in `run`. A
        // separate map and the "help|" prefix keep it from overwriting the main screen's texts.
        Texts help;
        collect(help, window);
        for (const auto &[key, text] : help) {
            run[QStringLiteral("help|") + key] = text;
        }
        c->ui().upBar->pressBack();
        QCoreApplication::processEvents();

        // Ends the program here, so the next change of language never meets a live window.
        delegate.reset();
        return run;
    }

    std::unique_ptr<TemporaryDocuments> documents; // outlives the delegate
    std::unique_ptr<GoopixAppDelegate> delegate;
    Texts run;
    // Grows over every walk; walk() clears `run` but not this list.
    QStringList tooWide;
};

} // namespace

TEST_F(GermanInterfaceTest, NoVisibleTextStaysEnglishAndNoDialogIsWiderThanTheWindow)
{
    useLanguage("en");
    const Texts english = walk();
    // Drops what the English walk found, so only German dialogs are held to the window's width.
    tooWide.clear();
    useLanguage("de");
    const Texts german = walk();

    // A walk that saw next to nothing would leave nothing to complain about, so a minimum keeps an
    // empty result from passing.
    ASSERT_GT(english.size(), 80u) << "the walk sees the interface";
    QStringList untranslated;
    int compared = 0;
    for (const auto &[key, text] : german) {
        // A text seen only in the German run has no counterpart and can't be judged.
        const auto it = english.find(key);
        if (it == english.end()) {
            continue;
        }
        ++compared;
        // Two Latin letters in a row count as a word. Thus "2.0 s" or "100 %" may be the same in
        // both languages, while "12 fps" has to be listed as an exception. Exceptions match the
        // whole cleaned text, not a part of it.
        const bool hasWords = text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
        if (it->second == text && hasWords && !kSameInGerman.contains(text)) {
            untranslated << QStringLiteral("%1  (%2)").arg(text, key);
        }
    }
    // Guards the keys themselves: if the widget paths differed between the runs, few pairs would
    // be compared and the list of untranslated texts would be empty for the wrong reason.
    EXPECT_GT(compared, 80);
    EXPECT_TRUE(untranslated.isEmpty()) << "English under German:\n" << untranslated.join(u'\n').toStdString();
    EXPECT_TRUE(tooWide.isEmpty()) << "wider than the main window: " << tooWide.join(QStringLiteral(", ")).toStdString();

    // A few that matter most, spelled out.
    bool edit = false;
    for (const auto &[key, text] : german) {
        // Matches the whole text, which exists only because walk() dragged once before reading the
        // menus.
        edit = edit || text == QStringLiteral("Rückgängig: Ziehen");
    }
    EXPECT_TRUE(edit) << "the Edit menu names the step in German";
}

namespace {

// Items of one menu that share an access key (Alt and the letter then only cycles between them)
// or have none.
// Hidden items count too, since the window's sizing shows and hides some.
void clashingAccessKeys(const QString &where, const QList<QAction *> &actions, QStringList &clashes)
{
    // Maps each access key to the first item that has it. Every menu gets a map of its own, so the
    // same letter in two different menus is no clash.
    std::map<QString, QString> seen;
    for (QAction *action : actions) {
        if (action->isSeparator()) {
            continue;
        }
        // The mnemonic of "&File" reads "Alt+F"; a text without a marked letter gives an empty
        // sequence.
        const QString key = QKeySequence::mnemonic(action->text()).toString();
        if (key.isEmpty() && !action->text().isEmpty()) {
            clashes << QStringLiteral("%1: “%2” has no access key").arg(where, action->text());
        }
        if (!key.isEmpty()) {
            // emplace() keeps the first item, so later ones are all reported against it: three
            // items on Alt+S make two entries.
            const auto [it, added] = seen.emplace(key, action->text());
            if (!added) {
                clashes << QStringLiteral("%1: “%2” and “%3” (%4)").arg(where, it->second, action->text(), key);
            }
        }
        if (QMenu *menu = action->menu()) {
            // The path grows with each level, so a report names the submenu in which the clash
            // lies.
            clashingAccessKeys(where + QStringLiteral(" › ") + action->text(), menu->actions(), clashes);
        }
    }
}

// Controls of one dialog that share an access key.
QStringList clashingAccessKeys(QWidget *dialog)
{
    // Unlike the menu check, this one does not report controls without a key; it looks only for
    // shared ones. The dialog need not be shown, as its children exist once it is built.
    std::map<QString, QString> seen;
    QStringList clashes;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        QString text;
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            text = button->text();
        } else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy()) {
            text = label->text();
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            text = box->title();
        }
        // Widgets of other kinds leave the text empty, which has no mnemonic, and so drop out just
        // below.
        const QString key = QKeySequence::mnemonic(text).toString();
        if (key.isEmpty()) {
            continue;
        }
        const auto [it, added] = seen.emplace(key, text);
        if (!added) {
            clashes << QStringLiteral("%1: “%2” and “%3” (%4)").arg(dialog->windowTitle(), it->second, text, key);
        }
    }
    return clashes;
}

} // namespace

TEST_F(GermanInterfaceTest, NoTwoItemsOfAMenuOrADialogShareAnAccessKey)
{
    for (const char *language : {"en", "de"}) {
        useLanguage(language);
        launch();
        QStringList clashes;
        const QList<QAction *> menus = delegate->window()->menuBar()->actions();
        ASSERT_GE(menus.size(), 5);
        // The titles in the menu bar are checked against each other like the items of a menu, then
        // each menu below them in turn.
        clashingAccessKeys(QStringLiteral("menu bar"), menus, clashes);
        // The dialogs with access keys of their own; the animation's with and without a kept photo.
        for (QSize photo : {QSize(4000, 3000), QSize()}) {
            // These dialogs are on the stack with the window as parent, so they must go out of
            // scope before delegate.reset(). A parent deletes the children it still has, and these
            // are not on the heap.
            ExportAnimationDialog animation(2.0, photo, delegate->window());
            clashes << clashingAccessKeys(&animation);
        }
        {
            PreferencesDialog preferences(delegate->window());
            clashes << clashingAccessKeys(&preferences);
        }
        {
            CameraRollDialog roll(QStringList(), delegate->window());
            clashes << clashingAccessKeys(&roll);
        }
        EXPECT_TRUE(clashes.isEmpty()) << language << ":\n" << clashes.join(u'\n').toStdString();
        delegate.reset();
    }
}

// The preferences and the camera roll, whose texts come without access keys, have one on every
// control in both languages; the key of a box's label ticks the box.
TEST_F(GermanInterfaceTest, ThePreferencesAndTheCameraRollHaveAccessKeysOnEveryControl)
{
    for (const char *language : {"en", "de"}) {
        useLanguage(language);
        launch();
        {
            PreferencesDialog preferences(delegate->window());
            // Collects the controls that some label leads to with an access key. The slider, the
            // combo box and the check boxes are all expected to be reached this way.
            QList<QWidget *> reached;
            QLabel *boxLabel = nullptr;
            for (QLabel *label : preferences.findChildren<QLabel *>()) {
                if (label->buddy() && !QKeySequence::mnemonic(label->text()).isEmpty()) {
                    reached << label->buddy();
                    if (!boxLabel && qobject_cast<QCheckBox *>(label->buddy())) {
                        boxLabel = label;
                    }
                }
            }
            EXPECT_TRUE(reached.contains(preferences.findChild<QSlider *>())) << language;
            EXPECT_TRUE(reached.contains(preferences.findChild<QComboBox *>())) << language;
            const QList<QCheckBox *> boxes = preferences.findChildren<QCheckBox *>();
            // The number is fixed: a further check box in the preferences has to be counted here.
            ASSERT_EQ(boxes.size(), 2);
            for (QCheckBox *box : boxes) {
                EXPECT_TRUE(reached.contains(box)) << language << " " << box->accessibleName().toStdString();
            }
            ASSERT_NE(boxLabel, nullptr);
            preferences.show();
            preferences.activateWindow();
            // Keyboard shortcuts work only in the active window, so the key is not sent before the
            // dialog is.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&preferences));
            auto *box = qobject_cast<QCheckBox *>(boxLabel->buddy());
            const bool before = box->isChecked();
            // Sends the label's own key, such as Alt and its letter, which must toggle the box and
            // not just move the focus to it.
            QTest::keySequence(&preferences, QKeySequence::mnemonic(boxLabel->text()));
            QTest::qWait(200); // the click the key makes is animated
            EXPECT_NE(box->isChecked(), before) << language << ": " << boxLabel->text().toStdString();
            preferences.reject();

            CameraRollDialog roll(QStringList(), delegate->window());
            // The roll is built with an empty list of pictures and never shown; its buttons exist
            // all the same.
            for (QPushButton *button : roll.findChildren<QPushButton *>()) {
                EXPECT_FALSE(QKeySequence::mnemonic(button->text()).isEmpty()) << language << " " << button->text().toStdString();
            }
        }
        delegate.reset();
    }
}

// Ties the help page to the screen: for each pictured control, the bold name beside the picture
// must equal the name the program gives it, in both languages.
TEST_F(GermanInterfaceTest, TheHelpNamesEveryControlAsTheScreenDoes)
{
    for (const char *language : {"en", "de"}) {
        useLanguage(language);
        launch();
        // A reference into the running program, valid only until delegate.reset() at the end of
        // the pass.
        Ui::GoopixViewController &ui = delegate->viewController()->ui();
        const QString page = helpPage(language);
        ASSERT_FALSE(page.isEmpty()) << language;
        // Each control the page shows by its picture, with the name it gives it.
        const std::pair<const char *, QString> controls[] = {
            {"photo_button", ScreenActions::of(delegate->viewController()).action("photo")->iconText()},
            {"roll_button", ScreenActions::of(delegate->viewController()).action("roll")->iconText()},
            {"library_button", ScreenActions::of(delegate->viewController()).action("library")->iconText()},
            {"animation_button", ScreenActions::of(delegate->viewController()).action("animation")->iconText()},
            {"undo_b", ScreenActions::of(delegate->viewController()).action("undo")->iconText()},
            {"save_button", ScreenActions::of(delegate->viewController()).action("save")->iconText()},
            {"WaveKnob_on", ui.accelerometerButton->accessibleName()},
            {"TurnKnob_on", ui.rotationProtectorButton->accessibleName()},
        };
        for (const auto &[image, name] : controls) {
            // Finds the picture by file name and captures the bold text that directly follows it.
            // The name must be free of further tags, since the capture stops at the first angle
            // bracket, and a change to the page's markup between picture and name makes the match
            // fail.
            const QRegularExpression entry(QStringLiteral(R"(src="\.\./images/%1\.svg"[^>]*><div><strong>([^<]*)</strong>)")
                                               .arg(QLatin1String(image)));
            const QRegularExpressionMatch match = entry.match(page);
            ASSERT_TRUE(match.hasMatch()) << language << " " << image;
            // Only the program's name is cleaned of its access key; the page's text is compared as
            // it stands in the source.
            EXPECT_EQ(match.captured(1).toStdString(), plain(name).toStdString()) << language << " " << image;
        }
        delegate.reset();
    }
}

namespace {

// The commands of the menus that have a key of their own: Ctrl or a function key.
void commandShortcuts(const QList<QAction *> &actions, QList<QKeySequence> &keys)
{
    for (QAction *action : actions) {
        // Submenus are searched first, then the item's own shortcut is looked at, so nested
        // commands are included.
        if (QMenu *menu = action->menu()) {
            commandShortcuts(menu->actions(), keys);
        }
        const QKeySequence key = action->shortcut();
        if (key.isEmpty()) {
            continue;
        }
        // Only the first key press of a sequence decides whether it counts.
        const int code = key[0].key();
        const bool arrow = code == Qt::Key_Left || code == Qt::Key_Right || code == Qt::Key_Up || code == Qt::Key_Down;
        // Ctrl+Shift+E and F5 are kept. A bare letter is not, nor is Ctrl with an arrow key.
        if (((key[0].keyboardModifiers() & Qt::ControlModifier) && !arrow) || (code >= Qt::Key_F1 && code <= Qt::Key_F35)) {
            keys << key;
        }
    }
}

} // namespace

TEST_F(GermanInterfaceTest, TheHelpListsEveryMenuCommandsKey)
{
    for (const char *language : {"en", "de"}) {
        useLanguage(language);
        launch();
        const QString page = helpPage(language);
        ASSERT_FALSE(page.isEmpty()) << language;
        QList<QKeySequence> keys;
        commandShortcuts(delegate->window()->menuBar()->actions(), keys);
        // Makes sure the menus really were searched; with no keys the check below would pass
        // without testing anything.
        ASSERT_GE(keys.size(), 10) << language;
        QStringList missing;
        for (const QKeySequence &key : keys) {
            // As the page writes it: <kbd>Ctrl</kbd> + <kbd>Shift</kbd> + <kbd>E</kbd>, in the
            // names the menus show.
            const QString text = key.toString(QKeySequence::NativeText);
            // The shortcut is cut at its plus signs and each part boxed on its own, so Ctrl+S must
            // appear as two boxes with a plus between them.
            const QString written =
                QStringLiteral("<kbd>%1</kbd>").arg(text.split(u'+').join(QStringLiteral("</kbd> + <kbd>")));
            if (!page.contains(written)) {
                missing << text;
            }
        }
        EXPECT_TRUE(missing.isEmpty()) << language << ": not on the help page: " << missing.join(u' ').toStdString();
        delegate.reset();
    }
}

// Every command of the screen's table that has a key is on both help pages with that key.
TEST_F(GermanInterfaceTest, TheHelpListsEveryScreenCommandsKey)
{
    for (const char *language : {"en", "de"}) {
        useLanguage(language);
        launch();
        const QString page = helpPage(language);
        ASSERT_FALSE(page.isEmpty()) << language;
        QStringList missing;
        int keys = 0;
        // Goes by the screen's own table instead of the menus, so single keys without Ctrl are
        // checked here too.
        for (const ScreenAction &row : ScreenActions::of(delegate->viewController()).rows()) {
            if (row.key.isEmpty()) {
                continue;
            }
            ++keys;
            // As the page writes it, with a minus sign for the minus key.
            QString text = row.key.toString(QKeySequence::NativeText);
            // Only a lone minus is replaced by the typographic sign; a minus within a longer
            // combination stays as it is.
            if (text == QLatin1String("-")) {
                text = QStringLiteral("−");
            }
            const QString written =
                QStringLiteral("<kbd>%1</kbd>").arg(text.split(u'+').join(QStringLiteral("</kbd> + <kbd>")));
            // The plus key can't use the split form: cutting "+" at its own plus sign leaves two
            // empty parts. It is looked for as a single box instead.
            if (!page.contains(text == QLatin1String("+") ? QStringLiteral("<kbd>+</kbd>") : written)) {
                // Reports the row's id with its key, so a gap can be traced to the command.
                missing << row.id + u'=' + text;
            }
        }
        // Counts rows that have a key, whether found or not, so a table that came back empty fails
        // here.
        EXPECT_GE(keys, 10) << language;
        EXPECT_TRUE(missing.isEmpty()) << language << ": not on the help page: " << missing.join(u' ').toStdString();
        delegate.reset();
    }
}
