// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the saved-state tests share: the files' names, builders of mesh and texture dictionaries,
// and a fixture with its own Documents folder and a current OpenGL ES 1.1 context.
#include "Classes/engine/Goopix.h"

#include "FakeEngineView.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/MessageCapture.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListPrinter.h"
#include "platform/foundation/PythonScript.h"
#include "platform/gl/EAGLContext.h"
#include "platform/gl/EAGLDrawable.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

namespace saved_state {

// These helpers build saved mesh and texture dictionaries, whole or deliberately altered, and give
// tests a private place to store them. A test typically makes a grid with restGrid(), packs it
// with meshDictionary() or textureDictionary(), changes entries through edited() and writes the
// result under the Documents override that SetUp() installs. drawnCentre() then shows what an
// engine draws, using the GL context shared by the whole suite. Textures are four bytes a pixel,
// so this size holds 1024 x 1024 pixels.
constexpr qsizetype kTextureBytes = 4 * 1024 * 1024;
inline const QString kMeshFile = QStringLiteral("mesh_data.dat");
inline const QString kTextureFile = QStringLiteral("temp_meltingData.dat");

// A texture bitmap of one colour, premultiplied RGBA.
inline QByteArray uniformTexture(quint8 r, quint8 g, quint8 b)
{
    QByteArray pixels(kTextureBytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < kTextureBytes; i += 4) {
        pixels[i] = char(r);
        pixels[i + 1] = char(g);
        pixels[i + 2] = char(b);
        pixels[i + 3] = char(255);
    }
    return pixels;
}

// The rest grid of an n x m engine over a w x h view, as the engine builds it.
inline std::vector<Vertex> restGrid(int n, int m, float w, float h)
{
    std::vector<Vertex> grid(size_t(n) * size_t(m));
    // The steps divide by n - 1 and m - 1 so that the last column and row land on the far edges; n
    // and m must be at least 2. A 40 x 57 grid over 320 x 460 has steps of about 8.205 and 8.214.
    const float stepX = w / float(n - 1);
    const float stepY = h / float(m - 1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            // Vertices are stored column after column, with j running fastest. Each position is a
            // product and not a running sum, which keeps rounding errors from piling up and
            // matters when grids are compared bit by bit.
            Vertex &v = grid[size_t(i) * size_t(m) + size_t(j)];
            v.x = v.origX = stepX * float(i);
            v.y = v.origY = stepY * float(j);
        }
    }
    return grid;
}

// Flattens the grid to four floats a vertex in the order x, origX, y, origY, so 40 x 57 vertices
// become 9120 numbers. The dimensions are stored as given and not compared with the grid, which
// lets a test build a dictionary whose parts disagree.
inline PropertyList meshDictionary(int n, int m, const std::vector<Vertex> &grid)
{
    PropertyList data = PropertyList::array();
    for (const Vertex &v : grid) {
        for (float f : {v.x, v.origX, v.y, v.origY}) {
            data.append(PropertyList::float32(f));
        }
    }
    PropertyList mesh;
    mesh.insert(QStringLiteral("MeshData"), data);
    mesh.insert(QStringLiteral("nDimension"), PropertyList::integer(n));
    mesh.insert(QStringLiteral("mDimension"), PropertyList::integer(m));
    return mesh;
}

// Stores pixels and sizes as passed, without checking one against the other, so short data or odd
// sizes can be built on purpose.
inline PropertyList textureDictionary(const QByteArray &pixels, int renderWidth, int renderHeight, int frameWidth, int frameHeight)
{
    PropertyList texture;
    texture.insert(QStringLiteral("TextureData"), PropertyList::data(pixels));
    texture.insert(QStringLiteral("RenderWidth"), PropertyList::integer(renderWidth));
    texture.insert(QStringLiteral("RenderHeight"), PropertyList::integer(renderHeight));
    texture.insert(QStringLiteral("RenderFrameWidth"), PropertyList::integer(frameWidth));
    texture.insert(QStringLiteral("RenderFrameHeight"), PropertyList::integer(frameHeight));
    return texture;
}

// A copy of `dict` with the given entries replaced; a null entry removes the key.
inline PropertyList edited(const PropertyList &dict, const std::map<QString, std::optional<PropertyList>> &changes)
{
    PropertyList result;
    for (const QString &key : dict.keys()) {
        const auto change = changes.find(key);
        if (change == changes.end()) {
            result.insert(key, *dict.value(key));
        } else if (change->second) {
            // A key whose change is null reaches neither insert and so is missing from the result.
            result.insert(key, *change->second);
        }
    }
    // The loop above visits only keys already in `dict`; this one adds the new ones. A null change
    // for an absent key does nothing.
    for (const auto &[key, value] : changes) {
        if (value && !dict.value(key)) {
            result.insert(key, *value);
        }
    }
    return result;
}

// Compares bits, not values: 0.0 and -0.0 count as different, and a NaN equals another with the
// same bits. Both arrays must hold `count` vertices.
inline bool sameVertices(const Vertex *a, const Vertex *b, size_t count) { return std::memcmp(a, b, count * sizeof(Vertex)) == 0; }

// Every test gets its own Documents folder and a current OpenGL ES 1.1 context.
class GoopixSavedStateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        context() = EAGLContext::initWithAPI(EAGLContext::kEAGLRenderingAPIOpenGLES1);
    }
    static void TearDownTestSuite()
    {
        // The context is made non-current before the last reference kept here is dropped.
        EAGLContext::setCurrentContext(nullptr);
        context().reset();
    }
    // One context serves all tests of the suite; SetUpTestSuite() fills the pointer and
    // TearDownTestSuite() empties it.
    static std::shared_ptr<EAGLContext> &context()
    {
        static std::shared_ptr<EAGLContext> shared;
        return shared;
    }

    void SetUp() override
    {
        ASSERT_TRUE(context()) << EAGLContext::lastError().toStdString();
        ASSERT_TRUE(EAGLContext::setCurrentContext(context().get()));
        ASSERT_TRUE(mTemp.isValid());
        // The earlier override is kept so that TearDown() can put it back; the new one lies inside
        // mTemp and goes with it.
        mSavedOverride = DocumentsDirectory::overridePath();
        DocumentsDirectory::setOverride(mTemp.filePath("Documents"));
    }
    void TearDown() override { DocumentsDirectory::setOverride(mSavedOverride); }

    QString documentsFile(const QString &name) const { return mTemp.filePath("Documents/" + name); }

    // A fatal assertion leaves only this helper, not the calling test, which runs on after the
    // failure is noted.
    void writeTexture(const PropertyList &texture) const
    {
        ASSERT_TRUE(Goopix::writeDataToFile(kTextureFile, texture));
    }

    // The colour the engine draws at the middle of a 320 x 460 picture, over `under`.
    static QColor drawnCentre(Goopix &engine, QColor under = Qt::black)
    {
        // A tenth of the picture's size is enough for one sample. The drawable is a local that
        // backs the framebuffer, so its storage is released before it goes out of scope.
        EAGLDrawable drawable;
        drawable.setPixelSize(QSize(32, 46));
        GLuint framebuffer = 0;
        oes::glGenFramebuffersOES(1, &framebuffer);
        oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
        context()->framebufferStorage(GL_FRAMEBUFFER_OES, &drawable);
        glViewport(0, 0, 32, 46);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One pixel spans 10 picture units, so pixel (16, 23) read below covers x 160 to 170 and y
        // 230 to 240, just at the middle.
        glOrthof(0.0f, 320.0f, 0.0f, 460.0f, -1.0f, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The clear colour remains visible where the engine draws nothing or draws with
        // transparency.
        glClearColor(under.redF(), under.greenF(), under.blueF(), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        engine.draw();
        quint8 pixel[4] = {};
        glReadPixels(16, 23, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
        context()->releaseFramebufferStorage(framebuffer);
        oes::glDeleteFramebuffersOES(1, &framebuffer);
        return QColor(pixel[0], pixel[1], pixel[2], pixel[3]);
    }

    QTemporaryDir mTemp;

private:
    QString mSavedOverride;
};
} // namespace saved_state
