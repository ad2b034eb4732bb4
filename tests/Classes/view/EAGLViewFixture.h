// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/view/EAGLView.h"
#include "Classes/engine/Goopix.h"
#include "Classes/view/DisplayTexture.h"
#include "Classes/view/TapReceiver.h"
#include "BentLines.h"
#include "Classes/engine/RefinedMesh.h"
#include "TemporaryDocuments.h"
#include "platform/gl/EAGLContext.h"
#include "platform/foundation/DocumentWriteQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QBackingStore>
#include <QTest>

#include <cmath>
#include <functional>
#include <future>
#include <optional>

#include <gtest/gtest.h>

// The render view's tests share one fixture: a phone-sized view with a context, turned upright,
// its taps counted. Not in an anonymous namespace: every file's tests belong to one test suite,
// which must see one fixture class.
class CountingTaps final : public TapReceiver {
public:
    void mainViewUnpressed() override { ++taps; }
    int taps = 0;
};

inline QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline Touch finger(int id, float x, float y) { return Touch{id, x, y, x, y}; }

class EAGLViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<EAGLView>();
        ASSERT_TRUE(view->context()) << "no OpenGL ES context";
        view->resize(320, 460);
        view->resetOrientation();
        view->setParentController(&taps);
    }

    std::shared_ptr<Goopix> engineFor(const QImage &picture)
    {
        auto engine = Goopix::initWithView(view.get(), Image(picture));
        view->setMelter(engine);
        return engine;
    }

    Vertex converted(float x, float y) const
    {
        Vertex p{x, y, 0.0f, 0.0f};
        view->convertVertexToGLSpace(p);
        return p;
    }

    TemporaryDocuments documents;
    CountingTaps taps;
    std::unique_ptr<EAGLView> view;
};
