// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/app/GoopixAppDelegate.h"
#include "Classes/app/GoopixViewController.h"
#include "Classes/engine/Goopix.h"
#include "VirtualTimeFixture.h"
#include "Classes/view/EAGLView.h"
#include "TemporaryDocuments.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/QtRunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationBar.h"
#include "ui_GoopixViewController.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The whole window as the application builds it (menus, shortcuts, the status strip, the
// device orientation), offscreen and active, on virtual time. Keys go where the keyboard would
// send them: to the widget with the focus, or to the window when none has it.
class WindowFixture : public VirtualTimeFixture {
protected:
    void releaseScreen() override { delegate.reset(); }
    void TearDown() override
    {
        VirtualTimeFixture::TearDown();
        if (mCacheInDocuments) {
            qunsetenv("XDG_CACHE_HOME");
        }
    }
    // The cache (pictures put on the clipboard, dragged out or printed) in the temporary
    // folders, away from the user's own; call before launch().
    void keepCacheInDocuments()
    {
        const QString cache = QDir(documents.path()).filePath(QStringLiteral("cache"));
        QDir().mkpath(cache);
        qputenv("XDG_CACHE_HOME", cache.toLocal8Bit());
        mCacheInDocuments = true;
    }
    // By default the phone's screen, 320 × 460.
    void launch(GoopixAppDelegate::WindowSizing sizing = GoopixAppDelegate::WindowSizing::Phone)
    {
        delegate = std::make_unique<GoopixAppDelegate>();
        delegate->setWindowSizing(sizing);
        delegate->applicationDidFinishLaunching(qApp);
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QCoreApplication::processEvents();
    }
    QMainWindow *window() const { return delegate->window(); }
    GoopixViewController *controller() const { return delegate->viewController(); }
    Ui::GoopixViewController &ui() const { return controller()->ui(); }
    NavigationBar *bar() const { return ui().upBar; }
    QWidget *picture() const { return controller()->renderView(); }
    QAction *menuItem(const char *objectName) const { return window()->findChild<QAction *>(QLatin1String(objectName)); }
    // The menu item whose text starts with this (menu items carry their key after a tab).
    QAction *menuItemNamed(const QString &text) const
    {
        for (QAction *action : window()->findChildren<QAction *>()) {
            if (action->text().remove(QLatin1Char('&')).startsWith(text)) {
                return action;
            }
        }
        return nullptr;
    }

    // How far the melt has moved the grid from where it started, summed over every vertex.
    double meltDistance() const
    {
        const Goopix &engine = *controller()->melter();
        double sum = 0.0;
        for (int k = 0; k < engine.columns() * engine.rows(); ++k) {
            const Vertex &v = engine.vertices()[k];
            sum += std::abs(v.x - v.origX) + std::abs(v.y - v.origY);
        }
        return sum;
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<GoopixAppDelegate> delegate;

private:
    bool mCacheInDocuments = false;
};
