// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the melt's state back: the restored engine, its texture, and files that do not fit.
#include "SavedStateFixture.h"

using namespace saved_state;

namespace {

// The grid is made 8 units wide per column and 8 high per row, so n and m alone set its shape: 40
// by 57 gives 320 by 456, taller than wide, and 57 by 40 gives 456 by 320, wider than tall. Both
// cases use the same upright view, so the expected rotation can come only from the saved grid.
struct RestoreCase {
    const char *name;
    int n;
    int m;
    Size view;
    bool rotated;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// the type. Without it a failing case would be printed as raw bytes.
void PrintTo(const RestoreCase &c, std::ostream *out) { *out << c.name; }

class RestoreOrientation : public GoopixSavedStateTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreOrientation, RestoredEngineIsHandedToTheViewWithTheRightProjection)
{
    const RestoreCase &c = GetParam();
    const float gridWidth = float(c.n * 8);
    const float gridHeight = float(c.m * 8);
    const auto grid = restGrid(c.n, c.m, gridWidth, gridHeight);
    // The texture file has to be on disk before the engine is made: only the mesh is handed over
    // as an argument, and a restore without the texture file gives no engine.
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
    // A restore leaves no earlier step to go back to, so undo has to answer false straight away.
    EXPECT_FALSE(engine->undo());
    EXPECT_EQ(engine->numSelectedVertices(), 0);
    EXPECT_NE(engine->selectedVertices(), nullptr);
    EXPECT_FALSE(engine->hasNewImage());
    // glIsTexture is true only for a name that has been bound at least once, so this shows that a
    // texture was really made during the restore, before any frame was drawn.
    EXPECT_TRUE(glIsTexture(engine->imgTexture()));
}

// Each case name becomes the end of a test name, so it has to be unique and made of letters,
// digits and underscores.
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
    // This holds only if the first texture was deleted and its name was not handed out again for
    // the second one. Deleting before generating could bring the same name back and fail here,
    // while not deleting at all would leak one texture per read.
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
    // A new engine has no texture until its first frame is prepared, so the question about opacity
    // makes sense only after this call.
    engine->prepareTexture();
    EXPECT_TRUE(engine->imgTextureOpaque()) << "a new picture is painted over opaque black";

    ASSERT_TRUE(engine->readTextureDirectory(textureDictionary(uniformTexture(200, 100, 50), 320, 460, 320, 460)));
    EXPECT_TRUE(engine->imgTextureOpaque());
    // Red is laid under the texture to make a wrong blend visible: an opaque texture has to cover
    // it completely.
    EXPECT_EQ(drawnCentre(*engine, Qt::red), QColor(200, 100, 50, 255));

    QByteArray oneTexel = uniformTexture(200, 100, 50);
    // A texel takes four bytes with alpha last, so the alpha of texel 1000 is byte 4 * 1000 + 3 =
    // 4003. At 254, one below the full 255, it is the smallest departure from opaque, which a test
    // of just a few texels could miss.
    oneTexel[4 * 1000 + 3] = char(254);
    ASSERT_TRUE(engine->readTextureDirectory(textureDictionary(oneTexel, 320, 460, 320, 460)));
    EXPECT_FALSE(engine->imgTextureOpaque()) << "one texel short of opaque";

    // Colour and alpha are all zero, so the picture adds nothing of its own and the red beneath
    // has to come through unchanged.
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
        // Adding 0.1 gives a value that has no exact binary form, so the double really has to be
        // rounded to a float. The order of the four appends is the order in the file: x, rest x,
        // y, rest y.
        data.append(PropertyList::real(double(v.x) + 0.1));
        data.append(PropertyList::integer(qint64(v.origX)));
        data.append(PropertyList::real(double(v.y)));
        data.append(PropertyList::float32(v.origY));
    }
    // Three columns by two rows need 4 * 3 * 2 = 24 numbers, so this string is entry 24, the first
    // one past the end. The same string at any earlier place would make the mesh a misfit.
    data.append(PropertyList::string(QStringLiteral("spare")));
    PropertyList mesh;
    // Truncation gives 3 columns. Rounding to 4 would ask for 4 * 4 * 2 = 32 numbers, more than
    // the array holds, and the restore would fail.
    mesh.insert(QStringLiteral("nDimension"), PropertyList::real(3.9));
    mesh.insert(QStringLiteral("mDimension"), PropertyList::integer(2));
    mesh.insert(QStringLiteral("MeshData"), data);
    // The two zeros passed for the render size are placeholders that the edit replaces. 15.99 has
    // to come back as 15, not 16, and the 32-bit real 8.0 as 8.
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
        // The expected value takes the same path, a sum in double and then one rounding to float,
        // so exact equality is right and no tolerance is needed.
        EXPECT_EQ(engine->vertices()[k].x, float(double(grid[k].x) + 0.1)) << k;
        EXPECT_EQ(engine->vertices()[k].origX, float(qint64(grid[k].origX))) << k;
        EXPECT_EQ(engine->vertices()[k].y, grid[k].y) << k;
        EXPECT_EQ(engine->vertices()[k].origY, grid[k].origY) << k;
    }
}

// Saved state that parses but does not fit: no engine, and nothing is touched.
struct MisfitCase {
    const char *name;
    // Receives the valid mesh and returns the one to restore from. Starting from a valid mesh
    // keeps each case down to the one thing its name tells.
    std::function<PropertyList(const PropertyList &mesh)> mesh;
    // Writes the texture file (or leaves it out) for the case.
    std::function<void(const PropertyList &texture)> texture;
};

void PrintTo(const MisfitCase &c, std::ostream *out) { *out << c.name; }

// The starting point of the mesh cases: 40 * 57 = 2280 vertices, four numbers each, 9120 in all.
PropertyList validMesh() { return meshDictionary(40, 57, restGrid(40, 57, 320.0f, 460.0f)); }
PropertyList validTexture() { return textureDictionary(uniformTexture(200, 100, 50), 320, 460, 320, 460); }

// Turns a change to the dictionary into a function that writes the changed texture file. The
// change is captured by value because the result outlives this call. The write is asserted inside
// a lambda that returns nothing, as ASSERT_TRUE requires, and a failure there leaves only the
// lambda.
std::function<void(const PropertyList &)> writes(std::function<PropertyList(const PropertyList &)> change)
{
    return [change](const PropertyList &texture) { ASSERT_TRUE(Goopix::writeDataToFile(kTextureFile, change(texture))); };
}

// A value replaces the entry, and std::nullopt takes the key out. Key and value are captured by
// copy, since the caller's strings are gone by the time the case runs.
std::function<PropertyList(const PropertyList &)> meshWith(const QString &key, std::optional<PropertyList> value)
{
    return [key, value](const PropertyList &mesh) { return edited(mesh, {{key, value}}); };
}

std::function<PropertyList(const PropertyList &)> textureWith(const QString &key, std::optional<PropertyList> value)
{
    return [key, value](const PropertyList &texture) { return edited(texture, {{key, value}}); };
}

// Rebuilds the valid numbers with one of them exchanged. Index 4 * k + f is field f of vertex k,
// so 232 is the x of vertex 58 and 9119 the rest y of the last vertex, 2279. An index outside the
// array changes nothing.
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

// Holds 4 * 40 * 57 - 1 = 9119 numbers, each finite and of the right type, so the count is the
// only reason to refuse it.
PropertyList shortMeshData()
{
    PropertyList data = PropertyList::array();
    for (int k = 0; k < 4 * 40 * 57 - 1; ++k) {
        data.append(PropertyList::float32(1.0f));
    }
    return data;
}

// These two leave their half of the saved state valid, so a refusal can be put down to the other
// half.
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
    // NaN compares false with every number, so a range check that only asks whether a value is too
    // small or too large would let it through. The cases built on it need a check of their own.
    const double nan = std::nan("");
    // Several values aim at one conversion each. Cut to 32 bits, both 1 << 33 and 1 << 40 would
    // turn into 0. 1e30 fits no integer, and converting it unchecked is undefined in C++. 1e39 is
    // a finite double but lies above the largest float, about 3.4e38. 512 by 513 makes 262656
    // vertices although neither dimension is large by itself. The data block has the byte count of
    // 9120 floats, so only its type is wrong.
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
    // A file that cannot be opened counts as empty, here and in the comparison after the restore.
    // That lets the case with no texture file run through the same checks as the others.
    const QByteArray textureFileBefore = [&] {
        QFile file(documentsFile(kTextureFile));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    FakeEngineView view;
    // A restore that worked would set a frame of 320 by 460 at the origin and no rotation for this
    // grid. Starting from other values makes any write to the view show up, even when the engine
    // is refused later.
    view.setRenderFrame({1.0f, 2.0f, 3.0f, 4.0f});
    view.setRotated(true);
    // Capturing starts after the files are prepared, so only messages from the restore count. A
    // misfit is refused silently.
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
    // The mesh is passed in memory and never saved by this test, so a mesh file could only come
    // from the failed restore itself.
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
    // A copy is needed, because the pointer leads to the engine's own grid and would show any
    // damage on both sides of the comparison. The length is 40 * 57 = 2280.
    const std::vector<Vertex> before(engine->vertices(), engine->vertices() + 2280);
    // The refused array is one number short, so nearly all of it could be read before the lack is
    // noticed. The grid stays whole only if everything is checked before the first vertex is
    // replaced.
    EXPECT_FALSE(engine->readMeshDictionary(meshWith(QStringLiteral("MeshData"), shortMeshData())(validMesh())));
    EXPECT_EQ(engine->columns(), 40);
    EXPECT_EQ(engine->rows(), 57);
    EXPECT_TRUE(sameVertices(engine->vertices(), before.data(), before.size()));

    const GLuint texture = engine->imgTexture();
    EXPECT_FALSE(engine->readTextureDirectory(textureWith(QStringLiteral("RenderWidth"), std::nullopt)(validTexture())));
    // The old texture has to keep both its name and its life: a refused dictionary must not get as
    // far as deleting it.
    EXPECT_EQ(engine->imgTexture(), texture);
    EXPECT_TRUE(glIsTexture(texture));
}

TEST_F(GoopixSavedStateTest, PlistlibReadsOurMeshFile)
{
    FakeEngineView view;
    auto engine = Goopix::initWithView(&view, Image(QImage(64, 64, QImage::Format_RGB32)));
    ASSERT_TRUE(engine);
    // Vertices are stored column by column, so 58 = 1 * 57 + 1 is column 1, row 1. Both new values
    // are exact in binary, so the script can compare them without a tolerance.
    engine->vertices()[58].x = 10.5f;
    engine->vertices()[58].y = 9.25f;
    engine->saveTerminationData();

    // In the script f32 rounds a double to 32 bits, which reproduces the engine's float
    // arithmetic; the steps divide by 39 and 56 because 40 columns and 57 rows leave that many
    // gaps. In a binary property list the marker 0x22 opens a real of four bytes and 0x23 one of
    // eight, so the byte search tells apart what plistlib returns as the same Python float.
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
    // The script spells out both file names, which have to match the constants used for reading.
    // Its pixels come to 4 * 1024 * 1024 = 4194304 bytes, and a texture of any other length than
    // the expected one is refused.
    ASSERT_TRUE(result.succeeded()) << result.errors.toStdString();

    const auto mesh = Goopix::readDataFromFile(kMeshFile);
    ASSERT_TRUE(mesh);
    FakeEngineView view;
    auto engine = Goopix::initWithView(&view, *mesh);
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->columns(), 57);
    EXPECT_EQ(engine->rows(), 40);
    // With 57 columns and 40 rows the rest grid spans 56 * 8.25 = 462 by 39 * 8 = 312, wider than
    // tall, so the view has to be turned.
    EXPECT_TRUE(view.rotated());
    EXPECT_EQ(engine->imgRenderWidth(), 460);
    EXPECT_EQ(engine->imgRenderHeight(), 320);
    for (int i = 0; i < 57; ++i) {
        for (int j = 0; j < 40; ++j) {
            const Vertex &v = engine->vertices()[i * 40 + j];
            const double rx = i * 8.25;
            const double ry = j * 8.0;
            // The integers come from Python's int(), which drops the fraction as the cast does.
            // Column 1, row 0 is odd and holds 8.25 + 0.5 = 8.75, while column 1, row 1 is even
            // and holds 8. Asserting stops at the first wrong vertex instead of reporting up to
            // 2280 of them.
            ASSERT_EQ(v.x, (i + j) % 2 ? float(rx + 0.5) : float(qint64(rx))) << i << "," << j;
            ASSERT_EQ(v.origX, float(rx));
            ASSERT_EQ(v.y, float(ry - 0.25));
            ASSERT_EQ(v.origY, float(ry));
        }
    }
    EXPECT_TRUE(glIsTexture(engine->imgTexture()));
}

} // namespace
