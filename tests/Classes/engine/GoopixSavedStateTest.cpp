// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the melt's state: the mesh and texture files, and what goes wrong while writing them.
#include "SavedStateFixture.h"

using namespace saved_state;

namespace {

TEST_F(GoopixSavedStateTest, DraggedVertexIsSavedAtItsPlaceAndReadsBackBitIdentical)
{
    FakeEngineView view;
    auto engine = Goopix::initWithView(&view, Image(QImage(64, 64, QImage::Format_RGB32)));
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->columns(), 40);
    ASSERT_EQ(engine->rows(), 57);
    // This is a reference into the live grid, so the assignments below move the vertex in the
    // engine itself, as a drag would. The rest position is left alone.
    Vertex &dragged = engine->vertices()[58]; // column 1, row 1
    dragged.x = 10.5f;
    dragged.y = 9.25f;
    const float restX = dragged.origX;
    const float restY = dragged.origY;
    // Forty columns have 39 gaps between them, so column 1 rests one gap from the edge, at about
    // 8.205. With 57 rows the same reckoning gives 460 / 56, about 8.214.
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
    // Vertex 58 begins at 4 * 58 = 232, followed by its rest x, y and rest y. Comparing with
    // float32 values also checks the stored type, so a number widened to a double on the way would
    // not do.
    EXPECT_EQ(*data->at(232), PropertyList::float32(10.5f));
    EXPECT_EQ(*data->at(233), PropertyList::float32(restX));
    EXPECT_EQ(*data->at(234), PropertyList::float32(9.25f));
    EXPECT_EQ(*data->at(235), PropertyList::float32(restY));

    // The first engine has prepared no frame and so has written no texture file, but a restore
    // needs one beside the mesh.
    writeTexture(textureDictionary(uniformTexture(200, 100, 50), 320, 460, 320, 460));
    FakeEngineView restoredView;
    auto restored = Goopix::initWithView(&restoredView, *mesh);
    ASSERT_TRUE(restored);
    ASSERT_EQ(restored->columns(), 40);
    ASSERT_EQ(restored->rows(), 57);
    // Compared with the live grid rather than with expected numbers, so every vertex has to
    // survive the round trip, not just the dragged one.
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
    // A good save comes first, so that there is something to lose: each refused save below has to
    // leave exactly these bytes.
    ASSERT_TRUE(engine->saveTerminationData(&error)) << error.toStdString();
    QFile good(documentsFile(kMeshFile));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray before = good.readAll();
    good.close();
    struct Case {
        const char *name;
        float value;
        // A pointer to a member lets one loop spoil each of the four floats in turn.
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
        // Index 230 = 4 * 57 + 2, column 4 and row 2, lies inside the grid, so a check of only the
        // first or last vertex would not find it.
        Vertex &v = engine->vertices()[230];
        const Vertex kept = v;
        v.*c.field = c.value;
        // Without this the reason left by the previous case would satisfy the check below even if
        // the new failure gave none.
        error.clear();
        EXPECT_FALSE(engine->saveTerminationData(&error));
        EXPECT_TRUE(error.contains(QStringLiteral("not finite"))) << error.toStdString();
        QFile file(documentsFile(kMeshFile));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before) << "the last good melt stays";
        // The vertex is put back so that the next case has a single bad number, and its refusal
        // proves that this field is checked.
        v = kept;
    }
}

// The texture file of a new picture that cannot be written: the texture is made all the same, and
// the engine says so, with the reason, to whoever listens.
TEST_F(GoopixSavedStateTest, ATextureFileThatCannotBeWrittenIsReported)
{
    // A folder with the file's name makes the write fail while the rest of the documents directory
    // stays usable.
    ASSERT_TRUE(QDir().mkpath(documentsFile(kTextureFile))); // a folder in the file's place
    FakeEngineView view;
    auto engine = Goopix::initWithView(&view, Image(QImage(64, 64, QImage::Format_RGB32)));
    ASSERT_TRUE(engine);
    QStringList reasons;
    // The handler has to be in place before prepareTexture, which starts the write that fails.
    engine->setSaveFailureHandler([&reasons](const QString &reason) { reasons << reason; });
    engine->prepareTexture();
    EXPECT_NE(engine->imgTexture(), 0xFFFFFFFFu) << "the picture is shown";
    // The file is written in the background and the failure told on this thread.
    DocumentStore::finishWrites();
    // The order matters: the write has to be over before its result is waiting for this thread,
    // and only then can the event loop deliver it. Handling events first could find nothing and
    // leave the list empty.
    QCoreApplication::processEvents();
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_TRUE(reasons.first().contains(QStringLiteral("a folder"))) << reasons.first().toStdString();
    EXPECT_TRUE(QFileInfo(documentsFile(kTextureFile)).isDir());

    // Written, nothing is said.
    ASSERT_TRUE(QDir(documentsFile(kTextureFile)).removeRecursively());
    // A fresh engine has no texture yet, so prepareTexture makes one and writes the file again. It
    // reports into the same list, which has to stay at one entry.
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
    // Entry 400 = 4 * 100 is the x of vertex 100. Reading 2.0 shows that the second save replaced
    // the file, neither keeping the first nor adding to it.
    EXPECT_EQ(*mesh->value(QStringLiteral("MeshData"))->at(400), PropertyList::float32(2.0f));
}

TEST_F(GoopixSavedStateTest, MissingFileGivesNoneWithoutAMessage)
{
    MessageCapture log;
    // A file that was never saved is an ordinary answer, an empty optional, and not an error worth
    // a warning.
    EXPECT_FALSE(Goopix::readDataFromFile(QStringLiteral("never_written.dat")));
    EXPECT_TRUE(log.warnings().isEmpty()) << log.warnings().join('\n').toStdString();
}

TEST_F(GoopixSavedStateTest, NoDocumentsDirectoryIsLoggedAndTheWriteFails)
{
    // A plain file stands where a parent folder is needed, so the documents directory below it
    // cannot be created, whatever rights the user running the test has.
    QFile blocker(mTemp.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DocumentsDirectory::setOverride(mTemp.filePath("blocker/Documents"));
    MessageCapture log;
    EXPECT_FALSE(Goopix::writeDataToFile(kMeshFile, PropertyList()));
    // The whole list is compared, so the failure has to be logged once and with no further
    // warnings.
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
    // The picture is wider than tall in both cases, while the expected frame follows the view: 320
    // by 460 for the upright one and 460 by 320 for the other.
    auto engine = Goopix::initWithView(&view, Image(QImage(1600, 1200, QImage::Format_RGB32)));
    ASSERT_TRUE(engine);
    engine->prepareTexture(); // the first frame makes the texture and writes the texture file
    // No finishWrites comes before this, so the test counts on readDataFromFile to see a texture
    // that was only just handed over for writing.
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
    // The fractions are chosen so that rounding would show: 661.75 would become 662 and 426.99
    // would become 427. The origin has no key in the dictionary and is not saved.
    view.setRenderFrame({-170.625f, 0.0f, 661.75f, 426.99f});
    // Four bytes are far too few for a texture that can be restored, yet they are stored as given:
    // the length is checked on reading, not here.
    const PropertyList texture = engine->createTextureDirectory(QByteArray(4, 'x'));
    EXPECT_EQ(texture.keyList(), (QStringList{"TextureData", "RenderWidth", "RenderHeight", "RenderFrameWidth", "RenderFrameHeight"}));
    EXPECT_EQ(*texture.value(QStringLiteral("RenderFrameWidth")), PropertyList::integer(661));
    EXPECT_EQ(*texture.value(QStringLiteral("RenderFrameHeight")), PropertyList::integer(426));
    EXPECT_EQ(texture.value(QStringLiteral("TextureData"))->toData(), QByteArray(4, 'x'));
}

} // namespace
