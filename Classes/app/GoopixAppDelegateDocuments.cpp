// SPDX-License-Identifier: GPL-3.0-or-later
// The window's documents: File → Open…, Open Recent and Save Melt As…, the Edit menu's Undo and
// Redo, and opening a picture or melt file named on the command line or dropped on the window.
#include "Classes/app/GoopixAppDelegate.h"

#include "Classes/app/DocumentTitle.h"
#include "Classes/app/GoopixViewController.h"
#include "Classes/app/PictureSources.h"
#include "Classes/app/ShareController.h"
#include "Classes/engine/MeltFile.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/InterfaceObserver.h"
#include "platform/ui/RecentFiles.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {

// Opens and saves the window's documents and builds the menu items that lead there. The Open
// dialog and the recent entries end in openFile, and both save commands end in saveMeltTo. On
// success each of these records the path in RecentFiles, rebuilds the recent menu and updates the
// document's title; on failure the list and the title stay as they were. Dialogs are opened
// without blocking, so their answers arrive later through signals.
QString meltFilter()
{
    return GoopixAppDelegate::tr("Goopix melts (*.%1)").arg(QLatin1String(MeltFile::kSuffix));
}

} // namespace

bool GoopixAppDelegate::isMeltFile(const QString &path) { return PictureSources::isMeltFile(path); }

// The box is opened rather than run, so the caller goes on at once and must not expect the user to
// have answered.
void GoopixAppDelegate::showError(const QString &message, const QString &detail)
{
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Goopix"), message, QMessageBox::Ok, mWindow);
    box->setObjectName(QStringLiteral("fileErrorBox"));
    box->setInformativeText(detail);
    box->setAttribute(Qt::WA_DeleteOnClose);
    InterfaceObserver::openMessageBox(box, mInterfaceObserver);
}

bool GoopixAppDelegate::openFile(const QString &path)
{
    if (!mViewController) {
        return false;
    }
    // Made absolute because the path goes into the recent list, where a relative one would point
    // elsewhere once the working directory differs.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!isMeltFile(absolute)) {
        // No result is taken from openPicture, so success is read from the engine pointer having
        // changed. The old pointer is only compared, never followed, as its object may be gone by
        // then.
        const auto *before = mViewController->melter().get();
        openPicture(absolute);
        const bool opened = mViewController->melter().get() != before;
        if (opened) {
            RecentFiles::add(absolute);
            refreshRecentMenu();
            // Comes after the engine has changed: nameDocument records the present melter as the
            // titled one, so the next historyChanged does not turn the title back to untitled.
            nameDocument(absolute, false);
        }
        return opened;
    }
    QString error;
    if (!mViewController->openMeltFile(absolute, &error)) {
        showError(tr("This melt cannot be opened."), error);
        return false;
    }
    RecentFiles::add(absolute);
    refreshRecentMenu();
    nameDocument(absolute, true);
    return true;
}

bool GoopixAppDelegate::saveMeltTo(const QString &path)
{
    QString target = path;
    // Only a name without a suffix gets one: "trip" gains a dot and kSuffix, while "trip.old" is
    // written under exactly that name.
    if (QFileInfo(target).suffix().isEmpty()) {
        target += QLatin1Char('.') + QLatin1String(MeltFile::kSuffix);
    }
    QString error;
    // Without a view controller the save is not tried, and the error box appears with an empty
    // detail.
    if (!mViewController || !mViewController->saveMeltFile(target, &error)) {
        showError(tr("The melt could not be saved."), error);
        return false;
    }
    // The list and the title get target, not path, because the suffix may have been added above.
    RecentFiles::add(target);
    refreshRecentMenu();
    if (mDocumentTitle) {
        mDocumentTitle->savedMelt(target);
    }
    return true;
}

void GoopixAppDelegate::showOpenDialog()
{
    auto *dialog = new QFileDialog(mWindow, tr("Open"), RecentFiles::lastFolder());
    dialog->setObjectName(QStringLiteral("openDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    QStringList filters = ImagePickerController::libraryNameFilters();
    // Inserting at 1 relies on the library's list having at least one entry; the first is also the
    // one taken apart below.
    filters.insert(1, meltFilter());
    // Pictures and melts together first, then each kind, then everything.
    const QString pictures = filters.first();
    // Keeps what stands between the brackets: "Pictures (*.png *.jpg)" gives "*.png *.jpg". The
    // filter has to end with its closing bracket, since chopped(1) drops the last character
    // whatever it is.
    const QString patterns = pictures.mid(pictures.indexOf(QLatin1Char('(')) + 1).chopped(1);
    filters.prepend(tr("Pictures and melts (%1 *.%2)").arg(patterns, QLatin1String(MeltFile::kSuffix)));
    dialog->setNameFilters(filters);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) { openFile(file); });
    dialog->open();
}

void GoopixAppDelegate::saveMelt()
{
    // An empty target means there is no file to write back to, so plain Save becomes Save As.
    const QString target = mDocumentTitle ? mDocumentTitle->saveTarget() : QString();
    if (target.isEmpty()) {
        showSaveMeltDialog();
        return;
    }
    saveMeltTo(target);
}

void GoopixAppDelegate::showSaveMeltDialog()
{
    auto *dialog = new QFileDialog(mWindow, tr("Save Melt As"), RecentFiles::lastFolder());
    dialog->setObjectName(QStringLiteral("saveMeltDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(meltFilter());
    // With the suffix added by the dialog itself, its question about overwriting can concern the
    // real file name.
    dialog->setDefaultSuffix(QLatin1String(MeltFile::kSuffix));
    dialog->selectFile(tr("Melt") + QLatin1Char('.') + QLatin1String(MeltFile::kSuffix));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) { saveMeltTo(file); });
    dialog->open();
}

void GoopixAppDelegate::addDocumentItems(QMenu *file)
{
    QAction *open = file->addAction(tr("&Open…"));
    open->setObjectName(QStringLiteral("openAction"));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, &GoopixAppDelegate::showOpenDialog);

    mRecentMenu = file->addMenu(tr("Open &Recent"));
    mRecentMenu->setObjectName(QStringLiteral("recentMenu"));
    refreshRecentMenu();

    QAction *saveNow = file->addAction(tr("&Save Melt"));
    saveNow->setObjectName(QStringLiteral("saveMeltNowAction"));
    saveNow->setShortcut(QKeySequence::Save);
    connect(saveNow, &QAction::triggered, this, &GoopixAppDelegate::saveMelt);

    QAction *save = file->addAction(tr("Save &Melt As…"));
    save->setObjectName(QStringLiteral("saveMeltAction"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(save, &QAction::triggered, this, &GoopixAppDelegate::showSaveMeltDialog);
}

void GoopixAppDelegate::refreshRecentMenu()
{
    // A file opened before addDocumentItems has made the menu finds nothing to refresh; the list
    // is read again when the menu is built.
    if (!mRecentMenu) {
        return;
    }
    mRecentMenu->clear();
    const QStringList files = RecentFiles::files();
    for (int k = 0; k < files.size(); ++k) {
        const QString path = files[k];
        // Numbered for the keyboard; an ampersand in a name is shown, not taken as a mnemonic.
        QString name = QFileInfo(path).fileName();
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Only nine entries get a digit key: k = 0 gives "&1 name", k = 9 and later just the name.
        // The name is filled in last, so a "%1" inside it is not taken for a placeholder.
        QAction *item = mRecentMenu->addAction(k < 9 ? QStringLiteral("&%1 %2").arg(k + 1).arg(name) : name);
        item->setToolTip(path);
        item->setData(path);
        connect(item, &QAction::triggered, this, [this, path] {
            // Checked when chosen, not when the menu is built, so a missing file stays listed
            // until someone picks it.
            if (!QFileInfo::exists(path)) {
                RecentFiles::remove(path);
                refreshRecentMenu();
                showError(tr("This file is no longer there."), path);
                return;
            }
            openFile(path);
        });
    }
    if (!files.isEmpty()) {
        mRecentMenu->addSeparator();
    }
    QAction *clear = mRecentMenu->addAction(tr("&Clear Menu"));
    clear->setObjectName(QStringLiteral("clearRecentAction"));
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        RecentFiles::clear();
        refreshRecentMenu();
    });
}

void GoopixAppDelegate::buildEditMenu(QMenuBar *bar)
{
    GoopixViewController *c = mViewController;
    QMenu *edit = bar->addMenu(tr("&Edit"));
    QAction *undo = edit->addAction(c->undoText());
    undo->setObjectName(QStringLiteral("undoAction"));
    undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    QAction *redo = edit->addAction(c->redoText());
    redo->setObjectName(QStringLiteral("redoAction"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(undo, &QAction::triggered, c, [c] { c->undoLastStep(); });
    connect(redo, &QAction::triggered, c, [c] { c->redoNextStep(); });
    // Captures pointers by value because it runs long after this function has returned.
    auto refresh = [c, undo, redo] {
        undo->setText(c->undoText());
        undo->setEnabled(c->canUndo());
        redo->setText(c->redoText());
        redo->setEnabled(c->canRedo());
    };
    connect(c, &GoopixViewController::historyChanged, undo, refresh);
    // While it flows, the flow so far can be undone: the menu asks when it opens.
    connect(edit, &QMenu::aboutToShow, undo, refresh);
    refresh();
    // buildMenus sets mAnimationExporter before it calls this method; with the order reversed the
    // share controller would be given the pointer's earlier value.
    mShareController = new ShareController(this, c, mStatusBar, mAnimationExporter);
    mShareController->addEditItems(edit);
}
