// SPDX-License-Identifier: GPL-3.0-or-later
// The melt-state files: the mesh file written at termination, the texture file written with
// every new picture, and the engine rebuilt from both at the next start.
#include "Classes/engine/Goopix.h"

#include "Classes/engine/EngineView.h"
#include "Classes/engine/MeltStateStore.h"
#include "platform/foundation/DocumentPrefetch.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/PropertyList.h"
#include "platform/gl/GLES.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Whether every R, G, B, A texel has alpha 255: only then may the frame skip the blend. A file
// from elsewhere may hold any alpha.
bool allOpaque(const QByteArray &rgba)
{
    if (rgba.isEmpty() || rgba.size() % 4 != 0) {
        return false;
    }
    std::uint32_t all = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < rgba.size(); i += 4) {
        std::uint32_t texel;
        std::memcpy(&texel, rgba.constData() + i, 4);
        all &= texel;
    }
    const auto *bytes = reinterpret_cast<const uchar *>(&all);
    return bytes[3] == 0xFF;
}

const QString kMeshFile = MeltStateStore::meshFile();
const QString kTextureFile = MeltStateStore::textureFile();
constexpr qsizetype kTextureSide = 1024;
constexpr qsizetype kTextureBytes = kTextureSide * kTextureSide * 4;
constexpr std::uint32_t kNoTexture = 0xFFFFFFFFu;

// One vertex every 8 points: 2^18 vertices cover a 4096 x 4096-point view, beyond any screen,
// and their 2^20 numbers stay well inside the reader's budget.
constexpr qint64 kMaxVertices = qint64(1) << 18;
// Sizes in points; no view comes near this, and every such integer is exact as a float.
constexpr qint64 kMaxPoints = qint64(1) << 16;

// The integer value of `key` when it is a number in [low, high]; reals are truncated.
std::optional<std::int32_t> integerIn(const PropertyList &dict, const QString &key, qint64 low, qint64 high)
{
    const PropertyList *value = dict.value(key);
    const auto integer = value ? value->toInteger() : std::nullopt;
    if (!integer || *integer < low || *integer > high) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*integer);
}

// A frame size truncated toward zero, as the file stores it.
qint64 truncated(float value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<qint64>(std::clamp(value, -2147483648.0f, 2147483520.0f));
}

} // namespace

bool Goopix::writeDataToFile(const QString &name, const PropertyList &data, QString *error)
{
    return DocumentStore::writeDataToFile(name, data, error);
}

std::optional<PropertyList> Goopix::readDataFromFile(const QString &name)
{
    return DocumentStore::readDataFromFile(name);
}

PropertyList Goopix::createMeshDirectory() const
{
    const qsizetype count = mVertices ? static_cast<qsizetype>(n) * m : 0;
    PropertyList meshData = PropertyList::array();
    meshData.reserve(4 * count);
    for (qsizetype k = 0; k < count; ++k) {
        const Vertex &v = mVertices[static_cast<size_t>(k)];
        meshData.append(PropertyList::float32(v.x));
        meshData.append(PropertyList::float32(v.origX));
        meshData.append(PropertyList::float32(v.y));
        meshData.append(PropertyList::float32(v.origY));
    }
    PropertyList mesh;
    mesh.reserve(3);
    mesh.insert(QStringLiteral("MeshData"), std::move(meshData));
    mesh.insert(QStringLiteral("nDimension"), PropertyList::integer(n));
    mesh.insert(QStringLiteral("mDimension"), PropertyList::integer(m));
    // The protect mask, only when there is one, so that a melt without one is saved as before.
    if (!mFreedom.empty() && mFreedom.size() == static_cast<size_t>(count)) {
        PropertyList freedom = PropertyList::array();
        freedom.reserve(count);
        for (const float f : mFreedom) {
            freedom.append(PropertyList::float32(f));
        }
        mesh.insert(QStringLiteral("Freedom"), std::move(freedom));
    }
    return mesh;
}

bool Goopix::readMeshDictionary(const PropertyList &mesh)
{
    // Everything is checked before the grid is touched: a file that does not fit leaves the
    // engine as it was.
    const auto columns = integerIn(mesh, QStringLiteral("nDimension"), 2, kMaxVertices / 2);
    const auto rows = integerIn(mesh, QStringLiteral("mDimension"), 2, kMaxVertices / 2);
    if (!columns || !rows || qint64(*columns) * *rows > kMaxVertices) {
        return false;
    }
    const PropertyList *meshData = mesh.value(QStringLiteral("MeshData"));
    const size_t count = static_cast<size_t>(*columns) * static_cast<size_t>(*rows);
    if (!meshData || !meshData->isArray() || meshData->items().size() < 4 * count) {
        return false;
    }
    const auto numbers = meshData->items();
    auto vertices = std::make_unique<Vertex[]>(count);
    for (size_t k = 0; k < count; ++k) {
        float fields[4];
        for (size_t c = 0; c < 4; ++c) {
            const auto value = numbers[4 * k + c].toFloat();
            if (!value || !std::isfinite(*value)) {
                return false;
            }
            fields[c] = *value;
        }
        Vertex &v = vertices[k];
        v.x = fields[0];
        v.origX = fields[1];
        v.y = fields[2];
        v.origY = fields[3];
    }
    // The protect mask is optional; one that is there must fit the grid.
    std::vector<float> freedom;
    if (const PropertyList *mask = mesh.value(QStringLiteral("Freedom"))) {
        if (!mask->isArray() || mask->items().size() != count) {
            return false;
        }
        freedom.reserve(count);
        for (const PropertyList &item : mask->items()) {
            const auto value = item.toFloat();
            if (!value || !(*value >= 0.0f && *value <= 1.0f)) {
                return false;
            }
            freedom.push_back(*value);
        }
    }

    // A tool's selection points into the old grid.
    mMeltingTool.reset();
    n = *columns;
    m = *rows;
    mVertices = std::move(vertices);
    mFreedom = std::move(freedom);
    mSelectedVertices = std::make_unique<Vertex *[]>(count);
    mNumSelectedVertices = 0;
    return true;
}

PropertyList Goopix::createTextureDirectory(const QByteArray &textureData) const
{
    const Rect frame = mView ? mView->renderFrame() : Rect{};
    PropertyList texture;
    texture.reserve(5);
    texture.insert(QStringLiteral("TextureData"), PropertyList::data(textureData));
    texture.insert(QStringLiteral("RenderWidth"), PropertyList::integer(mImgRenderWidth));
    texture.insert(QStringLiteral("RenderHeight"), PropertyList::integer(mImgRenderHeight));
    texture.insert(QStringLiteral("RenderFrameWidth"), PropertyList::integer(truncated(frame.width)));
    texture.insert(QStringLiteral("RenderFrameHeight"), PropertyList::integer(truncated(frame.height)));
    return texture;
}

bool Goopix::readTextureDirectory(const PropertyList &texture)
{
    // Checked in full before the engine, the view or GL are touched.
    const PropertyList *data = texture.value(QStringLiteral("TextureData"));
    if (!data || !data->isData() || data->toData().size() != kTextureBytes) {
        return false;
    }
    const auto renderWidth = integerIn(texture, QStringLiteral("RenderWidth"), 0, kMaxPoints);
    const auto renderHeight = integerIn(texture, QStringLiteral("RenderHeight"), 0, kMaxPoints);
    const auto frameWidth = integerIn(texture, QStringLiteral("RenderFrameWidth"), 0, kMaxPoints);
    const auto frameHeight = integerIn(texture, QStringLiteral("RenderFrameHeight"), 0, kMaxPoints);
    if (!renderWidth || !renderHeight || !frameWidth || !frameHeight) {
        return false;
    }

    mImgRenderWidth = *renderWidth;
    mImgRenderHeight = *renderHeight;
    if (mView) {
        Rect frame = mView->renderFrame();
        frame.width = static_cast<float>(*frameWidth);
        frame.height = static_cast<float>(*frameHeight);
        mView->setRenderFrame(frame);
    }

    mTextureDirectory = std::make_unique<PropertyList>(texture);
    if (mImgTexture != 0 && mImgTexture != kNoTexture) {
        glDeleteTextures(1, &mImgTexture);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    mImgTexture = name;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mImgTexture);
    const QByteArray pixels = data->toData();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.constData());
    mImgTextureOpaque = allOpaque(pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    return true;
}

bool Goopix::gridIsFinite(qsizetype *firstBad) const
{
    const size_t count = mVertices ? static_cast<size_t>(n) * static_cast<size_t>(m) : 0;
    for (size_t k = 0; k < count; ++k) {
        const Vertex &v = mVertices[k];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.origX) || !std::isfinite(v.origY)) {
            if (firstBad) {
                *firstBad = static_cast<qsizetype>(k);
            }
            return false;
        }
    }
    return true;
}

bool Goopix::saveTerminationData(QString *error) const
{
    // The reader refuses such a grid, so writing it would only lose the last good melt.
    qsizetype bad = 0;
    if (!gridIsFinite(&bad)) {
        if (error) {
            *error = QCoreApplication::translate("GoopixSavedState",
                                                 "the grid holds a number that is not finite (vertex %1)")
                         .arg(bad);
        }
        return false;
    }
    return writeDataToFile(kMeshFile, createMeshDirectory(), error);
}

const PropertyList &Goopix::textureDirectory() const
{
    static const PropertyList none;
    return mTextureDirectory ? *mTextureDirectory : none;
}

std::shared_ptr<Goopix> Goopix::initWithView(EngineView *view, const PropertyList &savedData)
{
    std::shared_ptr<Goopix> engine(new Goopix());
    engine->mView = view;
    engine->undoFlag = false;
    engine->mNumTouches = 0;
    engine->mImgTexture = kNoTexture;
    engine->mAnimationValue = 1.0f;
    engine->mVertices.reset();
    engine->mSelectedVertices.reset();

    // Saved state that does not fit gives no engine, and the view is left as it was.
    if (!engine->readMeshDictionary(savedData)) {
        return nullptr;
    }
    const auto texture = readDataFromFile(kTextureFile);
    if (!texture || !engine->readTextureDirectory(*texture)) {
        return nullptr;
    }
    return finishRestore(engine, view);
}

void Goopix::prefetchSavedState()
{
    DocumentPrefetch::start({kMeshFile, kTextureFile});
}

std::shared_ptr<Goopix> Goopix::initWithView(EngineView *view, const PropertyList &mesh, const PropertyList &texture)
{
    std::shared_ptr<Goopix> engine(new Goopix());
    engine->mView = view;
    engine->mImgTexture = kNoTexture;
    if (!engine->readMeshDictionary(mesh) || !engine->readTextureDirectory(texture)) {
        return nullptr;
    }
    // The caller hands it to the view, as it does a new picture's engine.
    engine->setAnimationSpeed(0.25f);
    return engine;
}

std::shared_ptr<Goopix> Goopix::finishRestore(const std::shared_ptr<Goopix> &engine, EngineView *view)
{
    if (view) {
        view->setRotated(engine->m > engine->n);
        view->setMelter(engine);
        view->orientationChanged();
    }
    engine->setAnimationSpeed(0.25f);
    return engine;
}
