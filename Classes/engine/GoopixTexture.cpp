// SPDX-License-Identifier: GPL-3.0-or-later
// A new picture: the engine for it, and the texture made from it at the first frame.
#include "Classes/engine/Goopix.h"

#include "Classes/engine/EngineView.h"
#include "Classes/engine/MeltStateStore.h"
#include "Classes/engine/ScaleAndRotateImage.h"
#include "Classes/engine/tools/ToolSettings.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentWriteQueue.h"
#include "platform/foundation/PropertyList.h"
#include "platform/gl/GLES.h"

#include <QPainter>

#include <utility>

std::shared_ptr<Goopix> Goopix::initWithView(EngineView *view, const Image &image)
{
    std::shared_ptr<Goopix> engine(new Goopix());
    engine->mAnimationMode = false;
    engine->mView = view;
    engine->undoFlag = false;
    engine->accelerometerModeFlag = false;
    engine->mNumTouches = 0;
    engine->mOrientation.x = -1.0f;
    engine->mOrientation.y = 0.0f;

    const Size frame = view ? view->frameSize() : Size{320.0f, 460.0f};
    // One cell per 8 points of the frame, as designed, unless the user asked for more detail;
    // the reciprocal of a power of two is exact, so 8 gives the design's 0.125.
    const float cellsPerPoint = 1.0f / static_cast<float>(ToolSettings::shared().detail);
    engine->n = static_cast<std::int32_t>(frame.width * cellsPerPoint);
    engine->m = static_cast<std::int32_t>(frame.height * cellsPerPoint);

    engine->mImgTexture = 0xFFFFFFFFu;
    engine->mAnimationValue = 1.0f;
    engine->mVertices.reset();
    engine->mSelectedVertices.reset();
    engine->mImgRenderWidth = 320;
    engine->mImgRenderHeight = 460;
    engine->accelerometerTimer.reset();

    engine->initVertices();
    engine->setNewImage(image, false);
    engine->setAnimationSpeed(0.25f);
    return engine;
}

void Goopix::setNewImage(const Image &image, bool now)
{
    if (now) {
        createTextureFromImage(image);
    } else {
        newImage = image;
    }
}

Goopix::PictureArea Goopix::pictureAreaFor(Size picture, Size grid)
{
    const float side = static_cast<float>(kTextureSide);
    PictureArea area;
    area.ratio = (picture.width / picture.height) / (grid.width / grid.height);
    const float r = area.ratio;
    if (r >= 1.0f) {
        area.renderWidth = static_cast<int>(grid.width);
        area.renderHeight = static_cast<int>(grid.height / r);
        const float height = side / r;
        area.rect = Rect{0.0f, (side - side / r) * 0.5f, side, height};
    } else {
        area.renderWidth = static_cast<int>(grid.width * r);
        area.renderHeight = static_cast<int>(grid.height);
        const float width = r * side;
        area.rect = Rect{(side - r * side) * 0.5f, 0.0f, width, side};
    }
    return area;
}

QImage Goopix::letterbox(const Image &upright, const PictureArea &area)
{
    QImage bitmap(kTextureSide, kTextureSide, QImage::Format_RGBA8888_Premultiplied);
    letterbox(upright, area, bitmap);
    return bitmap;
}

void Goopix::letterbox(const Image &upright, const PictureArea &area, QImage &bitmap)
{
    bitmap.fill(QColor(0, 0, 0, 255));
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(area.rect.x, area.rect.y, area.rect.width, area.rect.height), upright.pixels());
}

void Goopix::createTextureFromImage(const Image &image)
{
    Image upright = scaleAndRotateImage(image);
    Q_ASSERT_X(!upright.isNull(), "Goopix::createTextureFromImage", "cgImg");

    const Size grid = mView ? mView->frameSize() : Size{320.0f, 460.0f};
    const PictureArea area = pictureAreaFor(upright.size(), grid);
    mImgRenderWidth = area.renderWidth;
    mImgRenderHeight = area.renderHeight;

    // The bitmap is painted straight into the bytes that the texture file and the kept photo
    // take, so nothing is copied between the upload and the write.
    QByteArray textureData(kTextureBytes, Qt::Uninitialized);
    QImage bitmap(reinterpret_cast<uchar *>(textureData.data()), kTextureSide, kTextureSide, kTextureSide * 4,
                  QImage::Format_RGBA8888_Premultiplied);
    letterbox(upright, area, bitmap);
    upright = Image();

    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &mImgTexture);
    Q_ASSERT_X(mImgTexture > 0, "Goopix::createTextureFromImage", "mImgTexture > 0");
    glBindTexture(GL_TEXTURE_2D, mImgTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 bitmap.constBits());
    mImgTextureOpaque = true; // the picture is painted over opaque black

    bitmap = QImage();
    // The texture file always holds the newest picture, so the melt can be restored later; it is
    // written in the background (the dictionary shares the bytes, it does not copy them).
    mTextureDirectory = std::make_unique<PropertyList>(createTextureDirectory(textureData));
    // The texture file, the photo kept at full resolution and the grid are written as one step, the old
    // picture's files replaced only once all the new ones are on the disk. A failure is told on
    // this thread, to this engine if it is still the one shown.
    std::weak_ptr<Goopix> self = weak_from_this();
    KeptPhoto::keep(std::exchange(mKeptSource, KeptPhoto::Source()), textureData, *mTextureDirectory,
                    DocumentWriteQueue::failureOnInterfaceThread([self](const QString &error) {
        const std::shared_ptr<Goopix> engine = self.lock();
        if (engine && engine->mSaveFailureHandler) {
            engine->mSaveFailureHandler(error);
        }
    }), gridIsFinite() ? createMeshDirectory() : PropertyList());

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
}
