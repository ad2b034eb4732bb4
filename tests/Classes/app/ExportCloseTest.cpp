// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/AnimationExporter.h"
#include "Classes/app/ExportCloseGuard.h"
#include "Classes/app/GoopixViewController.h"

#include "ControllerFixture.h"
#include "platform/ui/AppTranslations.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <qpa/qwindowsysteminterface.h>

namespace {

class ExportCloseTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        launch();
        exporter = std::make_unique<AnimationExporter>(controller.get());
        guard = new ExportCloseGuard(controller.get(), controller.get(), exporter.get());
    }
    void TearDown() override
    {
        exporter.reset();
        ControllerFixture::TearDown();
    }

    void melt()
    {
        view()->sendTouchesBegan({Touch{1, 120.0f, 190.0f, 120.0f, 190.0f}});
        view()->sendTouchesMoved({Touch{1, 180.0f, 230.0f, 120.0f, 190.0f}});
        view()->sendTouchesEnded({Touch{1, 180.0f, 230.0f, 180.0f, 230.0f}});
        QCoreApplication::processEvents();
    }

    // The window manager's close, as it comes: through the platform, where a window blocked by
    // a modal dialog drops it.
    void closeFromWindowManager()
    {
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(controller->windowHandle());
        QCoreApplication::processEvents();
    }

    bool exporting() const { return controller->isExporting() || exporter->isRunning(); }

    bool waitUntil(const std::function<bool()> &done, int limitMs = 120000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < limitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return done();
    }

    QPushButton *button(QMessageBox *box, const QString &text) const
    {
        for (QAbstractButton *b : box->buttons()) {
            if (b->text().remove(QLatin1Char('&')) == text) {
                return qobject_cast<QPushButton *>(b);
            }
        }
        return nullptr;
    }

    QTemporaryDir folder;
    std::unique_ptr<AnimationExporter> exporter;
    ExportCloseGuard *guard = nullptr;
};

// Closing during an animation or a picture export asks; Keep Exporting leaves the window open
// and the export running to its end; Cancel Export cancels it (an animation leaves no file)
// and closes the window once it has ended. Without an export the window just closes.
TEST_F(ExportCloseTest, ClosingDuringAnExportAsksWhetherToCancelIt)
{
    struct Case {
        bool animation;
        bool cancel;
    };
    view()->setFocus();
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.animation ? "animation" : "picture") + (c.cancel ? ", cancel" : ", keep"));
        if (!controller->isVisible()) {
            // Closed by the case before: the application starts again.
            exporter.reset();
            controller.reset();
            launch();
            exporter = std::make_unique<AnimationExporter>(controller.get());
            guard = new ExportCloseGuard(controller.get(), controller.get(), exporter.get());
        }
        melt();
        const QString path = folder.filePath(c.animation ? QStringLiteral("long.gif") : QStringLiteral("picture.png"));
        if (c.animation) {
            AnimationExportRequest r;
            r.destination = path;
            r.settings.format = AnimationFormat::Gif;
            r.seconds = 30.0; // long enough to be running when the question is answered
            QString error;
            ASSERT_TRUE(exporter->start(r, &error)) << error.toStdString();
        } else {
            controller->startExport(path, 92);
        }
        ASSERT_TRUE(exporting());
        EXPECT_FALSE(view()->isEnabled()) << "the window is not used while it exports";
        closeFromWindowManager();
        EXPECT_TRUE(controller->isVisible());
        QMessageBox *question = guard->question();
        ASSERT_TRUE(question);
        EXPECT_TRUE(question->isVisible());
        QPushButton *answer = button(question, c.cancel ? QStringLiteral("Cancel Export") : QStringLiteral("Keep Exporting"));
        ASSERT_TRUE(answer);
        answer->click();
        ASSERT_TRUE(waitUntil([this] { return !exporting(); }));
        if (c.cancel) {
            ASSERT_TRUE(waitUntil([this] { return !controller->isVisible(); }, 5000));
            if (c.animation) {
                EXPECT_EQ(exporter->lastOutcome(), AnimationExport::Outcome::Cancelled);
                EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
            }
        } else {
            QTest::qWait(100);
            EXPECT_TRUE(controller->isVisible()) << "kept open";
            EXPECT_EQ(controller->focusWidget(), view()) << "the keys are the picture's again";
            EXPECT_TRUE(QFileInfo::exists(path) || c.animation) << "the picture export ran to its end";
            // The word on how the picture was written.
            for (QMessageBox *said : controller->findChildren<QMessageBox *>(QStringLiteral("exportMessage"))) {
                said->accept();
            }
        }
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        // The window's parts work again once the export is over (its progress goes at the next
        // turn of the event loop, which a loaded machine may not have reached yet).
        EXPECT_TRUE(waitUntil([this] { return view()->isEnabled(); }));
    }
    // No export, no question.
    closeFromWindowManager();
    EXPECT_FALSE(controller->isVisible());
    EXPECT_FALSE(guard->question());
}

// The question in German: its words and buttons are translated, and its Cancel Export still
// cancels and closes.
TEST_F(ExportCloseTest, TheQuestionIsAskedInGerman)
{
    ASSERT_TRUE(AppTranslations::install(QStringLiteral("de")));
    melt();
    AnimationExportRequest r;
    r.destination = folder.filePath(QStringLiteral("lang.gif"));
    r.settings.format = AnimationFormat::Gif;
    r.seconds = 30.0;
    QString error;
    ASSERT_TRUE(exporter->start(r, &error)) << error.toStdString();
    closeFromWindowManager();
    QMessageBox *question = guard->question();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), QStringLiteral("Ein Export läuft noch."));
    EXPECT_FALSE(button(question, QStringLiteral("Weiter exportieren")) == nullptr);
    QPushButton *cancel = button(question, QStringLiteral("Export abbrechen"));
    ASSERT_TRUE(cancel);
    cancel->click();
    EXPECT_TRUE(waitUntil([this] { return !exporting() && !controller->isVisible(); }));
    AppTranslations::remove();
}

} // namespace
