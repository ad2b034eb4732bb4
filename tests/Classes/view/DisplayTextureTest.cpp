// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/view/DisplayTexture.h"

#include "Classes/engine/Goopix.h"
#include "Classes/engine/PictureRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Runs the display texture's size choice on degenerate rest grids. Property lists shaped like a
// melt file's mesh and texture are built in memory, an engine is made from them without a view,
// and the engine is asked for a side at several shown sizes. The GL context has to exist before
// the first engine and outlive them all.
PropertyList meshOf(int n, int m, const std::function<float(int k, int part)> &number)
{
    PropertyList numbers = PropertyList::array();
    for (int k = 0; k < n * m; ++k) {
        for (int part = 0; part < 4; ++part) {
            numbers.append(PropertyList::float32(number(k, part)));
        }
    }
    PropertyList mesh;
    mesh.insert(QStringLiteral("MeshData"), numbers);
    mesh.insert(QStringLiteral("nDimension"), PropertyList::integer(n));
    mesh.insert(QStringLiteral("mDimension"), PropertyList::integer(m));
    return mesh;
}

PropertyList texture()
{
    PropertyList t;
    // Four bytes for each pixel of a square kTextureSide on a side.
    t.insert(QStringLiteral("TextureData"), PropertyList::data(QByteArray(Goopix::kTextureSide * Goopix::kTextureSide * 4, '\x40')));
    t.insert(QStringLiteral("RenderWidth"), PropertyList::integer(320));
    t.insert(QStringLiteral("RenderHeight"), PropertyList::integer(460));
    t.insert(QStringLiteral("RenderFrameWidth"), PropertyList::integer(320));
    t.insert(QStringLiteral("RenderFrameHeight"), PropertyList::integer(460));
    return t;
}

// Grids from a melt file whose rest shape has no usable size: the display texture asks for no
// larger picture, and nothing on the way overflows (the sanitizer build checks that).
TEST(DisplayTextureTest, AGridWithoutASizeAsksForNoLargerPicture)
{
    const auto context = PictureRenderer::create(); // current for the engine's texture
    ASSERT_TRUE(context);
    struct Case {
        const char *name;
        int n;
        int m;
        std::function<float(int, int)> number;
    };
    const Case cases[] = {
        {"a 2 × 2 grid collapsed to a point", 2, 2, [](int, int) { return 0.0f; }},
        {"a denormal grid", 2, 2, [](int k, int) { return k * 1e-41f; }},
        {"a 2 × 131072 grid", 2, 131072, [](int k, int part) { return part < 2 ? float(k / 131072) : float(k % 131072) * 1e-3f; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto engine = Goopix::initWithView(nullptr, meshOf(c.n, c.m, c.number), texture());
        ASSERT_TRUE(engine);
        for (const QSizeF shown : {QSizeF(1920, 1080), QSizeF(320, 460), QSizeF(1e9, 1e9)}) {
            const int side = DisplayTexture::sideFor(*engine, shown, 16384);
            // Zero means no larger texture; a side equal to kTextureSide fails, since it would
            // gain nothing.
            EXPECT_TRUE(side == 0 || (side > Goopix::kTextureSide && side <= DisplayTexture::kMaxSide)) << side;
        }
    }
}

} // namespace
