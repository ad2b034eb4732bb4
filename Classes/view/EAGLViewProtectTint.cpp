// SPDX-License-Identifier: GPL-3.0-or-later
// The protect mask shown as a light tint over the picture while the protect brush is chosen.
#include "Classes/view/EAGLView.h"

#include "Classes/engine/Goopix.h"
#include "Classes/engine/MeshSnapshot.h"
#include "platform/gl/GLES.h"

#include <cstdint>
#include <vector>

// Switches a tint that marks the held parts of the mesh, and draws it as one triangle strip per
// pair of neighbouring rows. Changing the switch drops the record of the drawn frame, since an
// unchanged grid would otherwise pass for an unchanged frame. Without a melter, a mask or vertices
// the drawing does nothing.
void EAGLView::setProtectTint(bool shown)
{
    if (shown != mProtectTint) {
        mProtectTint = shown;
        mDrawn.valid = false;
        setNeedsDisplay();
    }
}

void EAGLView::drawProtectTint()
{
    if (!mProtectTint || !mMelter || mMelter->freedom().empty() || !mMelter->vertices()) {
        return;
    }
    const int n = mMelter->columns();
    const int m = mMelter->rows();
    const std::vector<float> &freedom = mMelter->freedom();
    std::vector<Vertex> positions(static_cast<size_t>(2 * n));
    std::vector<std::uint8_t> colours(static_cast<size_t>(8 * n));
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // The mask is stored column by column: row j of column i is at i * m + j, and side 1 reads row
    // j + 1, so j must stop at m - 2.
    for (int j = 0; j + 1 < m; ++j) {
        const int count = MeshSnapshot::makeStripCol(mMelter->vertices(), n, m, mMelter->animationValue(), j, positions.data());
        for (int i = 0; i < n; ++i) {
            for (int side = 0; side < 2; ++side) {
                // A warm, premultiplied tint: the more protected, the stronger.
                const float held = 1.0f - freedom[static_cast<size_t>(i) * m + j + side];
                // Freedom 0 gives the bytes 90, 30, 0, 90; freedom 0.5 gives 45, 15, 0, 45.
                const auto alpha = static_cast<std::uint8_t>(held * 90.0f);
                std::uint8_t *c = &colours[static_cast<size_t>(4 * (2 * i + side))];
                c[0] = alpha;
                c[1] = static_cast<std::uint8_t>(alpha / 3);
                c[2] = 0;
                c[3] = alpha;
            }
        }
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), positions.data());
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    // Drawing with a colour array leaves the current colour undefined.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
