// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the drawn frame back, cropped to the picture, and saving it to the album.
#include "Classes/view/EAGLView.h"

#include "Classes/engine/CoverageMask.h"
#include "Classes/engine/Goopix.h"

#include "platform/gl/EAGLContext.h"
#include "platform/ui/PhotoAlbum.h"

#include <array>
#include <vector>

std::optional<QRect> EAGLView::pictureCoverage()
{
    if (!mMelter || !mContext || mMelter->hasNewImage() || backingWidth <= 0 || backingHeight <= 0) {
        return std::nullopt;
    }
    const Rect rest = mMelter->pictureRect();
    const Goopix::PictureArea area = Goopix::pictureAreaFor(Size{rest.width, rest.height}, mMelter->gridSize());
    EAGLContext::setCurrentContext(mContext.get());

    // A framebuffer of its own, drawn whole: the one on screen keeps its frame, which may have
    // been drawn only in part over the one before.
    EAGLDrawable storage;
    storage.setPixelSize(QSize(backingWidth, backingHeight));
    storage.setTopRowFirst(mDrawable.topRowFirst());
    GLuint framebuffer = 0;
    oes::glGenFramebuffersOES(1, &framebuffer);
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    struct Release {
        EAGLContext *context;
        GLuint framebuffer;
        GLuint shown;
        ~Release()
        {
            context->releaseFramebufferStorage(framebuffer);
            oes::glDeleteFramebuffersOES(1, &framebuffer);
            oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, shown);
        }
    } release{mContext.get(), framebuffer, viewFramebuffer};
    if (!mContext->framebufferStorage(GL_FRAMEBUFFER_OES, &storage) ||
        oes::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES) {
        return std::nullopt;
    }
    const CoverageMask mask;
    if (!CoverageMask::loadTextureMatrix(area.rect)) {
        return std::nullopt;
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::array<GLint, 4> viewport = frameViewport();
    const Rect rf = mProjection.renderFrame();
    loadFrameProjection(viewport, rf);
    mMelter->draw(static_cast<float>(viewport[2]) / rf.width, mask.texture());
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    const int W = backingWidth;
    const int H = backingHeight;
    std::vector<uchar> pixels(static_cast<size_t>(W) * static_cast<size_t>(H) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    QRect box = CoverageMask::boundsOf(pixels.data(), W, H, qsizetype(W) * 4);
    if (box.isEmpty()) {
        return std::nullopt;
    }
    if (!mDrawable.topRowFirst()) {
        box.moveTop(H - 1 - box.bottom());
    }
    return box;
}

std::optional<QImage> EAGLView::getUIImage()
{
    if (!mContext) {
        return std::nullopt;
    }
    layoutSubviews();
    // A comparison is for the eyes only: the capture reads the melt as it is.
    // So is the protect mask's tint.
    const Compare shown = mCompare;
    const double divider = mCompareDivider;
    const bool tint = mProtectTint;
    if (shown != Compare::Off) {
        setCompare(Compare::Off);
    }
    setProtectTint(false);
    struct ShowAgain {
        EAGLView *view;
        Compare mode;
        double divider;
        bool tint;
        ~ShowAgain()
        {
            if (mode != Compare::Off) {
                view->setCompare(mode, divider);
            }
            view->setProtectTint(tint);
        }
    } showAgain{this, shown, divider, tint};
    displayIfNeeded();

    // The picture is cropped to where the grid draws it, not by its colours: a black or a
    // dark photo is as much a picture as any.
    const std::optional<QRect> box = pictureCoverage();
    // The frame on screen: first row at the top, B, G, R, A or R, G, B, A bytes.
    const QImage &frame = frameImage();
    const int W = frame.width();
    const int H = frame.height();
    if (!box || W <= 0 || H <= 0 || W != backingWidth || H != backingHeight) {
        return std::nullopt;
    }
    // The fourth byte is ignored: the result has no alpha.
    QImage result = frame.copy(*box).convertToFormat(QImage::Format_RGBX8888);
    result.setDevicePixelRatio(1.0);
    return result;
}

std::optional<QString> EAGLView::pushedSave()
{
    std::optional<QImage> image = getUIImage();
    if (!image) {
        return std::nullopt;
    }
    return PhotoAlbum::saveImage(*image);
}
