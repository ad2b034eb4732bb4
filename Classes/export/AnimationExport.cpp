// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/export/AnimationExport.h"

#include "Classes/engine/CoverageMask.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/KeptPhoto.h"
#include "Classes/engine/PictureRenderer.h"
#include "Classes/engine/WobbleLoop.h"
#include "Classes/export/FrameQueue.h"
#include "platform/foundation/PluginLoader.h"
#include "platform/graphics/ImageLimits.h"
#include "platform/gl/EAGLContext.h"
#include "platform/media/AnimationEncoderPlugin.h"

#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <cmath>
#include <future>

namespace {

// Where a frame of the coverage mask is white: where the picture is drawn.
QRect boundsOf(const QImage &frame)
{
    return CoverageMask::boundsOf(frame.constBits(), frame.width(), frame.height(), frame.bytesPerLine());
}

// Where the photo lies on the screen, in screen pixels: the texture spans the screen.
QRectF photoOnScreen(const AnimationSource &source)
{
    const Goopix::PictureArea area = Goopix::pictureAreaFor(
        Size{static_cast<float>(source.photo.width()), static_cast<float>(source.photo.height())}, source.viewSize);
    const double sx = source.screenPixels.width() / double(Goopix::kTextureSide);
    const double sy = source.screenPixels.height() / double(Goopix::kTextureSide);
    return QRectF(area.rect.x * sx, area.rect.y * sy, area.rect.width * sx, area.rect.height * sy);
}

// The photo's own size, even where the codec wants even sides.
QSize photoFrame(const AnimationSource &source, AnimationFormat format)
{
    const QSize own = source.photo.size();
    return format == AnimationFormat::Mp4 ? QSize(own.width() & ~1, own.height() & ~1) : own;
}

} // namespace

AnimationExport::AnimationExport(AnimationSource source, AnimationExportRequest request, QObject *parent)
    : QObject(parent), mSource(std::move(source)), mRequest(std::move(request))
{
}

AnimationExport::~AnimationExport()
{
    mCancel = true;
    wait();
}

void AnimationExport::start()
{
    if (mRunning || mThread.joinable()) {
        return;
    }
    mCancel = false;
    mRunning = true;
    mThread = std::thread([this] { run(); });
}

void AnimationExport::wait()
{
    if (mThread.joinable()) {
        mThread.join();
    }
}

QSize AnimationExport::frameSizeFor(const AnimationSource &source, const AnimationExportRequest &request,
                                    QSize contentPixels, QSize drawable, QString *error)
{
    if (contentPixels.isEmpty()) {
        *error = tr("the picture is empty");
        return {};
    }
    // Everything is measured against the screen: its content region in screen pixels.
    double factor = 1.0; // output pixels per screen pixel
    switch (request.sizing) {
    case AnimationExportRequest::Sizing::Screen: break;
    case AnimationExportRequest::Sizing::FullResolution:
        if (!source.photo.isNull()) {
            factor = source.photo.width() / photoOnScreen(source).width();
        }
        break;
    case AnimationExportRequest::Sizing::Width:
        if (request.width < 2) {
            *error = tr("a width of %1 pixels is too small").arg(request.width);
            return {};
        }
        factor = static_cast<double>(request.width) / contentPixels.width();
        break;
    }
    QSize size(static_cast<int>(std::lround(contentPixels.width() * factor)),
               static_cast<int>(std::lround(contentPixels.height() * factor)));
    if (request.sizing == AnimationExportRequest::Sizing::Width) {
        size.setWidth(request.width);
    }
    const AnimationFormat format = request.settings.format;
    // Full resolution is the photo's own frame, whatever the melt or the screen's rounding make
    // of the content around it.
    const bool own = request.sizing == AnimationExportRequest::Sizing::FullResolution && !source.photo.isNull();
    if (own) {
        size = photoFrame(source, format);
    }
    const bool even = format == AnimationFormat::Mp4; // H.264 in 4:2:0 needs even sides
    if (even) {
        size = QSize(size.width() & ~1, size.height() & ~1);
    }
    if (size.width() < 2 || size.height() < 2) {
        *error = tr("the picture would be smaller than 2 × 2 pixels");
        return {};
    }
    // The largest scale of the content the encoder, the memory (a few frames are held at once)
    // and GL (which draws the whole layout, the screen scaled) allow.
    const animation_format::FrameLimit limit = animation_format::largestFrame(format);
    const QSizeF shape = own ? photoOnScreen(source).size() : QSizeF(contentPixels);
    const double w = shape.width();
    const double h = shape.height();
    const qint64 pixels = std::min(limit.pixels, ImageLimits::maxPixels() / qint64(kQueuedFrames + 2));
    double most = std::min({limit.side / w, limit.side / h, std::sqrt(pixels / (w * h))});
    if (request.sizing != AnimationExportRequest::Sizing::Screen && !drawable.isEmpty()) {
        const double layoutW = std::max(w, double(source.screenPixels.width()));
        const double layoutH = std::max(h, double(source.screenPixels.height()));
        most = std::min({most, drawable.width() / layoutW, drawable.height() / layoutH});
    }
    QSize largest(static_cast<int>(std::floor(w * most)), static_cast<int>(std::floor(h * most)));
    if (even) {
        largest = QSize(largest.width() & ~1, largest.height() & ~1);
    }
    if (size.width() > largest.width() || size.height() > largest.height()) {
        *error = tr("%1 × %2 pixels is larger than Goopix can export as %3 on this computer; the largest is %4 × %5")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(animation_format::displayName(format))
                     .arg(largest.width())
                     .arg(largest.height());
        return {};
    }
    return size;
}

void AnimationExport::run()
{
    QString message;
    bool cancelled = false;
    const bool ok = produce(&message, &cancelled);
    const Outcome outcome = ok ? Outcome::Written : cancelled ? Outcome::Cancelled : Outcome::Failed;
    mRunning = false;
    emit finished(outcome, message);
}

bool AnimationExport::produce(QString *message, bool *cancelled)
{
    const QString name = QFileInfo(mRequest.destination).fileName();
    auto fail = [&](const QString &why) {
        *message = tr("“%1” was not saved: %2.").arg(name, why);
        return false;
    };
    if (mSource.mesh.isEmpty()) {
        return fail(tr("there is no picture"));
    }
    const double seconds = mRequest.seconds > 0.0 ? mRequest.seconds : WobbleLoop::periodFor(mSource.animationSpeed);
    const WobbleLoop loop(seconds, mRequest.settings.framesPerSecond);
    const int total = loop.frameCount();

    // The full-resolution photo is read here, away from the interface thread, when a size wants it.
    const bool larger = mRequest.sizing != AnimationExportRequest::Sizing::Screen;
    if (larger && mSource.photo.isNull() && mSource.keptPhoto) {
        QString unread;
        if (std::optional<KeptPhoto::Photo> kept = KeptPhoto::load(&unread)) {
            mSource.photo = std::move(kept->pixels);
        } else if (mRequest.sizing == AnimationExportRequest::Sizing::FullResolution) {
            // Never the screen's size instead, unasked.
            return fail(unread.isEmpty() ? tr("the full-resolution photo could not be read") : unread);
        }
    }

    // The encoders' component, with the libraries it brings, loads while the renderer starts.
    QString loadError;
    std::future<AnimationEncoderPlugin *> encodersLoading = std::async(std::launch::async, [&loadError] {
        return PluginLoader::instance<AnimationEncoderPlugin>(QString::fromLatin1(AnimationEncoderPlugin::kName),
                                                              &loadError);
    });
    QString why;
    if (mSource.texture.isNull() || mSource.texture.width() != mSource.texture.height()) {
        return fail(tr("the picture's texture could not be read"));
    }
    const std::unique_ptr<PictureRenderer> renderer = PictureRenderer::create();
    if (!renderer) {
        return fail(tr("no OpenGL ES context for drawing the frames: %1").arg(EAGLContext::lastError()));
    }
    // The renderer takes the screen's texture; this thread keeps the grid and what sizes the frame.
    const MeshSnapshot mesh = std::move(mSource.mesh);
    mSource.mesh = MeshSnapshot();
    QImage texture = std::move(mSource.texture);
    mSource.texture = QImage();
    if (!renderer->setLayoutTexture(texture)) {
        return fail(tr("the picture's texture could not be made"));
    }
    QSize frameCanvas;
    QRect frameLayout;
    QRect frameRegion;
    auto setFrame = [&](QSize canvas, QRect layout, QRect region) {
        frameCanvas = canvas;
        frameLayout = layout;
        frameRegion = region;
        return renderer->setFrame(canvas, layout, region, mSource.viewSize, mSource.renderFrame, &why);
    };
    // The content in pixels of the screen's canvas (every shape between the melted and the rest
    // one lies within theirs), and of the content frame's own layout.
    const QRect screenLayout(mSource.screenOrigin, mSource.screenPixels);
    QRect onCanvas;
    if (setFrame(mSource.screenCanvas, screenLayout, QRect(QPoint(0, 0), mSource.screenCanvas))) {
        onCanvas = boundsOf(renderer->renderCoverage(mesh, 1.0f)) | boundsOf(renderer->renderCoverage(mesh, 0.0f));
    }
    const QRect content = onCanvas.translated(-mSource.screenOrigin);
    AnimationSettings settings = mRequest.settings;
    settings.size = frameSizeFor(mSource, mRequest, content.size(), renderer->maxViewport(), &why);
    if (settings.size.isEmpty()) {
        return fail(why);
    }
    bool framed = false;
    bool pictured = false;
    if (mRequest.sizing == AnimationExportRequest::Sizing::Screen || settings.size.width() == content.width()) {
        // The screen's own canvas and layout: the frames are its pixels.
        framed = setFrame(mSource.screenCanvas, screenLayout, QRect(onCanvas.topLeft(), settings.size));
    } else {
        // A proportionally larger or smaller layout, of which the frame holds the content alone.
        double factor = static_cast<double>(settings.size.width()) / content.width();
        QPointF from = content.topLeft();
        if (!mSource.photo.isNull() && mRequest.sizing == AnimationExportRequest::Sizing::FullResolution) {
            // The photo's own frame: placed by the photo, not by the content measured on screen.
            const QRectF shown = photoOnScreen(mSource);
            factor = mSource.photo.width() / shown.width();
            from = shown.topLeft();
        }
        const QSize layout(static_cast<int>(std::lround(mSource.screenPixels.width() * factor)),
                           static_cast<int>(std::lround(mSource.screenPixels.height() * factor)));
        const QPoint corner(static_cast<int>(std::lround(from.x() * factor)),
                            static_cast<int>(std::lround(from.y() * factor)));
        if (!mSource.photo.isNull()) {
            // One black pixel around the photo stands for the letterbox.
            QImage photo = std::move(mSource.photo);
            const QSize kept = photo.size();
            const int limit = renderer->maxPictureSide();
            if (photo.width() > limit || photo.height() > limit) {
                photo = photo.scaled(QSize(limit, limit), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            }
            if (!renderer->setPicture(photo)) {
                return fail(tr("the photo is too large for this system's OpenGL (%1 × %2 pixels)")
                                .arg(kept.width())
                                .arg(kept.height()));
            }
            pictured = true;
        }
        framed = setFrame(settings.size, QRect(-corner, layout), QRect(QPoint(0, 0), settings.size));
    }
    mSource.photo = QImage();
    if (!framed) {
        return fail(why);
    }

    AnimationEncoderPlugin *encoders = encodersLoading.get();
    if (!encoders) {
        why = loadError;
    }
    std::unique_ptr<AnimationWriter> writer = encoders ? encoders->createWriter(settings, &why) : nullptr;
    if (!writer) {
        return fail(why);
    }
    // Samples for encoders that choose colours first: spread over the half loop, which holds
    // every shape the loop shows.
    const int samples = writer->samplesWanted();
    for (int k = 0; k < samples && !mCancel; ++k) {
        const int frame = samples == 1 ? 0 : k * loop.restFrame() / (samples - 1);
        writer->addSample(renderer->renderFrame(mesh, loop.valueAt(frame)));
    }
    if (mCancel) {
        *cancelled = true;
        *message = tr("The export was cancelled; nothing was saved.");
        return false;
    }
    emit progressed(0, total);
    // Mesa's software renderer prepares each frame's triangles on the thread that draws it, so
    // where there are cores to spare a second renderer draws every other frame on a thread of
    // its own: on the wobble's 50 frames at 640 x 920 an MP4 took 0.71 of the time. Not over a
    // full-resolution photo, which it would hold again. One frame more is drawn ahead and one
    // fewer queued; the second renderer's framebuffer is one frame more.
    const qint64 framePixels = qint64(settings.size.width()) * settings.size.height();
    const bool twoDrawing = !pictured && QThread::idealThreadCount() >= 4 &&
                            framePixels * qint64(kQueuedFrames + 3) <= ImageLimits::maxPixels();
    // The encoder takes the frames on a thread of its own while the next ones are drawn here;
    // the queue between them holds a couple of frames. It opens there too (x264 and a GIF's
    // palette take a while), as the first frames are drawn.
    FrameQueue queue(twoDrawing ? kQueuedFrames - 1 : kQueuedFrames);
    QString encodeError;
    bool encoded = true;
    std::thread encoder([&] {
        if (!writer->open(mRequest.destination, &encodeError)) {
            encoded = false;
            queue.stop();
            return;
        }
        int done = 0;
        while (std::optional<QImage> frame = queue.pop()) {
            if (mCancel) {
                break;
            }
            if (!writer->addFrame(*frame, &encodeError)) {
                encoded = false;
                break;
            }
            emit progressed(++done, total);
        }
        queue.stop();
    });
    // Each drawing thread takes the next frame not yet taken; the queue lets them out in order.
    std::atomic<int> next{0};
    auto draw = [&](PictureRenderer &drawing) {
        for (int k = next++; k < total; k = next++) {
            if (mCancel) {
                queue.stop(); // the frame taken will not come: nobody waits for it
                return;
            }
            if (!queue.pushAt(k, drawing.renderFrame(mesh, loop.valueAt(k)))) {
                return; // the encoder stopped
            }
        }
    };
    std::thread helper;
    if (twoDrawing) {
        helper = std::thread([&, texture] {
            // Made here and ended here, as GL wants; until it is ready the frames go to the other.
            const std::unique_ptr<PictureRenderer> second = PictureRenderer::create();
            if (second && second->setLayoutTexture(texture) &&
                second->setFrame(frameCanvas, frameLayout, frameRegion, mSource.viewSize, mSource.renderFrame,
                                 nullptr)) {
                draw(*second);
            }
        });
    }
    texture = QImage();
    draw(*renderer);
    if (helper.joinable()) {
        helper.join();
    }
    queue.close();
    encoder.join();
    if (mCancel) {
        *cancelled = true;
        *message = tr("The export was cancelled; nothing was saved.");
        return false; // the writer's temporary file goes with it
    }
    if (!encoded) {
        return fail(encodeError);
    }
    if (!writer->finish(&why)) {
        return fail(why);
    }
    *message = tr("Saved “%1”: %2 × %3 pixels, %4 frames, %5 s.")
                   .arg(name)
                   .arg(settings.size.width())
                   .arg(settings.size.height())
                   .arg(total)
                   .arg(loop.seconds(), 0, 'g', 4);
    return true;
}
