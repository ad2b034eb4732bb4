// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/view/DisplayTexture.h"

#include "Classes/engine/Goopix.h"
#include "Classes/engine/KeptPhoto.h"
#include "platform/gl/GLES.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace {

// Makes larger textures in three stages: request() picks a side and queues a job, the job paints
// the kept photo on this pool's single thread, and finish() uploads the pixels back on the
// object's own thread. A generation number ties the stages together, so that a result overtaken by
// a newer request is dropped. GL and the engine are touched only outside the job, which carries
// plain values.
QThreadPool &worker()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool();
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

// Up to a whole step, and never past the largest side (a grid from a file can make any number).
int roundUp(double side)
{
    if (!(side < DisplayTexture::kMaxSide)) {
        return DisplayTexture::kMaxSide;
    }
    return int(std::ceil(side / DisplayTexture::kStep)) * DisplayTexture::kStep;
}

} // namespace

DisplayTexture::DisplayTexture(std::function<void()> makeCurrent, QObject *parent)
    : QObject(parent), mMakeCurrent(std::move(makeCurrent))
{
}

DisplayTexture::~DisplayTexture()
{
    // A running job holds a bare pointer to this object, so it must end before the members go.
    ++mGeneration;
    worker().waitForDone();
}

int DisplayTexture::sideFor(const Goopix &engine, QSizeF shown, int maxTextureSize)
{
    const Rect rest = engine.pictureRect();
    if (rest.width <= 0.0f || rest.height <= 0.0f) {
        return 0;
    }
    const Goopix::PictureArea area = Goopix::pictureAreaFor(Size{rest.width, rest.height}, engine.gridSize());
    const double factor = std::max(shown.width() / area.rect.width, shown.height() / area.rect.height);
    // A rest shape without a size (collapsed, or too small to divide by) needs no larger picture.
    if (!std::isfinite(factor) || factor <= 1.0) {
        return 0;
    }
    const int side = std::min({roundUp(Goopix::kTextureSide * factor), maxTextureSize, kMaxSide});
    return side > Goopix::kTextureSide ? side : 0;
}

void DisplayTexture::request(const std::shared_ptr<Goopix> &engine, QSizeF shown, int maxTextureSize)
{
    if (!engine) {
        return;
    }
    const bool sameEngine = engine == mEngine.lock();
    if (!sameEngine) {
        // Back on screen, its photo may be on disk again (undoing a new picture writes it back).
        mUnavailable.reset();
    }
    if (engine == mUnavailable.lock()) {
        return;
    }
    const PropertyList *textureData = engine->textureDirectory().value(QStringLiteral("TextureData"));
    if (!textureData || !textureData->isData()) {
        return; // the texture is made at the first frame
    }
    const int side = sideFor(*engine, shown, maxTextureSize);
    if (side == 0 || side <= engine->displayTextureSide() || (sameEngine && side <= mPendingSide)) {
        return;
    }
    mEngine = engine;
    mPendingSide = side;
    const int generation = ++mGeneration;
    const Size grid = engine->gridSize();
    // The photo on disk by the time the work runs may be another picture's: a new picture's, or
    // the one put back by an undo. Only the one kept for this engine's own texture is used.
    worker().start([this, generation, side, grid, texture = textureData->toData()] {
        QImage pixels;
        int made = 0;
        if (const auto photo = KeptPhoto::loadFor(texture)) {
            const QSize size = photo->pixels.size();
            const Goopix::PictureArea area = Goopix::pictureAreaFor(Size{float(size.width()), float(size.height())}, grid);
            // No larger than the photo's own pixels can fill.
            const int useful = roundUp(Goopix::kTextureSide * std::max(size.width() / area.rect.width,
                                                                       size.height() / area.rect.height));
            made = std::min(side, useful);
            if (made > Goopix::kTextureSide) {
                const float k = float(made) / Goopix::kTextureSide;
                pixels = QImage(made, made, QImage::Format_RGBA8888_Premultiplied);
                pixels.fill(QColor(0, 0, 0, 255));
                QPainter painter(&pixels);
                painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                painter.drawImage(QRectF(area.rect.x * k, area.rect.y * k, area.rect.width * k, area.rect.height * k),
                                  photo->pixels);
            }
        }
        QMetaObject::invokeMethod(this, [this, generation, pixels, made] { finish(generation, pixels, made); },
                                  Qt::QueuedConnection);
    });
}

void DisplayTexture::finish(int generation, const QImage &pixels, int side)
{
    // mPendingSide is left alone here because it belongs to the newer request.
    if (generation != mGeneration) {
        return; // asked again since, or for another engine
    }
    mPendingSide = 0;
    const std::shared_ptr<Goopix> engine = mEngine.lock();
    if (!engine) {
        return;
    }
    if (pixels.isNull()) {
        mUnavailable = engine;
        return;
    }
    if (mMakeCurrent) {
        mMakeCurrent();
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of four-byte pixels are always a multiple of four long, so they carry no padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.constBits());
    // GL's default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    engine->setDisplayTexture(texture, side);
    emit changed();
}

void DisplayTexture::waitForPending()
{
    if (!isPending()) {
        return;
    }
    // This only ensures that the job has queued its call to finish(); sending the posted events
    // then runs it at once.
    worker().waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
