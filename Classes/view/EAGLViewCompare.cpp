// SPDX-License-Identifier: GPL-3.0-or-later
// Before and after on the screen: the picture as it was, over the whole view or beside a divider.
#include "Classes/view/EAGLView.h"

#include "Classes/engine/Goopix.h"
#include "platform/gl/GLES.h"

#include <algorithm>
#include <cmath>

void EAGLView::setCompare(Compare mode, double divider)
{
    divider = std::clamp(std::isfinite(divider) ? divider : 0.5, 0.0, 1.0);
    if (mode == mCompare && divider == mCompareDivider) {
        return;
    }
    mCompare = mode;
    mCompareDivider = divider;
    // The grid is the same, the frame is not.
    mDrawn.valid = false;
    setNeedsDisplay();
}

void EAGLView::drawCompare(const std::array<GLint, 4> &viewport)
{
    if (mCompare == Compare::Off || !mMelter) {
        return;
    }
    if (mCompare == Compare::Original) {
        glClear(GL_COLOR_BUFFER_BIT);
        mMelter->drawAt(0.0f);
        return;
    }
    // Right of the divider, across the content frame's part of the framebuffer.
    const GLint x = viewport[0] + static_cast<GLint>(std::lround(mCompareDivider * viewport[2]));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, 0, std::max(0, backingWidth - x), backingHeight);
    glClear(GL_COLOR_BUFFER_BIT);
    mMelter->drawAt(0.0f);
    glDisable(GL_SCISSOR_TEST);
}
