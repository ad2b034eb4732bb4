// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/PictureRenderer.h"

#include "Classes/engine/Goopix.h"
#include "platform/gl/EAGLContext.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
QString tr(const char *text) { return QCoreApplication::translate("PictureRenderer", text); }

void setError(QString *error, const QString &message)
{
    if (error) {
        *error = message;
    }
}
} // namespace

std::unique_ptr<PictureRenderer> PictureRenderer::create(QString *error)
{
    std::unique_ptr<PictureRenderer> r(new PictureRenderer());
    r->mContext = EAGLContext::initWithAPI(EAGLContext::kEAGLRenderingAPIOpenGLES1);
    if (!r->mContext || !EAGLContext::setCurrentContext(r->mContext.get())) {
        setError(error, tr("The picture cannot be drawn: %1").arg(EAGLContext::lastError()));
        return nullptr;
    }
    GLint maxTexture = 0;
    GLint maxRenderbuffer = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_OES, &maxRenderbuffer);
    r->mMaxTexture = maxTexture;
    r->mMaxTile = std::min<int>(kTileSide, maxRenderbuffer > 0 ? maxRenderbuffer : kTileSide);
    return r;
}

PictureRenderer::~PictureRenderer()
{
    if (!mContext) {
        return;
    }
    EAGLContext::setCurrentContext(mContext.get());
    if (mTexture) {
        glDeleteTextures(1, &mTexture);
    }
    if (mFramebuffer) {
        oes::glDeleteFramebuffersOES(1, &mFramebuffer);
        oes::glDeleteRenderbuffersOES(1, &mRenderbuffer);
    }
    EAGLContext::setCurrentContext(nullptr);
}

bool PictureRenderer::setPicture(const QImage &picture, QString *error)
{
    if (picture.isNull() || picture.width() > maxPictureSide() || picture.height() > maxPictureSide()) {
        setError(error, tr("The picture is empty or larger than the renderer can take."));
        return false;
    }
    EAGLContext::setCurrentContext(mContext.get());
    // Uploaded in the picture's own byte order where it is Qt's 32-bit one (BGRA in memory), so
    // a large photo is never copied on the way.
    QImage pixels = picture;
    if (pixels.format() != QImage::Format_RGB32 && pixels.format() != QImage::Format_ARGB32_Premultiplied) {
        pixels = pixels.convertToFormat(pixels.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                  : QImage::Format_RGB32);
    }
    const int W = pixels.width();
    const int H = pixels.height();
    if (!mTexture) {
        glGenTextures(1, &mTexture);
    }
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, W + 2, H + 2, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    // A black border of one pixel: the mesh may pull the picture's surroundings into view, and
    // those show black as on the screen.
    const std::vector<quint32> black(static_cast<size_t>(std::max(W, H) + 2), 0xFF000000u);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W + 2, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE, black.data());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, H + 1, W + 2, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE, black.data());
    for (int y = 0; y < H; ++y) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y + 1, 1, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE, black.data());
        glTexSubImage2D(GL_TEXTURE_2D, 0, W + 1, y + 1, 1, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE, black.data());
    }
    if (pixels.bytesPerLine() == W * 4) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, W, H, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels.constBits());
    } else {
        for (int y = 0; y < H; ++y) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 1, y + 1, W, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels.constScanLine(y));
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (glGetError() != GL_NO_ERROR) {
        setError(error, tr("The renderer has no room for a picture of %1 × %2 pixels.").arg(W).arg(H));
        return false;
    }
    mPictureSize = pixels.size();
    return true;
}

void PictureRenderer::releasePicture()
{
    if (mTexture) {
        EAGLContext::setCurrentContext(mContext.get());
        glDeleteTextures(1, &mTexture);
        mTexture = 0;
    }
}

std::optional<QImage> PictureRenderer::render(const MeshSnapshot &mesh, QSize size, const Progress &progress,
                                              QString *error)
{
    if (mesh.isEmpty() || mPictureSize.isEmpty() || size.isEmpty()) {
        setError(error, tr("There is no melt to draw."));
        return std::nullopt;
    }
    EAGLContext::setCurrentContext(mContext.get());
    if (!mFramebuffer) {
        oes::glGenFramebuffersOES(1, &mFramebuffer);
        oes::glGenRenderbuffersOES(1, &mRenderbuffer);
        oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, mFramebuffer);
        oes::glBindRenderbufferOES(GL_RENDERBUFFER_OES, mRenderbuffer);
        oes::glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGBA8_OES, mMaxTile, mMaxTile);
        oes::glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                          mRenderbuffer);
        if (oes::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES) {
            setError(error, tr("The renderer cannot draw offscreen."));
            return std::nullopt;
        }
    }
    // Qt's own 32-bit order, read back as BGRA: the encoders take it without a copy.
    QImage target(size, QImage::Format_RGB32);
    if (target.isNull()) {
        setError(error, tr("There is not enough memory for a picture of %1 × %2 pixels.")
                            .arg(size.width()).arg(size.height()));
        return std::nullopt;
    }
    const int across = (size.width() + mMaxTile - 1) / mMaxTile;
    const int down = (size.height() + mMaxTile - 1) / mMaxTile;
    int done = 0;
    for (int ty = 0; ty < down; ++ty) {
        for (int tx = 0; tx < across; ++tx) {
            const QRect tile(tx * mMaxTile, ty * mMaxTile, std::min(mMaxTile, size.width() - tx * mMaxTile),
                             std::min(mMaxTile, size.height() - ty * mMaxTile));
            if (!renderTile(mesh, size, tile, target)) {
                setError(error, tr("The renderer failed while drawing the picture."));
                return std::nullopt;
            }
            if (progress && !progress(++done, across * down)) {
                return std::nullopt;
            }
        }
    }
    return target;
}

bool PictureRenderer::renderTile(const MeshSnapshot &mesh, QSize size, const QRect &tile, QImage &target)
{
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, mFramebuffer);
    glViewport(0, 0, tile.width(), tile.height());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    // The mesh's texture coordinates address the 1024² layout, in which the picture fills its
    // area; that area, in mesh space (whose y runs up), is what the picture covers at rest.
    const Goopix::PictureArea area = Goopix::pictureAreaFor(
        Size{float(mPictureSize.width()), float(mPictureSize.height())}, mesh.grid);
    const double side = Goopix::kTextureSide;
    const double gx = mesh.grid.width / side;
    const double gy = mesh.grid.height / side;
    const double pictureLeft = area.rect.x * gx;
    const double pictureTop = mesh.grid.height - area.rect.y * gy;
    const double kx = area.rect.width * gx / size.width();
    const double ky = area.rect.height * gy / size.height();
    const double left = pictureLeft + tile.left() * kx;
    const double right = pictureLeft + (tile.left() + tile.width()) * kx;
    const double top = pictureTop - tile.top() * ky;
    const double bottom = pictureTop - (tile.top() + tile.height()) * ky;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(float(left), float(right), float(bottom), float(top), -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // Texture coordinates of that area land on the bordered picture's own pixels.
    const double W = mPictureSize.width();
    const double H = mPictureSize.height();
    const double ks = side * W / (area.rect.width * (W + 2.0));
    const double kt = side * H / (area.rect.height * (H + 2.0));
    const double ts = (1.0 - area.rect.x * W / area.rect.width) / (W + 2.0);
    const double tt = (1.0 - area.rect.y * H / area.rect.height) / (H + 2.0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(float(ts), float(tt), 0.0f);
    glScalef(float(ks), float(kt), 1.0f);
    glMatrixMode(GL_MODELVIEW);

    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    mesh.draw(mTexture);

    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    std::vector<unsigned char> pixels(static_cast<size_t>(tile.width()) * tile.height() * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, tile.width(), tile.height(), GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(tile.width()) * 4;
    for (int y = 0; y < tile.height(); ++y) {
        // GL's rows count from the bottom.
        const unsigned char *source = pixels.data() + static_cast<size_t>(tile.height() - 1 - y) * rowBytes;
        std::memcpy(target.scanLine(tile.top() + y) + static_cast<size_t>(tile.left()) * 4, source, rowBytes);
    }
    return true;
}
