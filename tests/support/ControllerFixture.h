// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/view/EAGLView.h"
#include "Classes/engine/Goopix.h"
#include "Classes/app/GoopixViewController.h"
#include "TemporaryDocuments.h"
#include "TestPictures.h"
#include "VirtualTimeFixture.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/QtRunLoop.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertView.h"

#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A real main screen, offscreen, on virtual time: timers fire only when the test advances the
// clock. Documents, album and preferences live in temporary folders. Set preferences with
// setDefault() before launch(), which runs the screen's start-up and shows it (the first layout
// draws the first frame).
class ControllerFixture : public VirtualTimeFixture {
protected:
    void releaseScreen() override { controller.reset(); }

    void setDefault(const QString &key, const QVariant &value)
    {
        auto settings = UserDefaults::open();
        settings->setValue(key, value);
        settings->sync();
    }

    void launch()
    {
        controller = std::make_unique<GoopixViewController>();
        controller->setFixedSize(320, 460);
        controller->viewDidLoad();
        controller->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.get()));
        QCoreApplication::processEvents();
    }

    // A new picture on the screen, as from any source: a fresh grid at rest.
    void freshPicture()
    {
        controller->setNewImage(Image(TestPictures::quadrants(512, 512)));
        QCoreApplication::processEvents();
    }
    // The grid's current points, x and y of each vertex in storage order.
    std::vector<float> grid() const
    {
        std::vector<float> values;
        const Goopix &melt = *engine();
        for (int k = 0; k < melt.columns() * melt.rows(); ++k) {
            values.push_back(melt.vertices()[k].x);
            values.push_back(melt.vertices()[k].y);
        }
        return values;
    }

    EAGLView *view() const { return controller->renderView(); }
    const std::shared_ptr<Goopix> &engine() const { return controller->melter(); }
    QString imageOf(QObject *control) const { return control->property("resourceName").toString(); }
    // The screen's alerts that are on screen now.
    QList<AlertView *> visibleAlerts() const
    {
        QList<AlertView *> shown;
        for (AlertView *alert : controller->findChildren<AlertView *>()) {
            if (alert->isVisible()) {
                shown << alert;
            }
        }
        return shown;
    }

    std::unique_ptr<GoopixViewController> controller;
};
