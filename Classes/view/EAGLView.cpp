// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/view/EAGLView.h"

#include "Classes/engine/Goopix.h"
#include "Classes/engine/RefinedMesh.h"
#include "Classes/view/DisplayTexture.h"
#include "Classes/view/TapReceiver.h"
#include "platform/gl/EAGLContext.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>

EAGLView::EAGLView(QWidget *parent) : TouchView(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setToolReach(&mToolReach);
    mDrawable.setOpaque(true);
    mDrawable.setRetainedBacking(false);
    // Frames stay in the renderbuffer until they are painted: the paint reads them straight
    // into the window's backing store, in its pixel format, so nothing is copied in between.
    mDrawable.setReadsFramesItself(true);
    mDrawable.setFrameFormat(QImage::Format_RGB32);
    // Drawn upside down, as every other renderer of the melt draws it (so the screen and an
    // export agree to the pixel): GL's first row is the top one, the order the window wants.
    mDrawable.setTopRowFirst(true);
    mDrawable.setFrameSink([this](const QImage &) {
        frameReady(QSize(backingWidth, backingHeight), mFrameChange);
        ++mFramesPresented;
        emit framePresented();
    });
    // A zero-time timer fires once the events already queued have been handled.
    mDisplayTimer.setSingleShot(true);
    mDisplayTimer.setInterval(0);
    connect(&mDisplayTimer, &QTimer::timeout, this, &EAGLView::displayIfNeeded);

    mContext = EAGLContext::initWithAPI(EAGLContext::kEAGLRenderingAPIOpenGLES1);
    if (!mContext || !EAGLContext::setCurrentContext(mContext.get())) {
        mContext.reset();
        return;
    }
    mMelter.reset();
    touchesInAction = 0;
    setMultipleTouchEnabled(true);
    resetOrientation();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);
    mDisplayTexture = new DisplayTexture([this] { EAGLContext::setCurrentContext(mContext.get()); }, this);
    connect(mDisplayTexture, &DisplayTexture::changed, this, [this] {
        ++mPictureGeneration; // a texture's name may be used again for other pixels
        drawView();
    });
}

EAGLView *EAGLView::initWithCoder(QWidget *parent)
{
    auto *view = new EAGLView(parent);
    if (!view->context()) {
        delete view;
        return nullptr;
    }
    return view;
}

EAGLView::~EAGLView()
{
    if (mMelter) {
        mMelter->setMView(nullptr);
        mMelter->setChangedHandler({});
    }
    if (mContext && EAGLContext::currentContext() == mContext.get()) {
        // The engine's texture goes with the context, so release the engine while it is current.
        mMelter.reset();
        EAGLContext::setCurrentContext(nullptr);
    }
    mMelter.reset();
    mContext.reset();
}

Size EAGLView::frameSize() const
{
    return mContentFrame ? *mContentFrame : Size{static_cast<float>(width()), static_cast<float>(height())};
}

QSizeF EAGLView::contentSize() const
{
    const Size frame = frameSize();
    return QSizeF(frame.width, frame.height);
}

void EAGLView::setContentFrame(Size frame)
{
    mContentFrame = frame;
}

FramePlacement EAGLView::placement() const
{
    if (!mContentFrame) {
        return FramePlacement();
    }
    const Rect picture = mMelter ? mProjection.meshRectInView(mMelter->pictureRect(), *mContentFrame) : Rect{};
    return FramePlacement::fit(*mContentFrame, picture, QSizeF(size()));
}

void EAGLView::layoutSubviews()
{
    if (!mContext) {
        return;
    }
    EAGLContext::setCurrentContext(mContext.get());
    const qreal ratio = contentScaleFactor();
    const QSize pixels(qMax(1, qRound(width() * ratio)), qMax(1, qRound(height() * ratio)));
    // The same size keeps the renderbuffer, and with it the frame it holds.
    if (viewFramebuffer == 0 || pixels != QSize(backingWidth, backingHeight)) {
        destroyFramebuffer();
        createFramebuffer();
    }
    drawView();
}

bool EAGLView::readFrame(QImage &image, QPoint origin)
{
    if (!mContext || viewFramebuffer == 0 || !mDrawn.valid) {
        return false;
    }
    EAGLContext::setCurrentContext(mContext.get());
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, viewFramebuffer);
    return mContext->readFramebuffer(GL_FRAMEBUFFER_OES, image, origin);
}

bool EAGLView::readFramePart(QImage &image, QPoint origin, QRect part)
{
    if (!mContext || viewFramebuffer == 0 || !mDrawn.valid) {
        return false;
    }
    EAGLContext::setCurrentContext(mContext.get());
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, viewFramebuffer);
    return mContext->readFramebufferPart(GL_FRAMEBUFFER_OES, image, origin, part);
}

bool EAGLView::createFramebuffer()
{
    mDrawn.valid = false; // a new renderbuffer holds no frame
    const qreal ratio = contentScaleFactor();
    mDrawable.setPixelSize(QSize(qMax(1, qRound(width() * ratio)), qMax(1, qRound(height() * ratio))));

    oes::glGenFramebuffersOES(1, &viewFramebuffer);
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, viewFramebuffer);
    mContext->framebufferStorage(GL_FRAMEBUFFER_OES, &mDrawable);
    const QSize backing = mContext->framebufferSize(GL_FRAMEBUFFER_OES);
    backingWidth = backing.width();
    backingHeight = backing.height();

    if (oes::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES) {
        qWarning("failed to make complete framebuffer object %x", oes::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES));
        return false;
    }
    return true;
}

void EAGLView::destroyFramebuffer()
{
    if (!mContext) {
        return;
    }
    EAGLContext::setCurrentContext(mContext.get());
    mContext->releaseFramebufferStorage(viewFramebuffer);
    oes::glDeleteFramebuffersOES(1, &viewFramebuffer);
    viewFramebuffer = 0;
    if (depthRenderbuffer) {
        oes::glDeleteRenderbuffersOES(1, &depthRenderbuffer);
        depthRenderbuffer = 0;
    }
}

void EAGLView::drawView()
{
    if (!mContext) {
        return;
    }
    // The texture is made with the context current but before the frame's framebuffer is bound,
    // and at once: the picture's area in the grid is known from then on, drawn or not.
    EAGLContext::setCurrentContext(mContext.get());
    prepareTexture();
    setNeedsDisplay();
}

void EAGLView::setNeedsDisplay()
{
    mNeedsDisplay = true;
    if (!mDisplayTimer.isActive()) {
        mDisplayTimer.start();
    }
}

void EAGLView::displayIfNeeded()
{
    if (mNeedsDisplay) {
        display();
    }
}

void EAGLView::display()
{
    mNeedsDisplay = false;
    mDisplayTimer.stop();
    if (!mContext) {
        return;
    }
    EAGLContext::setCurrentContext(mContext.get());
    prepareTexture();

    const FramePlacement place = placement();
    const Size frame = frameSize();
    const double ratio = static_cast<double>(backingWidth) / std::max(1, width());
    const std::array<GLint, 4> viewport = frameViewport();
    if (mMelter && mDisplayTexture) {
        // The picture's size on the screen, in device pixels, decides whether the 1024²
        // texture is sharp enough.
        const Rect picture = mProjection.meshRectInView(mMelter->pictureRect(), frame);
        const double k = place.scale() * ratio;
        mDisplayTexture->request(mMelter, QSizeF(picture.width * k, picture.height * k), mMaxTextureSize);
    }
    const Rect rf = mProjection.renderFrame();
    bool onlyGrid = false;
    if (frameIsUnchanged(viewport, rf, &onlyGrid)) {
        // The same grid over the same texture: the frame on screen is already this one.
        ++mFramesPresented;
        emit framePresented();
        return;
    }

    // What the frame will draw is known before it is drawn: where it differs from the frame in
    // the renderbuffer, only that part is cleared and drawn again.
    const float pixelsPerUnit = static_cast<float>(viewport[2]) / rf.width;
    if (mMelter) {
        mMelter->prepareDrawing(pixelsPerUnit);
    }
    mFrameChange = changedPixels(onlyGrid, viewport, rf);
    const std::optional<QRect> scissor = mFrameChange ? std::optional<QRect>(mFrameChange->boundingRect()) : std::nullopt;

    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, viewFramebuffer);
    if (scissor) {
        // Rows count from the top, as the frame is drawn.
        glEnable(GL_SCISSOR_TEST);
        glScissor(scissor->x(), scissor->y(), scissor->width(), scissor->height());
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    loadFrameProjection(viewport, rf);

    if (mMelter) {
        mMelter->draw(pixelsPerUnit);
        drawProtectTint();
        if (scissor) {
            // The comparison sets a scissor of its own, for the part right of its divider.
            glDisable(GL_SCISSOR_TEST);
        }
        drawCompare(viewport);
    }
    glDisable(GL_SCISSOR_TEST);
    mFrameScissor = scissor;

    ++mFramesDrawn;
    mContext->presentFramebuffer(GL_FRAMEBUFFER_OES);
}

std::array<GLint, 4> EAGLView::frameViewport() const
{
    // The content frame's place in the framebuffer; drawn upside down, GL's rows count from the
    // top.
    const FramePlacement place = placement();
    const Size frame = frameSize();
    const double ratio = static_cast<double>(backingWidth) / std::max(1, width());
    const double left = place.offset().x() * ratio;
    const double top = place.offset().y() * ratio;
    const double w = frame.width * place.scale() * ratio;
    const double h = frame.height * place.scale() * ratio;
    std::array<GLint, 4> viewport{0, 0, backingWidth, backingHeight};
    if (!place.isIdentity() || mContentFrame) {
        viewport = {static_cast<GLint>(std::lround(left)), static_cast<GLint>(std::lround(top)),
                    static_cast<GLsizei>(std::lround(w)), static_cast<GLsizei>(std::lround(h))};
    }
    return viewport;
}

void EAGLView::loadFrameProjection(const std::array<GLint, 4> &viewport, const Rect &rf)
{
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(rf.x, rf.x + rf.width, rf.y + rf.height, rf.y, -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);

    // Upside down the triangles' winding turns too: the back faces are culled where an upright
    // drawing culls the front ones.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

void EAGLView::prepareTexture()
{
    if (mMelter && mMelter->hasNewImage()) {
        mMelter->prepareTexture();
        ++mPictureGeneration;
    }
}

bool EAGLView::frameIsUnchanged(const std::array<GLint, 4> &viewport, const Rect &renderFrame, bool *onlyGrid)
{
    const Vertex *grid = mMelter ? mMelter->vertices() : nullptr;
    const size_t count = grid ? static_cast<size_t>(mMelter->columns()) * static_cast<size_t>(mMelter->rows()) : 0;
    DrawnFrame now;
    now.picture = mPictureGeneration;
    now.textures = {mMelter ? mMelter->imgTexture() : 0u, mMelter ? mMelter->displayTexture() : 0u};
    now.width = backingWidth;
    now.height = backingHeight;
    now.viewport = viewport;
    now.renderFrame = renderFrame;
    now.animationValue = mMelter ? mMelter->animationValue() : 0.0f;
    // The tint follows the protect mask, which the grid does not show.
    const std::vector<float> *tinted = mProtectTint && mMelter && !mMelter->freedom().empty() ? &mMelter->freedom() : nullptr;
    // Compared bit for bit: any change at all is drawn.
    const bool sameButGrid = mDrawn.valid && now.picture == mDrawn.picture && now.textures == mDrawn.textures &&
                             now.width == mDrawn.width && now.height == mDrawn.height && now.viewport == mDrawn.viewport &&
                             std::memcmp(&now.renderFrame, &mDrawn.renderFrame, sizeof(Rect)) == 0 &&
                             std::memcmp(&now.animationValue, &mDrawn.animationValue, sizeof(float)) == 0 &&
                             (tinted ? mDrawn.tintedFreedom == *tinted : mDrawn.tintedFreedom.empty());
    // Under the tint the frame is drawn whole: the tint is laid over the grid's cells as they are.
    *onlyGrid = sameButGrid && !tinted;
    const bool same = sameButGrid && mDrawn.grid.size() == count &&
                      (count == 0 || std::memcmp(mDrawn.grid.data(), grid, count * sizeof(Vertex)) == 0);
    if (same) {
        return true;
    }
    // Kept in the storage of the frame before, so a frame allocates nothing.
    now.grid = std::move(mDrawn.grid);
    now.grid.assign(grid, grid + count);
    now.tintedFreedom = std::move(mDrawn.tintedFreedom);
    if (tinted) {
        now.tintedFreedom.assign(tinted->begin(), tinted->end());
    } else {
        now.tintedFreedom.clear();
    }
    now.valid = true;
    mDrawn = std::move(now);
    return false;
}

std::optional<QRegion> EAGLView::changedPixels(bool onlyGridChanged, const std::array<GLint, 4> &viewport, const Rect &rf)
{
    MeshDamage::Drawn drawn;
    if (mMelter && mMelter->vertices()) {
        const RefinedMesh *refined = mMelter->refinedMesh();
        const float t = mMelter->animationValue();
        if (refined && refined->drawn()) {
            const MeshRefinement::Result &mesh = refined->mesh();
            drawn = {mesh.vertices.data(), mesh.columns, mesh.rows, 1, mesh.columns, t, &mesh.across, &mesh.up, 1};
        } else {
            const int m = mMelter->rows();
            drawn = {mMelter->vertices(), mMelter->columns(), m, m, 1, t, nullptr, nullptr, 0};
        }
    }
    const MeshDamage::Change change = mDamage.update(drawn);
    if (!onlyGridChanged || change.extent == MeshDamage::Change::Extent::Everything || !(rf.width > 0.0f) ||
        !(rf.height > 0.0f)) {
        return std::nullopt;
    }
    // Mesh space to device pixels as the projection maps it (its top edge at the viewport's
    // bottom row), a pixel more on every side for the rasteriser's rounding.
    const QRect seen = QRect(0, 0, backingWidth, backingHeight) & QRect(viewport[0], viewport[1], viewport[2], viewport[3]);
    const double sx = viewport[2] / static_cast<double>(rf.width);
    const double sy = viewport[3] / static_cast<double>(rf.height);
    const auto lo = [](double v) { return static_cast<int>(std::clamp(std::floor(v) - 1.0, -1.0e6, 1.0e6)); };
    const auto hi = [](double v) { return static_cast<int>(std::clamp(std::ceil(v) + 1.0, -1.0e6, 1.0e6)); };
    QRegion pixels;
    for (const Rect &b : mDamage.parts()) {
        const double left = viewport[0] + (b.x - rf.x) * sx;
        const double right = viewport[0] + (b.x + b.width - rf.x) * sx;
        const double top = viewport[1] + viewport[3] - (b.y + b.height - rf.y) * sy;
        const double bottom = viewport[1] + viewport[3] - (b.y - rf.y) * sy;
        if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom)) {
            return std::nullopt;
        }
        pixels += QRect(QPoint(lo(left), lo(top)), QPoint(hi(right) - 1, hi(bottom) - 1)) & seen;
    }
    return pixels;
}

void EAGLView::resetOrientation()
{
    mProjection = MeshProjection::direct(frameSize());
}

void EAGLView::resetToLandscape()
{
    if (!mMelter) {
        return; // the turned projection needs the picture's size
    }
    mProjection = mProjection.turned(frameSize(), pictureSize());
}

void EAGLView::orientationChanged()
{
    mProjection.setRotated(!mProjection.rotated());
    if (mProjection.rotated()) {
        resetToLandscape();
    } else {
        resetOrientation();
    }
}

void EAGLView::showEngine(std::shared_ptr<Goopix> engine)
{
    if (!engine) {
        return;
    }
    const int columns = engine->columns();
    const int rows = engine->rows();
    const Size picture{static_cast<float>(engine->imgRenderWidth()), static_cast<float>(engine->imgRenderHeight())};
    setMelter(std::move(engine));
    mProjection = MeshProjection::forGrid(columns, rows, frameSize(), picture);
    drawView();
}

void EAGLView::makeContextCurrent()
{
    if (mContext) {
        EAGLContext::setCurrentContext(mContext.get());
    }
}

void EAGLView::afterNextFrame(std::function<void()> work)
{
    connect(this, &EAGLView::framePresented, this, std::move(work), Qt::SingleShotConnection);
}

Size EAGLView::pictureSize() const
{
    if (!mMelter) {
        return Size{320.0f, 460.0f};
    }
    return Size{static_cast<float>(mMelter->imgRenderWidth()), static_cast<float>(mMelter->imgRenderHeight())};
}

void EAGLView::setMelter(std::shared_ptr<Goopix> melter)
{
    std::shared_ptr<Goopix> previous = std::move(mMelter);
    if (previous && previous != melter) {
        previous->setChangedHandler({});
    }
    mMelter = std::move(melter);
    if (mMelter) {
        // What the engine changes is drawn when the event loop is next idle.
        mMelter->setChangedHandler([this] { drawView(); });
    }
    ++mPictureGeneration;
    previous.reset();
    if (viewFramebuffer != 0) {
        resetOrientation();
        drawView();
    }
}

void EAGLView::convertVertexToGLSpace(Vertex &p) const { mProjection.convertToMesh(p, frameSize(), pictureSize()); }

TouchSet EAGLView::meshTouches(const TouchSet &touches) const
{
    TouchSet mesh;
    mesh.reserve(touches.size());
    const Size frame = frameSize();
    const Size picture = pictureSize();
    for (const Touch &touch : touches) {
        mesh.push_back(mProjection.toMesh(touch, frame, picture));
    }
    return mesh;
}

void EAGLView::touchesBegan(const TouchSet &touches, const TouchEvent &)
{
    touchesInAction += static_cast<std::int32_t>(touches.size());
    if (!touches.empty()) {
        lastTouchPoint.x = touches.front().x;
        lastTouchPoint.y = touches.front().y;
    }
    if (mMelter) {
        mMelter->meshTouchesBegan(meshTouches(touches));
    }
    emit touchesWereBegun();
}

void EAGLView::penStroke(bool began, bool eraser)
{
    if (began && eraser && mMelter && !mMelter->undo()) {
        mMelter->setUndo(true);
        mErasing = mMelter;
    } else if (!began) {
        if (const auto erased = mErasing.lock()) {
            erased->setUndo(false);
        }
        mErasing.reset();
    }
}

void EAGLView::touchesMoved(const TouchSet &touches, const TouchEvent &)
{
    if (mMelter) {
        mMelter->meshTouchesMoved(meshTouches(touches));
    }
}

void EAGLView::touchesEnded(const TouchSet &touches, const TouchEvent &)
{
    touchesInAction -= static_cast<std::int32_t>(touches.size());
    if (touchesInAction < 0) {
        touchesInAction = 0;
    }
    if (!touches.empty()) {
        const Touch &p = touches.front();
        if (p.x == lastTouchPoint.x && p.y == lastTouchPoint.y && touchesInAction == 0 && mParentController) {
            mParentController->mainViewUnpressed();
        }
    }
    if (mMelter) {
        mMelter->meshTouchesEnded(meshTouches(touches));
    }
    if (touchesInAction == 0) {
        emit touchesWereAllEnded();
    }
}
