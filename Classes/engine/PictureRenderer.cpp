// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/PictureRenderer.h"

#include "Classes/engine/CoverageMask.h"

#include "Classes/engine/Goopix.h"
#include "platform/gl/EAGLContext.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Draws a melted mesh over a picture offscreen with OpenGL ES 1, in a context of its own that is
// made current again before GL is used. The picture comes in through beginPicture() and
// addPicturePart(), which frame it with a border, or through setLayoutTexture() as a plain square.
// From there two paths share one texture and one framebuffer: renderBands() cuts the output into
// tiles and hands finished rows to a sink, with render() gathering them into one image, while
// setFrame() and then renderFrame() draw single frames. Both draw upside down, so that rows read
// from GL come out top first.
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
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_OES, &maxRenderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    r->mMaxTexture = maxTexture;
    // A driver that reports no renderbuffer limit leaves the tile at kTileSide; a smaller limit
    // shrinks it.
    r->mMaxTile = std::min<int>(kTileSide, maxRenderbuffer > 0 ? maxRenderbuffer : kTileSide);
    r->mMaxViewport = QSize(maxViewport[0], maxViewport[1]);
    return r;
}

PictureRenderer::~PictureRenderer()
{
    // create() drops a renderer whose context could not be made, and then there is nothing in GL
    // to free.
    if (!mContext) {
        return;
    }
    // Names can only be deleted in the context that holds them, so it is made current first and
    // let go last.
    EAGLContext::setCurrentContext(mContext.get());
    if (mTexture) {
        glDeleteTextures(1, &mTexture);
    }
    destroyFramebuffer();
    EAGLContext::setCurrentContext(nullptr);
}

bool PictureRenderer::setPicture(const QImage &picture, QString *error)
{
    return beginPicture(picture.size(), error) && addPicturePart(picture, QPoint(0, 0), error);
}

bool PictureRenderer::beginPicture(QSize size, QString *error)
{
    if (size.isEmpty() || size.width() > maxPictureSide() || size.height() > maxPictureSide()) {
        setError(error, tr("The picture is empty or larger than the renderer can take."));
        return false;
    }
    EAGLContext::setCurrentContext(mContext.get());
    const int W = size.width();
    const int H = size.height();
    if (!mTexture) {
        glGenTextures(1, &mTexture);
    }
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Null data only reserves the space. A 4 × 3 picture gets a 6 × 5 texture, with its first
    // pixel at texel (1, 1).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, W + 2, H + 2, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    // A black border of one pixel: the mesh may pull the picture's surroundings into view, and
    // those show black as on the screen.
    const std::vector<quint32> black(static_cast<size_t>(std::max(W, H) + 2), 0xFF000000u);
    // One run of black serves all four edges because it is as long as the longest of them. The two
    // rows take the corners, so the columns start at row 1 and are H high.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W + 2, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE, black.data());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, H + 1, W + 2, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE, black.data());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 1, 1, H, GL_BGRA_EXT, GL_UNSIGNED_BYTE, black.data());
    glTexSubImage2D(GL_TEXTURE_2D, 0, W + 1, 1, 1, H, GL_BGRA_EXT, GL_UNSIGNED_BYTE, black.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping repeats the edge texels, so any coordinate beyond the picture's border still reads
    // black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (glGetError() != GL_NO_ERROR) {
        setError(error, tr("The renderer has no room for a picture of %1 × %2 pixels.").arg(W).arg(H));
        mPictureSize = QSize();
        return false;
    }
    mPictureSize = size;
    mBordered = true;
    return true;
}

bool PictureRenderer::addPicturePart(const QImage &part, QPoint at, QString *error)
{
    // beginPicture() must have succeeded first, and the part must lie wholly inside the announced
    // size, or the upload could paint over the border.
    if (!mBordered || !mTexture || part.isNull() || !QRect(QPoint(0, 0), mPictureSize).contains(QRect(at, part.size()))) {
        setError(error, tr("The picture is empty or larger than the renderer can take."));
        return false;
    }
    EAGLContext::setCurrentContext(mContext.get());
    // Uploaded in the picture's own byte order where it is Qt's 32-bit one (BGRA in memory), so
    // a large photo is never copied on the way.
    QImage pixels = part;
    // Alpha has to be premultiplied, since the mesh is blended with GL_ONE for the source.
    if (pixels.format() != QImage::Format_RGB32 && pixels.format() != QImage::Format_ARGB32_Premultiplied) {
        pixels = pixels.convertToFormat(pixels.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                  : QImage::Format_RGB32);
    }
    const int w = pixels.width();
    const int h = pixels.height();
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // OpenGL ES 1 has no setting for a row length, so an image whose rows carry extra bytes is
    // sent one row at a time.
    if (pixels.bytesPerLine() == w * 4) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, at.x() + 1, at.y() + 1, w, h, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                        pixels.constBits());
    } else {
        for (int y = 0; y < h; ++y) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, at.x() + 1, at.y() + y + 1, w, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                            pixels.constScanLine(y));
        }
    }
    if (glGetError() != GL_NO_ERROR) {
        setError(error, tr("The renderer has no room for a picture of %1 × %2 pixels.")
                            .arg(mPictureSize.width()).arg(mPictureSize.height()));
        return false;
    }
    return true;
}

bool PictureRenderer::setLayoutTexture(const QImage &square, QString *error)
{
    if (square.isNull() || square.width() != square.height() || square.width() > mMaxTexture) {
        setError(error, tr("The picture's texture could not be read."));
        return false;
    }
    EAGLContext::setCurrentContext(mContext.get());
    // Any of the three RGBA formats goes up as it is; others are converted because GL reads the
    // bytes as R, G, B, A.
    const QImage rgba = square.format() == QImage::Format_RGBA8888_Premultiplied ||
                                square.format() == QImage::Format_RGBA8888 ||
                                square.format() == QImage::Format_RGBX8888
                            ? square
                            : square.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (mTexture) {
        glDeleteTextures(1, &mTexture);
    }
    glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.constBits());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &mTexture);
        mTexture = 0;
        setError(error, tr("The picture's texture could not be made."));
        return false;
    }
    // Without the border flag loadPictureTextureMatrix() leaves the coordinates as they are, which
    // suits a texture already in the layout. renderBands() refuses such a texture, so only
    // renderFrame() draws it.
    mBordered = false;
    mPictureSize = QSize();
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

bool PictureRenderer::makeFramebuffer(QSize size)
{
    if (mFramebuffer && mFramebufferSize == size) {
        oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, mFramebuffer);
        return true;
    }
    destroyFramebuffer();
    oes::glGenFramebuffersOES(1, &mFramebuffer);
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, mFramebuffer);
    // The context's storage, as the screen's: a BGRA texture where GL has one, so the tiles,
    // read as BGRA, come back without a conversion.
    mStorage.setPixelSize(size);
    mStorage.setFrameFormat(QImage::Format_RGB32);
    if (!mContext->framebufferStorage(GL_FRAMEBUFFER_OES, &mStorage) ||
        oes::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES) {
        destroyFramebuffer();
        return false;
    }
    // Recorded only after the completeness check, so a failed size is never taken for a ready one.
    mFramebufferSize = size;
    return true;
}

void PictureRenderer::destroyFramebuffer()
{
    if (mFramebuffer) {
        // The storage is released by the framebuffer's name, so this comes before the name itself
        // is deleted.
        mContext->releaseFramebufferStorage(mFramebuffer);
        oes::glDeleteFramebuffersOES(1, &mFramebuffer);
        mFramebuffer = 0;
    }
    mFramebufferSize = QSize();
}

void PictureRenderer::loadPictureTextureMatrix(Size frame) const
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    if (mBordered) {
        // The mesh's texture coordinates address the 1024² layout, in which the picture fills its
        // area; the coordinates of that area land on the bordered picture's own pixels.
        const Goopix::PictureArea area = Goopix::pictureAreaFor(
            Size{float(mPictureSize.width()), float(mPictureSize.height())}, frame);
        const double side = Goopix::kTextureSide;
        const double W = mPictureSize.width();
        const double H = mPictureSize.height();
        // A coordinate s becomes u = ((s × side - area.x) × W / area.width + 1) / (W + 2), split
        // here into a scale and a shift; the 1 and the 2 account for the border. With W = 2046 and
        // an area as wide as the layout, s = 0 gives 1 / 2048 and s = 1 gives 2047 / 2048, the
        // picture's outer edges.
        const double ks = side * W / (area.rect.width * (W + 2.0));
        const double kt = side * H / (area.rect.height * (H + 2.0));
        const double ts = (1.0 - area.rect.x * W / area.rect.width) / (W + 2.0);
        const double tt = (1.0 - area.rect.y * H / area.rect.height) / (H + 2.0);
        // GL applies the call made last first, so the coordinates are scaled and then shifted.
        glTranslatef(float(ts), float(tt), 0.0f);
        glScalef(float(ks), float(kt), 1.0f);
    }
    glMatrixMode(GL_MODELVIEW);
}

std::optional<QImage> PictureRenderer::render(const MeshSnapshot &mesh, QSize size, const Progress &progress,
                                              QString *error)
{
    if (size.isEmpty()) {
        setError(error, tr("There is no melt to draw."));
        return std::nullopt;
    }
    // Qt's own 32-bit order, read back as BGRA: the encoders take it without a copy.
    QImage target(size, QImage::Format_RGB32);
    if (target.isNull()) {
        setError(error, tr("There is not enough memory for a picture of %1 × %2 pixels.")
                            .arg(size.width()).arg(size.height()));
        return std::nullopt;
    }
    // The rows are valid only during the call, so each band is copied into its place at once; top
    // is its first row in the target.
    const bool drawn = renderBands(mesh, size, [&](const QImage &rows, int top) {
        const size_t rowBytes = static_cast<size_t>(size.width()) * 4;
        for (int y = 0; y < rows.height(); ++y) {
            std::memcpy(target.scanLine(top + y), rows.constScanLine(y), rowBytes);
        }
        return true;
    }, progress, error);
    // The sink never refuses, so a failure with error left untouched means that progress asked to
    // stop.
    if (!drawn) {
        return std::nullopt;
    }
    return target;
}

bool PictureRenderer::renderBands(const MeshSnapshot &mesh, QSize size, const BandSink &sink,
                                  const Progress &progress, QString *error)
{
    if (mesh.isEmpty() || !mBordered || mPictureSize.isEmpty() || !mTexture || size.isEmpty()) {
        setError(error, tr("There is no melt to draw."));
        return false;
    }
    EAGLContext::setCurrentContext(mContext.get());
    // Tiles as wide as the picture where GL allows, so that each is read straight into the rows
    // of its band, and no taller than a band.
    const int tileWidth = std::min(mMaxTile, size.width());
    const int tileHeight = std::min({mMaxTile, kBandRows, size.height()});
    if (!makeFramebuffer(QSize(tileWidth, tileHeight))) {
        setError(error, tr("The renderer cannot draw offscreen."));
        return false;
    }
    const int across = (size.width() + tileWidth - 1) / tileWidth;
    const int down = (size.height() + tileHeight - 1) / tileHeight;
    // One row of tiles at a time: the whole picture is never held here.
    QImage band(size.width(), tileHeight, QImage::Format_RGB32);
    if (band.isNull()) {
        setError(error, tr("There is not enough memory for a picture of %1 × %2 pixels.")
                            .arg(size.width()).arg(size.height()));
        return false;
    }
    int done = 0;
    for (int ty = 0; ty < down; ++ty) {
        const int top = ty * tileHeight;
        const int height = std::min(tileHeight, size.height() - top);
        for (int tx = 0; tx < across; ++tx) {
            const QRect tile(tx * tileWidth, top, std::min(tileWidth, size.width() - tx * tileWidth), height);
            if (!renderTile(mesh, size, tile, band)) {
                setError(error, tr("The renderer failed while drawing the picture."));
                return false;
            }
            if (progress && !progress(++done, across * down)) {
                return false;
            }
        }
        // The last band's rows, without a copy.
        const QImage rows = height == band.height()
                                ? band
                                : QImage(band.constBits(), size.width(), height, band.bytesPerLine(), band.format());
        if (!sink(rows, top)) {
            return false;
        }
    }
    return true;
}

bool PictureRenderer::renderTile(const MeshSnapshot &mesh, QSize size, const QRect &tile, QImage &band)
{
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, mFramebuffer);
    // Where GL's viewport can hold the whole picture, every tile is the same projection moved by
    // whole pixels, so the tiles put together are the picture drawn at once.
    const bool whole = size.width() <= mMaxViewport.width() && size.height() <= mMaxViewport.height();
    const QRect drawn = whole ? QRect(QPoint(0, 0), size) : tile;
    if (whole) {
        glViewport(-tile.left(), -tile.top(), size.width(), size.height());
    } else {
        glViewport(0, 0, tile.width(), tile.height());
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    // The picture's area of the 1024² layout, in mesh space (whose y runs up), is what the
    // picture covers at rest; the tile is its part of it.
    const Goopix::PictureArea area = Goopix::pictureAreaFor(
        Size{float(mPictureSize.width()), float(mPictureSize.height())}, mesh.grid);
    const double side = Goopix::kTextureSide;
    const double gx = mesh.grid.width / side;
    const double gy = mesh.grid.height / side;
    const double pictureLeft = area.rect.x * gx;
    const double pictureTop = mesh.grid.height - area.rect.y * gy;
    const double kx = area.rect.width * gx / size.width();
    const double ky = area.rect.height * gy / size.height();
    const double left = pictureLeft + drawn.left() * kx;
    const double right = pictureLeft + (drawn.left() + drawn.width()) * kx;
    const double top = pictureTop - drawn.top() * ky;
    const double bottom = pictureTop - (drawn.top() + drawn.height()) * ky;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Upside down, as the screen draws it: GL's first row is the tile's top one, and the back
    // faces are culled where an upright drawing culls the front ones.
    glOrthof(float(left), float(right), float(top), float(bottom), -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    loadPictureTextureMatrix(mesh.grid);

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Smooth at the picture's own pixels; what lies outside the tile is not drawn.
    const Rect seen{float(pictureLeft + tile.left() * kx), float(pictureTop - (tile.top() + tile.height()) * ky),
                    float(tile.width() * kx), float(tile.height() * ky)};
    mesh.draw(mTexture, MeshSnapshot::Detail{&mRefined, float(1.0 / kx), MeshSnapshot::kExportCellPixels, &seen});

    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const size_t rowBytes = static_cast<size_t>(tile.width()) * 4;
    if (static_cast<qsizetype>(rowBytes) == band.bytesPerLine()) {
        // A tile as wide as the band: its rows go straight to their place.
        glReadPixels(0, 0, tile.width(), tile.height(), GL_BGRA_EXT, GL_UNSIGNED_BYTE, band.bits());
        return glGetError() == GL_NO_ERROR;
    }
    // Read in slices, so the read-back needs no tile-sized buffer.
    constexpr int kSliceRows = 64;
    std::vector<unsigned char> pixels(rowBytes * std::min(kSliceRows, tile.height()));
    for (int first = 0; first < tile.height(); first += kSliceRows) {
        const int rows = std::min(kSliceRows, tile.height() - first);
        glReadPixels(0, first, tile.width(), rows, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels.data());
        if (glGetError() != GL_NO_ERROR) {
            return false;
        }
        for (int r = 0; r < rows; ++r) {
            const int y = first + r;
            std::memcpy(band.scanLine(y) + static_cast<size_t>(tile.left()) * 4, pixels.data() + r * rowBytes,
                        rowBytes);
        }
    }
    return true;
}

bool PictureRenderer::setFrame(QSize canvas, QRect layout, QRect region, Size frame, Rect projection,
                               QString *error)
{
    // The region has to lie on the canvas because it is read back from there; the layout may reach
    // beyond it and is held only to the viewport limit.
    if (region.isEmpty() || layout.isEmpty() || !QRect(QPoint(0, 0), canvas).contains(region) ||
        canvas.width() > mMaxViewport.width() || canvas.height() > mMaxViewport.height() ||
        layout.width() > mMaxViewport.width() || layout.height() > mMaxViewport.height()) {
        setError(error, tr("%1 × %2 pixels is more than this system's OpenGL can draw")
                            .arg(std::max(canvas.width(), layout.width()))
                            .arg(std::max(canvas.height(), layout.height())));
        return false;
    }
    EAGLContext::setCurrentContext(mContext.get());
    // renderBands() may give the shared framebuffer the tile's size, so setFrame() must run again
    // before renderFrame() is used after it.
    if (!makeFramebuffer(canvas)) {
        setError(error, tr("OpenGL cannot make a frame of %1 × %2 pixels").arg(canvas.width()).arg(canvas.height()));
        return false;
    }
    mFrameSize = region.size();
    // Drawn upside down, GL counts rows from the top.
    mFrameViewport = layout;
    mFrameRead = region;
    mFrame = frame;
    mProjection = projection;
    return true;
}

QImage PictureRenderer::renderFrame(const MeshSnapshot &mesh, float value) { return renderFrame(mesh, value, false); }

QImage PictureRenderer::renderCoverage(const MeshSnapshot &mesh, float value) { return renderFrame(mesh, value, true); }

QImage PictureRenderer::renderFrame(const MeshSnapshot &mesh, float value, bool coverage)
{
    if (!mFramebuffer || mFrameSize.isEmpty() || !mTexture || mesh.isEmpty()) {
        return {};
    }
    EAGLContext::setCurrentContext(mContext.get());
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, mFramebuffer);
    glViewport(mFrameViewport.x(), mFrameViewport.y(), mFrameViewport.width(), mFrameViewport.height());
    std::optional<CoverageMask> mask;
    if (coverage) {
        // The mask over the picture's area of the layout the grid's coordinates address.
        mask.emplace();
        const Goopix::PictureArea area = Goopix::pictureAreaFor(Size{mesh.picture.width, mesh.picture.height}, mesh.grid);
        if (!CoverageMask::loadTextureMatrix(area.rect)) {
            return {};
        }
    } else {
        loadPictureTextureMatrix(mFrame);
    }
    const Rect &r = mProjection;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(r.x, r.x + r.width, r.y + r.height, r.y, -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // As the screen draws: at the screen's own canvas and layout the frame is its pixels.
    MeshSnapshot::draw(mesh.vertices.data(), mesh.columns, mesh.rows, value, mask ? mask->texture() : mTexture,
                       mask.has_value(),
                       MeshSnapshot::Detail{&mRefined, float(mFrameViewport.width()) / r.width,
                                            MeshSnapshot::kScreenCellPixels});
    if (mask) {
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    }

    const int w = mFrameSize.width();
    const int h = mFrameSize.height();
    // Qt's own 32-bit order, read as BGRA from the BGRA storage where GL allows it: Mesa copies
    // that without a conversion, and the encoders take it as it is.
    const bool bgra = mContext->readsBgra();
    QImage frame(w, h, bgra ? QImage::Format_RGB32 : QImage::Format_RGBX8888);
    if (frame.isNull()) {
        return {};
    }
    // Drawn upside down, GL's first row is the top one: read straight into the frame's rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(mFrameRead.x(), mFrameRead.y(), w, h, bgra ? GL_BGRA_EXT : GL_RGBA, GL_UNSIGNED_BYTE, frame.bits());
    for (int y = 0; !bgra && y < h; ++y) {
        uchar *target = frame.scanLine(y);
        for (int x = 0; x < w; ++x) {
            target[4 * x + 3] = 0xFF;
        }
    }
    return frame;
}
