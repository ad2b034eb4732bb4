// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/export/OffscreenMeshRenderer.h"

#include "Classes/engine/Goopix.h"
#include "platform/gl/EAGLContext.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

// Frames are RGBX8888, whose first byte in memory is red: a red of 1 or 255 counts as content, the
// cleared background's 0 does not.
inline bool isContent(const uchar *pixel) { return (pixel[0] & 1u) != 0; }

// The bounds start inside out, so the first content pixel sets all four; with none, `right` stays
// -1 and the result is a null rectangle. Both corners are inclusive: a single pixel at (5, 7)
// gives a 1 × 1 rectangle.
QRect boundsOf(const QImage &frame)
{
    int left = frame.width();
    int right = -1;
    int top = frame.height();
    int bottom = -1;
    for (int y = 0; y < frame.height(); ++y) {
        const uchar *row = frame.constScanLine(y);
        for (int x = 0; x < frame.width(); ++x) {
            if (isContent(row + 4 * x)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

OffscreenMeshRenderer::OffscreenMeshRenderer() = default;

// GL names can only be deleted while their context is current, so it is made current first and let
// go last, before the member itself is released. Without a context there is nothing to delete.
OffscreenMeshRenderer::~OffscreenMeshRenderer()
{
    if (mContext) {
        EAGLContext::setCurrentContext(mContext.get());
        destroyFramebuffer();
        if (mTexture) {
            glDeleteTextures(1, &mTexture);
        }
        EAGLContext::setCurrentContext(nullptr);
    }
}

bool OffscreenMeshRenderer::begin(AnimationSource source, QString *error)
{
    if (source.mesh.isEmpty()) {
        *error = QStringLiteral("there is no picture to draw");
        return false;
    }
    if (source.texture.isNull() || source.texture.width() != source.texture.height()) {
        *error = QStringLiteral("the picture's texture could not be read");
        return false;
    }
    mContext = EAGLContext::initWithAPI(EAGLContext::kEAGLRenderingAPIOpenGLES1);
    if (!mContext || !EAGLContext::setCurrentContext(mContext.get())) {
        *error = QStringLiteral("no OpenGL ES context for drawing the frames: %1").arg(EAGLContext::lastError());
        // Without a context, setFrame() and render() refuse to work and the destructor skips its
        // GL calls.
        mContext.reset();
        return false;
    }
    // The limits can only be asked of a current context; usePhoto() and setFrame() check sizes
    // against them later.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, mMaxViewport);
    mSource = std::move(source);
    mMesh = std::move(mSource.mesh);
    mSource.photo = QImage(); // usePhoto() is handed it when wanted
    const GLuint texture = uploadTexture(mSource.texture, false);
    // GL holds its own copy of the pixels by now, so this reference need not last through the
    // export.
    mSource.texture = QImage();
    if (texture == 0) {
        *error = QStringLiteral("the picture's texture could not be made");
        return false;
    }
    mTexture = texture;
    return true;
}

// Returns 0 when GL reports an error, after deleting the new name; otherwise the caller owns the
// texture.
GLuint OffscreenMeshRenderer::uploadTexture(const QImage &bitmap, bool clamp)
{
    // These three formats already lie in memory as R, G, B, A bytes, the order GL_RGBA with
    // GL_UNSIGNED_BYTE reads, so they go up unconverted.
    const QImage rgba = bitmap.format() == QImage::Format_RGBA8888_Premultiplied ||
                                bitmap.format() == QImage::Format_RGBA8888 ||
                                bitmap.format() == QImage::Format_RGBX8888
                            ? bitmap
                            : bitmap.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    GLuint texture = 0;
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.constBits());
    // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete and not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL repeats textures by default, which would bring the photo's opposite edge in where the
    // black border is wanted.
    if (clamp) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

bool OffscreenMeshRenderer::usePhoto(const QImage &photo, QString *error)
{
    if (photo.isNull()) {
        *error = QStringLiteral("no full-resolution photo is kept");
        return false;
    }
    // One black pixel around the photo stands for the letterbox: clamped coordinates outside
    // the photo land on it.
    QImage bordered;
    // The border takes two pixels from each dimension: with a limit of 4096, a photo of 8192 ×
    // 4096 is scaled to 4094 × 2047.
    const int limit = mMaxTextureSize - 2;
    QImage inner = photo;
    if (inner.width() > limit || inner.height() > limit) {
        inner = inner.scaled(QSize(limit, limit), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    bordered = QImage(inner.width() + 2, inner.height() + 2, QImage::Format_RGBA8888_Premultiplied);
    bordered.fill(QColor(0, 0, 0, 255));
    {
        // The inner scope ends the painter before the bordered image is read for the upload.
        QPainter painter(&bordered);
        painter.drawImage(1, 1, inner);
    }
    const GLuint texture = uploadTexture(bordered, true);
    if (texture == 0) {
        *error = QStringLiteral("the photo is too large for this system's OpenGL (%1 × %2 pixels)")
                     .arg(photo.width())
                     .arg(photo.height());
        return false;
    }
    // The old texture goes only once the new one exists, so a failure above leaves the renderer
    // drawing as before.
    glDeleteTextures(1, &mTexture);
    mTexture = texture;

    // The grid's texture coordinates run over the 1024² letterbox; the photo sits in its area.
    const Goopix::PictureArea area = Goopix::pictureAreaFor(
        Size{static_cast<float>(photo.width()), static_cast<float>(photo.height())}, mSource.viewSize);
    const double side = Goopix::kTextureSide;
    const double ax = area.rect.x / side;
    const double ay = area.rect.y / side;
    const double aw = area.rect.width / side;
    const double ah = area.rect.height / side;
    const double tw = bordered.width();
    const double th = bordered.height();
    const double pw = inner.width();
    const double ph = inner.height();
    // A grid coordinate s maps to (1 + pw · (s - ax) / aw) / tw, the 1 skipping the border. For a
    // photo 1000 pixels wide with ax 0.25 and aw 0.5, s = 0.25 lands on 1/1002 and s = 0.75 on
    // 1001/1002, the photo's two edges.
    mTextureMatrix[0] = static_cast<float>(pw / (aw * tw));
    mTextureMatrix[1] = static_cast<float>(ph / (ah * th));
    mTextureMatrix[2] = static_cast<float>((1.0 - pw * ax / aw) / tw);
    mTextureMatrix[3] = static_cast<float>((1.0 - ph * ay / ah) / th);
    mDrawsPhoto = true;
    return true;
}

// Needs the context current. Zeroing the names makes a second call harmless and tells render()
// that there is no frame.
void OffscreenMeshRenderer::destroyFramebuffer()
{
    if (mFramebuffer) {
        oes::glDeleteFramebuffersOES(1, &mFramebuffer);
        mFramebuffer = 0;
    }
    if (mRenderbuffer) {
        oes::glDeleteRenderbuffersOES(1, &mRenderbuffer);
        mRenderbuffer = 0;
    }
}

bool OffscreenMeshRenderer::setFrame(QSize canvas, QRect layout, QRect region, QString *error)
{
    if (!mContext) {
        *error = QStringLiteral("the renderer has not started");
        return false;
    }
    // The region must lie within the canvas, since pixels read from outside it are undefined; the
    // layout may reach beyond. Its size is still limited, because GL silently clamps a larger
    // viewport, which would change the picture's scale. A refusal here keeps the previous frame.
    if (region.isEmpty() || layout.isEmpty() || !QRect(QPoint(0, 0), canvas).contains(region) ||
        canvas.width() > mMaxViewport[0] || canvas.height() > mMaxViewport[1] ||
        layout.width() > mMaxViewport[0] || layout.height() > mMaxViewport[1]) {
        *error = QStringLiteral("%1 × %2 pixels is more than this system's OpenGL can draw")
                     .arg(std::max(canvas.width(), layout.width()))
                     .arg(std::max(canvas.height(), layout.height()));
        return false;
    }
    EAGLContext::setCurrentContext(mContext.get());
    destroyFramebuffer();
    oes::glGenFramebuffersOES(1, &mFramebuffer);
    oes::glGenRenderbuffersOES(1, &mRenderbuffer);
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, mFramebuffer);
    oes::glBindRenderbufferOES(GL_RENDERBUFFER_OES, mRenderbuffer);
    oes::glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGBA8_OES, canvas.width(), canvas.height());
    oes::glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                      mRenderbuffer);
    if (oes::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES) {
        *error = QStringLiteral("OpenGL cannot make a frame of %1 × %2 pixels").arg(canvas.width()).arg(canvas.height());
        destroyFramebuffer();
        return false;
    }
    mSize = region.size();
    // GL counts rows from the bottom.
    mViewport = QRect(layout.x(), canvas.height() - layout.y() - layout.height(), layout.width(), layout.height());
    // On a canvas 480 pixels high, a region at y = 100 with height 50 is read from row 480 - 100 -
    // 50 = 330.
    mRead = QRect(region.x(), canvas.height() - region.y() - region.height(), region.width(), region.height());
    return true;
}

// Needs begin() and a successful setFrame() first, and gives a null image otherwise. The matrices
// and viewport are set anew for each frame, so values may come in any order.
QImage OffscreenMeshRenderer::render(float value)
{
    if (!mContext || !mFramebuffer) {
        return {};
    }
    EAGLContext::setCurrentContext(mContext.get());
    mMesh.animationValue = value;
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, mFramebuffer);
    glViewport(mViewport.x(), mViewport.y(), mViewport.width(), mViewport.height());

    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    if (mDrawsPhoto) {
        // GL applies the last matrix call first: coordinates are scaled, then shifted. Swapped,
        // the offset would be scaled as well.
        glTranslatef(mTextureMatrix[2], mTextureMatrix[3], 0.0f);
        glScalef(mTextureMatrix[0], mTextureMatrix[1], 1.0f);
    }
    const Rect &r = mSource.renderFrame;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(r.x, r.x + r.width, r.y, r.y + r.height, -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Clearing ignores the viewport, so the canvas around the layout turns black too.
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    // With GL's default winding, counter-clockwise triangles are the front faces, so the clockwise
    // ones are drawn.
    glCullFace(GL_FRONT);
    mMesh.draw(mTexture);
    return readFrame();
}

// Reads the framebuffer render() has just bound and drawn into.
QImage OffscreenMeshRenderer::readFrame() const
{
    const int w = mSize.width();
    const int h = mSize.height();
    QImage frame(w, h, QImage::Format_RGBX8888);
    // GL's first row is the bottom one: read straight into the rows from the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<uchar> buffer(static_cast<size_t>(w) * h * 4);
    glReadPixels(mRead.x(), mRead.y(), w, h, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
    // Rows are turned over: with h = 3, image row 0 comes from buffer row 2.
    for (int y = 0; y < h; ++y) {
        const uchar *source = buffer.data() + static_cast<size_t>(h - 1 - y) * w * 4;
        uchar *target = frame.scanLine(y);
        std::memcpy(target, source, static_cast<size_t>(w) * 4);
        for (int x = 0; x < w; ++x) {
            // RGBX8888 expects its unused byte to be 255, whatever alpha the drawing left.
            target[4 * x + 3] = 0xFF;
        }
    }
    return frame;
}

// Joins the bounds of the two end shapes; a null rectangle adds nothing to the union. This
// replaces the current frame with the whole screen canvas, so setFrame() must be called again
// before drawing frames of another size. A canvas GL cannot hold also gives an empty result, its
// message dropped.
QRect OffscreenMeshRenderer::contentBounds()
{
    QString ignored;
    const QSize canvas = mSource.screenCanvas;
    if (!setFrame(canvas, QRect(mSource.screenOrigin, mSource.screenPixels), QRect(QPoint(0, 0), canvas), &ignored)) {
        return {};
    }
    return boundsOf(render(1.0f)) | boundsOf(render(0.0f));
}
