// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/Goopix.h"

#include "FakeEngineView.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/MessageCapture.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListPrinter.h"
#include "platform/foundation/PythonScript.h"
#include "platform/gl/EAGLContext.h"
#include "platform/gl/EAGLDrawable.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

namespace {

constexpr qsizetype kTextureBytes = 4 * 1024 * 1024;
const QString kMeshFile = QStringLiteral("mesh_data.dat");
const QString kTextureFile = QStringLiteral("temp_meltingData.dat");

// A texture bitmap of one colour, premultiplied RGBA.
QByteArray uniformTexture(quint8 r, quint8 g, quint8 b)
{
    QByteArray pixels(kTextureBytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < kTextureBytes; i += 4) {
        pixels[i] = char(r);
        pixels[i + 1] = char(g);
        pixels[i + 2] = char(b);
        pixels[i + 3] = char(255);
    }
    return pixels;
}

// The rest grid of an n x m engine over a w x h view, as the engine builds it.
std::vector<Vertex> restGrid(int n, int m, float w, float h)
{
    std::vector<Vertex> grid(size_t(n) * size_t(m));
    const float stepX = w / float(n - 1);
    const float stepY = h / float(m - 1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            Vertex &v = grid[size_t(i) * size_t(m) + size_t(j)];
            v.x = v.origX = stepX * float(i);
            v.y = v.origY = stepY * float(j);
        }
    }
    return grid;
}

PropertyList meshDictionary(int n, int m, const std::vector<Vertex> &grid)
{
    PropertyList data = PropertyList::array();
    for (const Vertex &v : grid) {
        for (float f : {v.x, v.origX, v.y, v.origY}) {
            data.append(PropertyList::float32(f));
        }
    }
    PropertyList mesh;
    mesh.insert(QStringLiteral("MeshData"), data);
    mesh.insert(QStringLiteral("nDimension"), PropertyList::integer(n));
    mesh.insert(QStringLiteral("mDimension"), PropertyList::integer(m));
    return mesh;
}

PropertyList textureDictionary(const QByteArray &pixels, int renderWidth, int renderHeight, int frameWidth, int frameHeight)
{
    PropertyList texture;
    texture.insert(QStringLiteral("TextureData"), PropertyList::data(pixels));
    texture.insert(QStringLiteral("RenderWidth"), PropertyList::integer(renderWidth));
    texture.insert(QStringLiteral("RenderHeight"), PropertyList::integer(renderHeight));
    texture.insert(QStringLiteral("RenderFrameWidth"), PropertyList::integer(frameWidth));
    texture.insert(QStringLiteral("RenderFrameHeight"), PropertyList::integer(frameHeight));
    return texture;
}

// A copy of `dict` with the given entries replaced; a null entry removes the key.
PropertyList edited(const PropertyList &dict, const std::map<QString, std::optional<PropertyList>> &changes)
{
    PropertyList result;
    for (const QString &key : dict.keys()) {
        const auto change = changes.find(key);
        if (change == changes.end()) {
            result.insert(key, *dict.value(key));
        } else if (change->second) {
            result.insert(key, *change->second);
        }
    }
    for (const auto &[key, value] : changes) {
        if (value && !dict.value(key)) {
            result.insert(key, *value);
        }
    }
    return result;
}

bool sameVertices(const Vertex *a, const Vertex *b, size_t count) { return std::memcmp(a, b, count * sizeof(Vertex)) == 0; }

// Every test gets its own Documents folder and a current OpenGL ES 1.1 context.
class GoopixSavedStateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        context() = EAGLContext::initWithAPI(EAGLContext::kEAGLRenderingAPIOpenGLES1);
    }
    static void TearDownTestSuite()
    {
        EAGLContext::setCurrentContext(nullptr);
        context().reset();
    }
    static std::shared_ptr<EAGLContext> &context()
    {
        static std::shared_ptr<EAGLContext> shared;
        return shared;
    }

    void SetUp() override
    {
        ASSERT_TRUE(context()) << EAGLContext::lastError().toStdString();
        ASSERT_TRUE(EAGLContext::setCurrentContext(context().get()));
        ASSERT_TRUE(mTemp.isValid());
        mSavedOverride = DocumentsDirectory::overridePath();
        DocumentsDirectory::setOverride(mTemp.filePath("Documents"));
    }
    void TearDown() override { DocumentsDirectory::setOverride(mSavedOverride); }

    QString documentsFile(const QString &name) const { return mTemp.filePath("Documents/" + name); }

    void writeTexture(const PropertyList &texture) const
    {
        ASSERT_TRUE(Goopix::writeDataToFile(kTextureFile, texture));
    }

    // The colour the engine draws at the middle of a 320 x 460 picture, over `under`.
    static QColor drawnCentre(Goopix &engine, QColor under = Qt::black)
    {
        EAGLDrawable drawable;
        drawable.setPixelSize(QSize(32, 46));
        GLuint framebuffer = 0;
        oes::glGenFramebuffersOES(1, &framebuffer);
        oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
        context()->framebufferStorage(GL_FRAMEBUFFER_OES, &drawable);
        glViewport(0, 0, 32, 46);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0.0f, 320.0f, 0.0f, 460.0f, -1.0f, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(under.redF(), under.greenF(), under.blueF(), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        engine.draw();
        quint8 pixel[4] = {};
        glReadPixels(16, 23, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
        context()->releaseFramebufferStorage(framebuffer);
        oes::glDeleteFramebuffersOES(1, &framebuffer);
        return QColor(pixel[0], pixel[1], pixel[2], pixel[3]);
    }

    QTemporaryDir mTemp;

private:
    QString mSavedOverride;
};

TEST_F(GoopixSavedStateTest, DraggedVertexIsSavedAtItsPlaceAndReadsBackBitIdentical)
{
    FakeEngineView view;
    auto engine = Goopix::initWithView(&view, Image(QImage(64, 64, QImage::Format_RGB32)));
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->columns(), 40);
    ASSERT_EQ(engine->rows(), 57);
    Vertex &dragged = engine->vertices()[58]; // column 1, row 1
    dragged.x = 10.5f;
    dragged.y = 9.25f;
    const float restX = dragged.origX;
    const float restY = dragged.origY;
    EXPECT_EQ(restX, 320.0f / 39.0f);
    EXPECT_EQ(restY, 460.0f / 56.0f);

    engine->saveTerminationData();
    const auto mesh = Goopix::readDataFromFile(kMeshFile);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->keyList(), (QStringList{"MeshData", "nDimension", "mDimension"}));
    EXPECT_EQ(*mesh->value(QStringLiteral("nDimension")), PropertyList::integer(40));
    EXPECT_EQ(*mesh->value(QStringLiteral("mDimension")), PropertyList::integer(57));
    const PropertyList *data = mesh->value(QStringLiteral("MeshData"));
    ASSERT_TRUE(data && data->isArray());
    ASSERT_EQ(data->count(), 9120);
    EXPECT_EQ(*data->at(232), PropertyList::float32(10.5f));
    EXPECT_EQ(*data->at(233), PropertyList::float32(restX));
    EXPECT_EQ(*data->at(234), PropertyList::float32(9.25f));
    EXPECT_EQ(*data->at(235), PropertyList::float32(restY));

    writeTexture(textureDictionary(uniformTexture(200, 100, 50), 320, 460, 320, 460));
    FakeEngineView restoredView;
    auto restored = Goopix::initWithView(&restoredView, *mesh);
    ASSERT_TRUE(restored);
    ASSERT_EQ(restored->columns(), 40);
    ASSERT_EQ(restored->rows(), 57);
    EXPECT_TRUE(sameVertices(restored->vertices(), engine->vertices(), 2280));
}

// A grid that holds a number that is not finite would be refused by the next start: it is not
// written, the last good melt stays, and the caller learns why.
TEST_F(GoopixSavedStateTest, AGridWithANumberThatIsNotFiniteIsNeverWritten)
{
    FakeEngineView view;
    auto engine = Goopix::initWithView(&view, Image(QImage(64, 64, QImage::Format_RGB32)));
    ASSERT_TRUE(engine);
    QString error;
    ASSERT_TRUE(engine->saveTerminationData(&error)) << error.toStdString();
    QFile good(documentsFile(kMeshFile));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray before = good.readAll();
    good.close();
    struct Case {
        const char *name;
        float value;
        float Vertex::*field;
    };
    const Case cases[] = {
        {"infinite x", std::numeric_limits<float>::infinity(), &Vertex::x},
        {"NaN y", std::numeric_limits<float>::quiet_NaN(), &Vertex::y},
        {"negative infinite rest x", -std::numeric_limits<float>::infinity(), &Vertex::origX},
        {"NaN rest y", std::numeric_limits<float>::quiet_NaN(), &Vertex::origY},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Vertex &v = engine->vertices()[230];
        const Vertex kept = v;
        v.*c.field = c.value;
        error.clear();
        EXPECT_FALSE(engine->saveTerminationData(&error));
        EXPECT_TRUE(error.contains(QStringLiteral("not finite"))) << error.toStdString();
        QFile file(documentsFile(kMeshFile));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before) << "the last good melt stays";
        v = kept;
    }
}

// The texture file of a new picture that cannot be written: the texture is made all the same, and
// the engine says so, with the reason, to whoever listens.
TEST_F(GoopixSavedStateTest, ATextureFileThatCannotBeWrittenIsReported)
{
    ASSERT_TRUE(QDir().mkpath(documentsFile(kTextureFile))); // a folder in the file's place
    FakeEngineView view;
    auto engine = Goopix::initWithView(&view, Image(QImage(64, 64, QImage::Format_RGB32)));
    ASSERT_TRUE(engine);
    QStringList reasons;
    engine->setSaveFailureHandler([&reasons](const QString &reason) { reasons << reason; });
    engine->prepareTexture();
    EXPECT_NE(engine->imgTexture(), 0xFFFFFFFFu) << "the picture is shown";
    // The file is written in the background and the failure told on this thread.
    DocumentStore::finishWrites();
    QCoreApplication::processEvents();
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_TRUE(reasons.first().contains(QStringLiteral("a folder"))) << reasons.first().toStdString();
    EXPECT_TRUE(QFileInfo(documentsFile(kTextureFile)).isDir());

    // Written, nothing is said.
    ASSERT_TRUE(QDir(documentsFile(kTextureFile)).removeRecursively());
    auto next = Goopix::initWithView(&view, Image(QImage(64, 64, QImage::Format_RGB32)));
    next->setSaveFailureHandler([&reasons](const QString &reason) { reasons << reason; });
    next->prepareTexture();
    DocumentStore::finishWrites();
    QCoreApplication::processEvents();
    EXPECT_EQ(reasons.size(), 1);
    EXPECT_TRUE(QFileInfo(documentsFile(kTextureFile)).isFile());
}

TEST_F(GoopixSavedStateTest, WritingTheMeshFileTwiceKeepsTheSecond)
{
    FakeEngineView view;
    auto engine = Goopix::initWithView(&view, Image(QImage(64, 64, QImage::Format_RGB32)));
    ASSERT_TRUE(engine);
    engine->vertices()[100].x = 1.0f;
    engine->saveTerminationData();
    engine->vertices()[100].x = 2.0f;
    engine->saveTerminationData();
    const auto mesh = Goopix::readDataFromFile(kMeshFile);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(*mesh->value(QStringLiteral("MeshData"))->at(400), PropertyList::float32(2.0f));
}

TEST_F(GoopixSavedStateTest, MissingFileGivesNoneWithoutAMessage)
{
    MessageCapture log;
    EXPECT_FALSE(Goopix::readDataFromFile(QStringLiteral("never_written.dat")));
    EXPECT_TRUE(log.warnings().isEmpty()) << log.warnings().join('\n').toStdString();
}

TEST_F(GoopixSavedStateTest, NoDocumentsDirectoryIsLoggedAndTheWriteFails)
{
    QFile blocker(mTemp.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DocumentsDirectory::setOverride(mTemp.filePath("blocker/Documents"));
    MessageCapture log;
    EXPECT_FALSE(Goopix::writeDataToFile(kMeshFile, PropertyList()));
    EXPECT_EQ(log.warnings(), QStringList{QStringLiteral("Documents directory not found!")});
}

struct FrameCase {
    const char *name;
    Size view;
    qint64 frameWidth;
    qint64 frameHeight;
};

void PrintTo(const FrameCase &c, std::ostream *out) { *out << c.name; }

class TextureFileFrame : public GoopixSavedStateTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(TextureFileFrame, NewPictureWritesTheViewsRenderFrame)
{
    FakeEngineView view(GetParam().view);
    auto engine = Goopix::initWithView(&view, Image(QImage(1600, 1200, QImage::Format_RGB32)));
    ASSERT_TRUE(engine);
    engine->prepareTexture(); // the first frame makes the texture and writes the texture file
    const auto texture = Goopix::readDataFromFile(kTextureFile);
    ASSERT_TRUE(texture);
    EXPECT_EQ(*texture->value(QStringLiteral("RenderFrameWidth")), PropertyList::integer(GetParam().frameWidth));
    EXPECT_EQ(*texture->value(QStringLiteral("RenderFrameHeight")), PropertyList::integer(GetParam().frameHeight));
    EXPECT_EQ(*texture->value(QStringLiteral("RenderWidth")), PropertyList::integer(engine->imgRenderWidth()));
    EXPECT_EQ(*texture->value(QStringLiteral("RenderHeight")), PropertyList::integer(engine->imgRenderHeight()));
    EXPECT_EQ(texture->value(QStringLiteral("TextureData"))->toData().size(), kTextureBytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextureFileFrame,
                         ::testing::Values(FrameCase{"portrait", {320.0f, 460.0f}, 320, 460},
                                           FrameCase{"landscape", {460.0f, 320.0f}, 460, 320}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(GoopixSavedStateTest, TextureDictionaryTruncatesTheFrameTowardZero)
{
    FakeEngineView view;
    auto engine = Goopix::initWithView(&view, Image(QImage(16, 16, QImage::Format_RGB32)));
    ASSERT_TRUE(engine);
    view.setRenderFrame({-170.625f, 0.0f, 661.75f, 426.99f});
    const PropertyList texture = engine->createTextureDirectory(QByteArray(4, 'x'));
    EXPECT_EQ(texture.keyList(), (QStringList{"TextureData", "RenderWidth", "RenderHeight", "RenderFrameWidth", "RenderFrameHeight"}));
    EXPECT_EQ(*texture.value(QStringLiteral("RenderFrameWidth")), PropertyList::integer(661));
    EXPECT_EQ(*texture.value(QStringLiteral("RenderFrameHeight")), PropertyList::integer(426));
    EXPECT_EQ(texture.value(QStringLiteral("TextureData"))->toData(), QByteArray(4, 'x'));
}

struct RestoreCase {
    const char *name;
    int n;
    int m;
    Size view;
    bool rotated;
};

void PrintTo(const RestoreCase &c, std::ostream *out) { *out << c.name; }

class RestoreOrientation : public GoopixSavedStateTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreOrientation, RestoredEngineIsHandedToTheViewWithTheRightProjection)
{
    const RestoreCase &c = GetParam();
    const float gridWidth = float(c.n * 8);
    const float gridHeight = float(c.m * 8);
    const auto grid = restGrid(c.n, c.m, gridWidth, gridHeight);
    writeTexture(textureDictionary(uniformTexture(200, 100, 50), int(gridWidth), int(gridHeight), int(gridWidth), int(gridHeight)));
    FakeEngineView view(c.view);
    auto engine = Goopix::initWithView(&view, meshDictionary(c.n, c.m, grid));
    ASSERT_TRUE(engine);
    EXPECT_EQ(view.rotated(), c.rotated);
    EXPECT_EQ(view.melter(), engine);
    EXPECT_EQ(engine->view(), &view);
    EXPECT_EQ(engine->columns(), c.n);
    EXPECT_EQ(engine->rows(), c.m);
    EXPECT_TRUE(sameVertices(engine->vertices(), grid.data(), grid.size()));
    EXPECT_EQ(engine->imgRenderWidth(), int(gridWidth));
    EXPECT_EQ(engine->imgRenderHeight(), int(gridHeight));
    EXPECT_EQ(engine->animationSpeed(), 0.25f);
    EXPECT_EQ(engine->animationValue(), 1.0f);
    EXPECT_FALSE(engine->undo());
    EXPECT_EQ(engine->numSelectedVertices(), 0);
    EXPECT_NE(engine->selectedVertices(), nullptr);
    EXPECT_FALSE(engine->hasNewImage());
    EXPECT_TRUE(glIsTexture(engine->imgTexture()));
}

INSTANTIATE_TEST_SUITE_P(Cases, RestoreOrientation,
                         ::testing::Values(RestoreCase{"portrait_grid", 40, 57, {320.0f, 460.0f}, false},
                                           RestoreCase{"landscape_grid", 57, 40, {320.0f, 460.0f}, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(GoopixSavedStateTest, RestoredTextureIsTheSavedBitmap)
{
    writeTexture(textureDictionary(uniformTexture(200, 100, 50), 320, 460, 320, 460));
    FakeEngineView view;
    auto engine = Goopix::initWithView(&view, meshDictionary(40, 57, restGrid(40, 57, 320.0f, 460.0f)));
    ASSERT_TRUE(engine);
    EXPECT_EQ(view.renderFrame(), (Rect{0.0f, 0.0f, 320.0f, 460.0f}));
    EXPECT_EQ(drawnCentre(*engine), QColor(200, 100, 50, 255));

    // Reading a second texture replaces the first texture name.
    const GLuint first = engine->imgTexture();
    ASSERT_TRUE(engine->readTextureDirectory(textureDictionary(uniformTexture(10, 220, 30), 320, 460, 320, 460)));
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_EQ(drawnCentre(*engine), QColor(10, 220, 30, 255));
}

// A restored texture may hold any alpha: only one opaque in every texel is drawn without the
// blend; through a transparent one what lies under it shows.
TEST_F(GoopixSavedStateTest, ATextureIsDrawnWithoutTheBlendOnlyWhereItIsOpaqueEverywhere)
{
    FakeEngineView view;
    auto engine = Goopix::initWithView(&view, Image(QImage(64, 64, QImage::Format_RGB32)));
    ASSERT_TRUE(engine);
    engine->prepareTexture();
    EXPECT_TRUE(engine->imgTextureOpaque()) << "a new picture is painted over opaque black";

    ASSERT_TRUE(engine->readTextureDirectory(textureDictionary(uniformTexture(200, 100, 50), 320, 460, 320, 460)));
    EXPECT_TRUE(engine->imgTextureOpaque());
    EXPECT_EQ(drawnCentre(*engine, Qt::red), QColor(200, 100, 50, 255));

    QByteArray oneTexel = uniformTexture(200, 100, 50);
    oneTexel[4 * 1000 + 3] = char(254);
    ASSERT_TRUE(engine->readTextureDirectory(textureDictionary(oneTexel, 320, 460, 320, 460)));
    EXPECT_FALSE(engine->imgTextureOpaque()) << "one texel short of opaque";

    const QByteArray clear(kTextureBytes, '\0');
    ASSERT_TRUE(engine->readTextureDirectory(textureDictionary(clear, 320, 460, 320, 460)));
    EXPECT_FALSE(engine->imgTextureOpaque());
    EXPECT_EQ(drawnCentre(*engine, Qt::red), QColor(255, 0, 0, 255)) << "blended: the red under it shows";
}

TEST_F(GoopixSavedStateTest, NumbersOfAnyNumericTypeAreConverted)
{
    // Reals where integers are expected are truncated; integers and doubles in the grid become
    // floats; numbers beyond the 4 n m that are needed are ignored.
    PropertyList data = PropertyList::array();
    const auto grid = restGrid(3, 2, 16.0f, 8.0f);
    for (const Vertex &v : grid) {
        data.append(PropertyList::real(double(v.x) + 0.1));
        data.append(PropertyList::integer(qint64(v.origX)));
        data.append(PropertyList::real(double(v.y)));
        data.append(PropertyList::float32(v.origY));
    }
    data.append(PropertyList::string(QStringLiteral("spare")));
    PropertyList mesh;
    mesh.insert(QStringLiteral("nDimension"), PropertyList::real(3.9));
    mesh.insert(QStringLiteral("mDimension"), PropertyList::integer(2));
    mesh.insert(QStringLiteral("MeshData"), data);
    writeTexture(edited(textureDictionary(uniformTexture(1, 2, 3), 0, 0, 16, 8),
                        {{QStringLiteral("RenderWidth"), PropertyList::real(15.99)}, {QStringLiteral("RenderHeight"), PropertyList::float32(8.0f)}}));

    FakeEngineView view({16.0f, 16.0f});
    auto engine = Goopix::initWithView(&view, mesh);
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->columns(), 3);
    EXPECT_EQ(engine->rows(), 2);
    EXPECT_EQ(engine->imgRenderWidth(), 15);
    EXPECT_EQ(engine->imgRenderHeight(), 8);
    for (size_t k = 0; k < grid.size(); ++k) {
        EXPECT_EQ(engine->vertices()[k].x, float(double(grid[k].x) + 0.1)) << k;
        EXPECT_EQ(engine->vertices()[k].origX, float(qint64(grid[k].origX))) << k;
        EXPECT_EQ(engine->vertices()[k].y, grid[k].y) << k;
        EXPECT_EQ(engine->vertices()[k].origY, grid[k].origY) << k;
    }
}

// Saved state that parses but does not fit: no engine, and nothing is touched.
struct MisfitCase {
    const char *name;
    std::function<PropertyList(const PropertyList &mesh)> mesh;
    // Writes the texture file (or leaves it out) for the case.
    std::function<void(const PropertyList &texture)> texture;
};

void PrintTo(const MisfitCase &c, std::ostream *out) { *out << c.name; }

PropertyList validMesh() { return meshDictionary(40, 57, restGrid(40, 57, 320.0f, 460.0f)); }
PropertyList validTexture() { return textureDictionary(uniformTexture(200, 100, 50), 320, 460, 320, 460); }

std::function<void(const PropertyList &)> writes(std::function<PropertyList(const PropertyList &)> change)
{
    return [change](const PropertyList &texture) { ASSERT_TRUE(Goopix::writeDataToFile(kTextureFile, change(texture))); };
}

std::function<PropertyList(const PropertyList &)> meshWith(const QString &key, std::optional<PropertyList> value)
{
    return [key, value](const PropertyList &mesh) { return edited(mesh, {{key, value}}); };
}

std::function<PropertyList(const PropertyList &)> textureWith(const QString &key, std::optional<PropertyList> value)
{
    return [key, value](const PropertyList &texture) { return edited(texture, {{key, value}}); };
}

PropertyList meshDataWith(qsizetype index, const PropertyList &number)
{
    PropertyList data = PropertyList::array();
    const PropertyList mesh = validMesh();
    const auto numbers = mesh.value(QStringLiteral("MeshData"))->items();
    for (size_t k = 0; k < numbers.size(); ++k) {
        data.append(qsizetype(k) == index ? number : numbers[k]);
    }
    return data;
}

PropertyList shortMeshData()
{
    PropertyList data = PropertyList::array();
    for (int k = 0; k < 4 * 40 * 57 - 1; ++k) {
        data.append(PropertyList::float32(1.0f));
    }
    return data;
}

const auto keepMesh = [](const PropertyList &mesh) { return mesh; };
const auto keepTexture = writes([](const PropertyList &texture) { return texture; });

std::vector<MisfitCase> misfitCases()
{
    const QString n = QStringLiteral("nDimension");
    const QString m = QStringLiteral("mDimension");
    const QString data = QStringLiteral("MeshData");
    const QString pixels = QStringLiteral("TextureData");
    const QString width = QStringLiteral("RenderWidth");
    const QString height = QStringLiteral("RenderHeight");
    const QString frameWidth = QStringLiteral("RenderFrameWidth");
    const QString frameHeight = QStringLiteral("RenderFrameHeight");
    const double nan = std::nan("");
    return {
        {"mesh_not_a_dictionary", [](const PropertyList &) { return PropertyList::array(); }, keepTexture},
        {"no_nDimension", meshWith(n, std::nullopt), keepTexture},
        {"no_mDimension", meshWith(m, std::nullopt), keepTexture},
        {"no_MeshData", meshWith(data, std::nullopt), keepTexture},
        {"nDimension_a_string", meshWith(n, PropertyList::string(QStringLiteral("40"))), keepTexture},
        {"nDimension_a_boolean", meshWith(n, PropertyList::boolean(true)), keepTexture},
        {"MeshData_a_data_block", meshWith(data, PropertyList::data(QByteArray(9120 * 4, '\0'))), keepTexture},
        {"MeshData_a_dictionary", meshWith(data, PropertyList::dictionary()), keepTexture},
        {"MeshData_one_number_short", meshWith(data, shortMeshData()), keepTexture},
        {"n_below_two", meshWith(n, PropertyList::integer(1)), keepTexture},
        {"m_zero", meshWith(m, PropertyList::integer(0)), keepTexture},
        {"n_negative", meshWith(n, PropertyList::integer(-40)), keepTexture},
        {"n_times_m_beyond_the_cap", [=](const PropertyList &mesh) { return edited(mesh, {{n, PropertyList::integer(512)}, {m, PropertyList::integer(513)}}); }, keepTexture},
        {"n_beyond_32_bits", meshWith(n, PropertyList::integer(qint64(1) << 33)), keepTexture},
        {"n_nan", meshWith(n, PropertyList::real(nan)), keepTexture},
        {"n_infinite", meshWith(n, PropertyList::real(INFINITY)), keepTexture},
        {"n_huge_real", meshWith(n, PropertyList::real(1e30)), keepTexture},
        {"vertex_x_nan", meshWith(data, meshDataWith(232, PropertyList::float32(std::nanf("")))), keepTexture},
        {"rest_y_infinite", meshWith(data, meshDataWith(9119, PropertyList::real(-INFINITY))), keepTexture},
        {"number_beyond_float_range", meshWith(data, meshDataWith(5, PropertyList::real(1e39))), keepTexture},
        {"number_a_string", meshWith(data, meshDataWith(7, PropertyList::string(QStringLiteral("1")))), keepTexture},
        {"number_a_boolean", meshWith(data, meshDataWith(0, PropertyList::boolean(false))), keepTexture},
        {"texture_file_missing", keepMesh, [](const PropertyList &) {}},
        {"texture_file_damaged", keepMesh,
         [](const PropertyList &) { ASSERT_TRUE(DocumentStore::replaceFile(DocumentsDirectory::create() + "/" + kTextureFile, "bplist00 damaged")); }},
        {"texture_not_a_dictionary", keepMesh, writes([](const PropertyList &) { return PropertyList::array(); })},
        {"no_TextureData", keepMesh, writes(textureWith(pixels, std::nullopt))},
        {"TextureData_a_string", keepMesh, writes(textureWith(pixels, PropertyList::string(QStringLiteral("pixels"))))},
        {"TextureData_one_byte_short", keepMesh, writes(textureWith(pixels, PropertyList::data(QByteArray(kTextureBytes - 1, '\1'))))},
        {"TextureData_one_byte_long", keepMesh, writes(textureWith(pixels, PropertyList::data(QByteArray(kTextureBytes + 1, '\1'))))},
        {"TextureData_empty", keepMesh, writes(textureWith(pixels, PropertyList::data(QByteArray())))},
        {"no_RenderWidth", keepMesh, writes(textureWith(width, std::nullopt))},
        {"RenderHeight_a_string", keepMesh, writes(textureWith(height, PropertyList::string(QStringLiteral("460"))))},
        {"RenderWidth_negative", keepMesh, writes(textureWith(width, PropertyList::integer(-1)))},
        {"no_RenderFrameWidth", keepMesh, writes(textureWith(frameWidth, std::nullopt))},
        {"no_RenderFrameHeight", keepMesh, writes(textureWith(frameHeight, std::nullopt))},
        {"RenderFrameWidth_nan", keepMesh, writes(textureWith(frameWidth, PropertyList::real(nan)))},
        {"RenderFrameHeight_infinite", keepMesh, writes(textureWith(frameHeight, PropertyList::real(INFINITY)))},
        {"RenderFrameWidth_absurd", keepMesh, writes(textureWith(frameWidth, PropertyList::integer(qint64(1) << 40)))},
    };
}

class SavedStateMisfit : public GoopixSavedStateTest, public ::testing::WithParamInterface<MisfitCase> {};

TEST_P(SavedStateMisfit, GivesNoEngineAndTouchesNothing)
{
    GetParam().texture(validTexture());
    const QByteArray textureFileBefore = [&] {
        QFile file(documentsFile(kTextureFile));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    FakeEngineView view;
    view.setRenderFrame({1.0f, 2.0f, 3.0f, 4.0f});
    view.setRotated(true);
    MessageCapture log;

    auto engine = Goopix::initWithView(&view, GetParam().mesh(validMesh()));
    EXPECT_FALSE(engine);
    EXPECT_EQ(view.renderFrame(), (Rect{1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_TRUE(view.rotated());
    EXPECT_EQ(view.setMelterCount, 0);
    EXPECT_EQ(view.melter(), nullptr);
    EXPECT_EQ(view.drawCount, 0);
    EXPECT_TRUE(log.warnings().isEmpty()) << log.warnings().join('\n').toStdString();
    QFile file(documentsFile(kTextureFile));
    EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), textureFileBefore);
    EXPECT_FALSE(QFile::exists(documentsFile(kMeshFile)));
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedStateMisfit, ::testing::ValuesIn(misfitCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(GoopixSavedStateTest, MisfitMeshLeavesALiveEngineAsItWas)
{
    writeTexture(validTexture());
    FakeEngineView view;
    auto engine = Goopix::initWithView(&view, validMesh());
    ASSERT_TRUE(engine);
    const std::vector<Vertex> before(engine->vertices(), engine->vertices() + 2280);
    EXPECT_FALSE(engine->readMeshDictionary(meshWith(QStringLiteral("MeshData"), shortMeshData())(validMesh())));
    EXPECT_EQ(engine->columns(), 40);
    EXPECT_EQ(engine->rows(), 57);
    EXPECT_TRUE(sameVertices(engine->vertices(), before.data(), before.size()));

    const GLuint texture = engine->imgTexture();
    EXPECT_FALSE(engine->readTextureDirectory(textureWith(QStringLiteral("RenderWidth"), std::nullopt)(validTexture())));
    EXPECT_EQ(engine->imgTexture(), texture);
    EXPECT_TRUE(glIsTexture(texture));
}

TEST_F(GoopixSavedStateTest, PlistlibReadsOurMeshFile)
{
    FakeEngineView view;
    auto engine = Goopix::initWithView(&view, Image(QImage(64, 64, QImage::Format_RGB32)));
    ASSERT_TRUE(engine);
    engine->vertices()[58].x = 10.5f;
    engine->vertices()[58].y = 9.25f;
    engine->saveTerminationData();

    const auto result = PythonScript::run(R"(
import plistlib, struct, sys
f32 = lambda x: struct.unpack(">f", struct.pack(">f", x))[0]
with open(sys.argv[1], "rb") as f:
    raw = f.read()
mesh = plistlib.loads(raw)
assert list(mesh.keys()) == ["MeshData", "nDimension", "mDimension"], list(mesh.keys())
n, m, data = mesh["nDimension"], mesh["mDimension"], mesh["MeshData"]
assert (n, m, len(data)) == (40, 57, 9120), (n, m, len(data))
step_x, step_y = f32(320.0 / 39.0), f32(460.0 / 56.0)
for i in range(n):
    for j in range(m):
        k = i * m + j
        rest_x, rest_y = f32(step_x * i), f32(step_y * j)
        x, y = (10.5, 9.25) if k == 58 else (rest_x, rest_y)
        assert data[4 * k : 4 * k + 4] == [x, rest_x, y, rest_y], (k, data[4 * k : 4 * k + 4])
# The numbers are stored as 32-bit reals, not as doubles.
assert struct.pack(">Bf", 0x22, 10.5) in raw and struct.pack(">Bf", 0x22, 9.25) in raw
assert struct.pack(">Bd", 0x23, 10.5) not in raw
print("ok")
)",
                                          {documentsFile(kMeshFile)});
    EXPECT_TRUE(result.succeeded()) << result.errors.toStdString();
    EXPECT_EQ(result.output.trimmed(), "ok");
}

TEST_F(GoopixSavedStateTest, RestoresFilesWrittenByPlistlib)
{
    // A landscape melt saved by another writer: doubles and integers instead of floats, and
    // the texture file in XML.
    const auto result = PythonScript::run(R"(
import os, plistlib, sys
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
n, m = 57, 40
data = []
for i in range(n):
    for j in range(m):
        rx, ry = i * 8.25, j * 8.0
        data += [rx + 0.5 if (i + j) % 2 else int(rx), rx, ry - 0.25, int(ry)]
with open(os.path.join(out, "mesh_data.dat"), "wb") as f:
    plistlib.dump({"MeshData": data, "nDimension": n, "mDimension": m}, f, fmt=plistlib.FMT_BINARY)
texture = {"TextureData": bytes([30, 60, 90, 255]) * (1024 * 1024), "RenderWidth": 460, "RenderHeight": 320,
           "RenderFrameWidth": 460, "RenderFrameHeight": 320}
with open(os.path.join(out, "temp_meltingData.dat"), "wb") as f:
    plistlib.dump(texture, f, fmt=plistlib.FMT_XML)
)",
                                          {mTemp.filePath("Documents")});
    ASSERT_TRUE(result.succeeded()) << result.errors.toStdString();

    const auto mesh = Goopix::readDataFromFile(kMeshFile);
    ASSERT_TRUE(mesh);
    FakeEngineView view;
    auto engine = Goopix::initWithView(&view, *mesh);
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->columns(), 57);
    EXPECT_EQ(engine->rows(), 40);
    EXPECT_TRUE(view.rotated());
    EXPECT_EQ(engine->imgRenderWidth(), 460);
    EXPECT_EQ(engine->imgRenderHeight(), 320);
    for (int i = 0; i < 57; ++i) {
        for (int j = 0; j < 40; ++j) {
            const Vertex &v = engine->vertices()[i * 40 + j];
            const double rx = i * 8.25;
            const double ry = j * 8.0;
            ASSERT_EQ(v.x, (i + j) % 2 ? float(rx + 0.5) : float(qint64(rx))) << i << "," << j;
            ASSERT_EQ(v.origX, float(rx));
            ASSERT_EQ(v.y, float(ry - 0.25));
            ASSERT_EQ(v.origY, float(ry));
        }
    }
    EXPECT_TRUE(glIsTexture(engine->imgTexture()));
}

} // namespace
