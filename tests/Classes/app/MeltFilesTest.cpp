// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/GoopixAppDelegate.h"
#include "Classes/app/GoopixViewController.h"
#include "Classes/engine/Goopix.h"
#include "Classes/engine/KeptPhoto.h"
#include "Classes/engine/MeltFile.h"
#include "Classes/view/EAGLView.h"
#include "TemporaryDocuments.h"
#include "TestPictures.h"
#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/PropertyListReader.h"
#include "platform/foundation/QtRunLoop.h"
#include "platform/foundation/Sha256.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/RecentFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

namespace {

// These tests run the whole application through its delegate: they open, save, drop and undo
// pictures and melts, then compare the grid, the texture, the undo history and the files on disk.
// Damaged melts are made by saving a good one, changing one part of its property list or bytes,
// and writing it out again. Before state files are read, flushAutosave() pushes out pending
// changes and KeptPhoto::waitForWrites() waits for the photo's background writes, in that order. A
// file that cannot be read gives empty bytes here, so a comparison of two files means something
// only once one is known not to be empty.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing empties an existing file, so one path can serve case after case, and the
// file is closed on return, so the bytes can be read at once. A failed open ends only this helper;
// the calling test records the failure and goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The sizes are compared first, so memcmp never reads past the shorter grid. Comparing bytes is
// stricter than comparing floats: 0.0 and -0.0 count as different, and the same NaN bits count as
// equal.
bool sameBits(const std::vector<Vertex> &a, const std::vector<Vertex> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0;
}

// Gives each test a running application with its own documents folder, settings file and run loop.
// The melts that a test saves go into a folder of their own, apart from the application's state
// files.
class MeltFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The main run loop and the settings file are global and have to be replaced before the
        // delegate is made, so that nothing done at launch uses the ordinary ones.
        RunLoop::setMain(std::make_shared<ManualRunLoop>(500.0));
        UserDefaults::setFile(documents.path() + QStringLiteral("/settings.ini"));
        delegate = std::make_unique<GoopixAppDelegate>();
        delegate->applicationDidFinishLaunching(qApp);
        // Drags and first frames need a window that is really on screen, so no test begins before
        // it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate->window()));
        folder = documents.path() + QStringLiteral("/melts");
        QDir().mkpath(folder);
    }
    void TearDown() override
    {
        // The order matters: the message boxes are children of the delegate's window and go first,
        // then the delegate, which may still start a write as it ends. Only then is it right to
        // wait for the photo writes, which must finish before the temporary folder is removed. The
        // global settings file and run loop are put back last.
        closeBoxes();
        delegate.reset();
        KeptPhoto::waitForWrites();
        UserDefaults::setFile(QString());
        RunLoop::setMain(std::make_shared<QtRunLoop>());
    }

    GoopixViewController *controller() const { return delegate->viewController(); }
    // The grid is returned by value, so a test can hold it and compare it after the melt has moved
    // on.
    std::vector<Vertex> grid() const { return controller()->melter()->gridSnapshot(); }
    // Sends one finger through a whole touch in a single step. Each Touch carries the present
    // point and then the one before: drag(150, 230, 30, 25) begins at (150, 230), moves to (180,
    // 255) coming from (150, 230), and ends there with both points equal, so lifting the finger
    // adds no movement.
    void drag(float x, float y, float dx, float dy)
    {
        EAGLView *view = controller()->renderView();
        view->sendTouchesBegan({Touch{1, x, y, x, y}});
        view->sendTouchesMoved({Touch{1, x + dx, y + dy, x, y}});
        view->sendTouchesEnded({Touch{1, x + dx, y + dy, x + dx, y + dy}});
    }
    QMessageBox *errorBox() const
    {
        for (auto *box : delegate->window()->findChildren<QMessageBox *>(QStringLiteral("fileErrorBox"))) {
            // A box that has been closed may still be a child of the window, so only a visible one
            // counts as a message.
            if (box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }
    void closeBoxes()
    {
        while (QMessageBox *box = errorBox()) {
            // Closing hides the box, so the next errorBox() finds another one or none and the loop
            // comes to an end.
            box->done(0);
            QCoreApplication::processEvents();
        }
    }
    // Writes a JPEG of 900 by 700. The pictures share their pattern and differ by the colour asked
    // for in one corner pixel, which lets a test tell by the file's bytes which photo was kept. It
    // returns a value, so it uses EXPECT_TRUE: the ASSERT macros work only in functions returning
    // void.
    QString photoFile(const QString &name, QColor colour)
    {
        QImage picture = TestPictures::quadrants(900, 700);
        picture.setPixelColor(0, 0, colour);
        const QString path = documents.path() + u'/' + name;
        EXPECT_TRUE(picture.save(path, "jpg", 90));
        return path;
    }
    QString stateFile(const char *name) const { return documents.documents() + u'/' + QLatin1String(name); }

    TemporaryDocuments documents;
    std::unique_ptr<GoopixAppDelegate> delegate;
    QString folder;
};

} // namespace

// Save, melt on, open: the grid and the texture come back bit for bit, the melt-state files
// follow, the photo kept for it comes back, saving again gives the very same bytes, and
// Python's plistlib reads the container as documented.
TEST_F(MeltFilesTest, AMeltFileRoundTripsBitForBit)
{
    const QString photo = photoFile(QStringLiteral("holiday.jpg"), Qt::magenta);
    ASSERT_TRUE(delegate->openFile(photo));
    // Lets the new picture reach the screen before it is dragged.
    QCoreApplication::processEvents();
    drag(150, 230, 30, 25);
    const std::vector<Vertex> saved = grid();
    const PropertyList texture = controller()->melter()->textureDirectory();
    // A directory without entries would make the later comparison of textures pass without proving
    // anything.
    ASSERT_GT(texture.count(), 0);
    const QString path = folder + QStringLiteral("/first.goopix");
    ASSERT_TRUE(delegate->saveMeltTo(path));
    EXPECT_FALSE(errorBox());

    // Another picture and another drag replace the grid, the texture and the kept photo, so all
    // three have to come from the melt file when it is opened.
    ASSERT_TRUE(delegate->openFile(photoFile(QStringLiteral("other.jpg"), Qt::cyan)));
    QCoreApplication::processEvents();
    drag(100, 300, -20, 10);
    ASSERT_FALSE(sameBits(grid(), saved));

    ASSERT_TRUE(delegate->openFile(path));
    EXPECT_TRUE(sameBits(grid(), saved));
    EXPECT_TRUE(controller()->melter()->textureDirectory() == texture);
    EXPECT_EQ(controller()->undoText(), QStringLiteral("&Undo Open Melt"));
    // The pending state is written and the photo's writer has finished before the files are read;
    // otherwise they could still belong to the other picture.
    controller()->flushAutosave();
    KeptPhoto::waitForWrites();
    const auto onDisk = PropertyListReader::read(bytesOf(stateFile("temp_meltingData.dat")));
    ASSERT_TRUE(onDisk);
    EXPECT_TRUE(*onDisk == texture);
    const auto kept = KeptPhoto::parts();
    ASSERT_TRUE(kept);
    // The kept photo is the original JPEG byte for byte, not a picture that was encoded a second
    // time.
    EXPECT_EQ(kept->data, bytesOf(photo));

    const QString again = folder + QStringLiteral("/again.goopix");
    ASSERT_TRUE(delegate->saveMeltTo(again));
    // Equal bytes also mean that nothing that changes from one save to the next, such as a time,
    // goes into the file.
    EXPECT_EQ(bytesOf(again), bytesOf(path));

    QProcess python;
    // A reader that shares no code with the application checks the container, so an error made
    // alike in the writer and the reader here would still show. With -c the arguments that follow
    // become argv[1], the melt, and argv[2], the photo. Without python3 on the machine the wait
    // below fails and so does the test.
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(
        "import plistlib, sys\n"
        "m = plistlib.load(open(sys.argv[1], 'rb'))\n"
        "assert m['Format'] == 'Goopix melt' and m['Version'] == 2, m.keys()\n"
        "mesh, tex = m['Mesh'], m['Texture']\n"
        "assert len(mesh['MeshData']) == 4 * mesh['nDimension'] * mesh['mDimension']\n"
        "assert len(tex['TextureData']) == 1024 * 1024 * 4\n"
        "assert m['Photo']['Data'] == open(sys.argv[2], 'rb').read()\n"
        "print('ok')\n"), path, photo});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), "ok") << python.readAllStandardError().constData();

    // And undo goes back to the melt before the file was opened.
    ASSERT_TRUE(controller()->undoLastStep());
    EXPECT_FALSE(sameBits(grid(), saved));
}

// Damaged and foreign files: each gives a message and leaves the melt, its history and the
// melt-state files exactly as they were.
TEST_F(MeltFilesTest, DamagedMeltFilesGiveAMessageAndChangeNothing)
{
    drag(150, 230, 30, 25);
    const QString good = folder + QStringLiteral("/good.goopix");
    ASSERT_TRUE(delegate->saveMeltTo(good));
    const QByteArray valid = bytesOf(good);
    const auto parsed = PropertyListReader::read(valid);
    ASSERT_TRUE(parsed);

    using Edit = std::function<void(PropertyList &)>;
    auto edited = [&](const Edit &edit) {
        // The edit works on a copy, so each case starts from the good melt and carries only its
        // own change.
        PropertyList copy = *parsed;
        edit(copy);
        return *BinaryPropertyListWriter::write(copy);
    };
    auto inMesh = [&](const Edit &edit) {
        return edited([&](PropertyList &root) {
            // The part is copied out, edited and inserted again under the same key, which replaces
            // the old one; editing the copy alone would leave the root unchanged.
            PropertyList mesh = *root.value(QStringLiteral("Mesh"));
            edit(mesh);
            root.insert(QStringLiteral("Mesh"), mesh);
        });
    };
    auto inTexture = [&](const Edit &edit) {
        return edited([&](PropertyList &root) {
            PropertyList texture = *root.value(QStringLiteral("Texture"));
            edit(texture);
            root.insert(QStringLiteral("Texture"), texture);
        });
    };
    // Rebuilds the number array with one entry exchanged. With four numbers to a vertex, index 100
    // is the first number of vertex 25, and index 7 is the last of vertex 1.
    auto meshNumber = [&](qsizetype index, PropertyList value) {
        return inMesh([=](PropertyList &mesh) {
            PropertyList numbers = PropertyList::array();
            const auto items = mesh.value(QStringLiteral("MeshData"))->items();
            for (qsizetype k = 0; k < qsizetype(items.size()); ++k) {
                numbers.append(k == index ? value : items[size_t(k)]);
            }
            mesh.insert(QStringLiteral("MeshData"), numbers);
        });
    };
    QByteArray nested = "bplist00";
    {
        PropertyList deep = PropertyList::array();
        // Each turn wraps the list so far in one more array, so the result is 300 arrays around an
        // empty one. The file is well formed, and its depth is the only thing to object to.
        for (int k = 0; k < 300; ++k) {
            PropertyList outer = PropertyList::array();
            outer.append(deep);
            deep = outer;
        }
        nested = *BinaryPropertyListWriter::write(deep);
    }
    QByteArray flipped = valid;
    // A binary property list ends in a 32-byte trailer, and the byte 20 from the end belongs to
    // its 8-byte object count, with a weight of 2^24. It is zero for so small a count, so the
    // change adds 0x5a × 2^24, about 1.5 billion objects that the file does not have.
    flipped[flipped.size() - 20] = char(flipped[flipped.size() - 20] ^ 0x5a);
    QByteArray png;
    {
        // A sound picture under a melt's name, for the case where only the name is wrong.
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "png");
    }

    // The cases go from files that are no property list at all to single wrong entries in an
    // otherwise good melt. Some are off by the least amount: 58 rows would need 4 × 40 × 58 = 9280
    // numbers where 9120 are stored, and the short texture has 4194300 bytes where 1024 × 1024 × 4
    // = 4194304 are due, one pixel less.
    const std::pair<const char *, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("hello, this is not a melt\n")},
        {"a picture named .goopix", png},
        {"cut in half", valid.left(valid.size() / 2)},
        {"the trailer damaged", flipped},
        {"only the header", QByteArray("bplist00")},
        {"an array at the top", *BinaryPropertyListWriter::write(PropertyList::array())},
        {"nested 300 deep", nested},
        {"XML of another kind", QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><integer>1</integer></dict></plist>")},
        {"no format", edited([](PropertyList &r) { r = PropertyList(); r.insert(QStringLiteral("Version"), PropertyList::integer(1)); })},
        {"another format", edited([](PropertyList &r) { r.insert(QStringLiteral("Format"), PropertyList::string(QStringLiteral("Other melt"))); })},
        {"format as a number", edited([](PropertyList &r) { r.insert(QStringLiteral("Format"), PropertyList::integer(7)); })},
        {"version 3", edited([](PropertyList &r) { r.insert(QStringLiteral("Version"), PropertyList::integer(3)); })},
        {"version 0", edited([](PropertyList &r) { r.insert(QStringLiteral("Version"), PropertyList::integer(0)); })},
        {"version as text", edited([](PropertyList &r) { r.insert(QStringLiteral("Version"), PropertyList::string(QStringLiteral("1"))); })},
        {"mesh as an array", edited([](PropertyList &r) { r.insert(QStringLiteral("Mesh"), PropertyList::array()); })},
        {"texture as data", edited([](PropertyList &r) { r.insert(QStringLiteral("Texture"), PropertyList::data("x")); })},
        {"photo as text", edited([](PropertyList &r) { r.insert(QStringLiteral("Photo"), PropertyList::string(QStringLiteral("x"))); })},
        {"photo of another picture", edited([](PropertyList &r) {
             PropertyList recipe;
             // The length is that of a SHA-256 hash, so it is the value that shows this photo to
             // belong to another texture.
             recipe.insert(QStringLiteral("TextureDigest"), PropertyList::data(QByteArray(32, 'x')));
             PropertyList photo;
             photo.insert(QStringLiteral("Data"), PropertyList::data("jpeg"));
             photo.insert(QStringLiteral("Recipe"), recipe);
             r.insert(QStringLiteral("Photo"), photo);
         })},
        {"one column", inMesh([](PropertyList &m) { m.insert(QStringLiteral("nDimension"), PropertyList::integer(1)); })},
        {"more rows than numbers", inMesh([](PropertyList &m) { m.insert(QStringLiteral("mDimension"), PropertyList::integer(58)); })},
        {"mesh data missing", inMesh([](PropertyList &m) { m = PropertyList(); m.insert(QStringLiteral("nDimension"), PropertyList::integer(40)); })},
        {"a protect mask one short", inMesh([](PropertyList &m) {
             PropertyList mask = PropertyList::array();
             // The grid has 40 × 57 = 2280 vertices and the mask gets 2279 entries, so reading one
             // entry for each vertex would run past its end.
             for (int k = 0; k < 40 * 57 - 1; ++k) {
                 mask.append(PropertyList::float32(1.0f));
             }
             m.insert(QStringLiteral("Freedom"), mask);
         })},
        {"a protect mask above 1", inMesh([](PropertyList &m) {
             PropertyList mask = PropertyList::array();
             for (int k = 0; k < 40 * 57; ++k) {
                 // The length is right and every other entry is in range, so only a check of each
                 // value finds the one at index 99.
                 mask.append(PropertyList::float32(k == 99 ? 1.5f : 0.5f));
             }
             m.insert(QStringLiteral("Freedom"), mask);
         })},
        {"a protect mask as data", inMesh([](PropertyList &m) { m.insert(QStringLiteral("Freedom"), PropertyList::data("x")); })},
        {"a NaN in the grid", meshNumber(100, PropertyList::real(std::nan("")))},
        {"an infinity in the grid", meshNumber(7, PropertyList::real(INFINITY))},
        {"text in the grid", meshNumber(3, PropertyList::string(QStringLiteral("1.0")))},
        {"texture four bytes short", inTexture([](PropertyList &t) { t.insert(QStringLiteral("TextureData"), PropertyList::data(QByteArray(4 * 1024 * 1024 - 4, 'a'))); })},
        {"render width negative", inTexture([](PropertyList &t) { t.insert(QStringLiteral("RenderWidth"), PropertyList::integer(-3)); })},
        {"render height missing", inTexture([](PropertyList &t) {
             PropertyList copy;
             // Copies every entry but the height, so the key is truly absent and not merely empty.
             for (const QString &key : t.keys()) {
                 if (key != QLatin1String("RenderHeight")) {
                     copy.insert(key, *t.value(key));
                 }
             }
             t = copy;
         })},
    };

    // The melt moves on after the good file was saved. If a refused file were loaded even in part,
    // its older grid would differ from the one on screen and show up below.
    drag(100, 300, -20, 10);
    // Pending changes are written before the files are recorded, so a late autosave of this drag
    // cannot pass for damage done by one of the cases.
    controller()->flushAutosave();
    const std::vector<Vertex> melt = grid();
    const Goopix *engine = controller()->melter().get();
    const int undos = controller()->history().undoCount();
    const QByteArray mesh = bytesOf(stateFile("mesh_data.dat"));
    const QByteArray texture = bytesOf(stateFile("temp_meltingData.dat"));
    ASSERT_FALSE(mesh.isEmpty());
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        const QString path = folder + QStringLiteral("/damaged.goopix");
        writeBytes(path, bytes);
        EXPECT_FALSE(delegate->openFile(path));
        QMessageBox *box = errorBox();
        ASSERT_TRUE(box) << "a message";
        EXPECT_EQ(box->text(), QStringLiteral("This melt cannot be opened."));
        EXPECT_FALSE(box->informativeText().isEmpty());
        // The box has to go before the next case, or that case would find this message and pass
        // without one of its own.
        closeBoxes();
        // The same address shows that the refusal came before the engine was replaced.
        EXPECT_EQ(controller()->melter().get(), engine);
        EXPECT_TRUE(sameBits(grid(), melt));
        EXPECT_EQ(controller()->history().undoCount(), undos);
        // If the refused file had marked the melt as changed, this would write it out, and the
        // comparison of the files would tell.
        controller()->flushAutosave();
        EXPECT_EQ(bytesOf(stateFile("mesh_data.dat")), mesh);
        EXPECT_EQ(bytesOf(stateFile("temp_meltingData.dat")), texture);
    }
    // Keeps the table from shrinking unnoticed.
    EXPECT_GE(std::size(cases), 20u);
}

// A melt whose kept photo is broken is refused when it is opened, with the reason, and changes
// nothing: the damage would otherwise only show at the next export.
TEST_F(MeltFilesTest, AMeltWithABrokenPhotoIsRefusedAndChangesNothing)
{
    // The melt must come from an opened picture, so that a photo is kept and saved along with it.
    ASSERT_TRUE(delegate->openFile(photoFile(QStringLiteral("kept.jpg"), Qt::magenta)));
    QCoreApplication::processEvents();
    drag(150, 230, 30, 25);
    const QString good = folder + QStringLiteral("/good.goopix");
    ASSERT_TRUE(delegate->saveMeltTo(good));
    const auto parsed = PropertyListReader::read(bytesOf(good));
    ASSERT_TRUE(parsed && parsed->value(QStringLiteral("Photo")));
    const PropertyList photo = *parsed->value(QStringLiteral("Photo"));
    const QByteArray data = photo.value(QStringLiteral("Data"))->toData();
    const PropertyList recipe = *photo.value(QStringLiteral("Recipe"));

    // The photo with other data (its digest made to match) or another recipe entry.
    auto withPhoto = [&](const QByteArray &bytes, const QString &key, std::optional<PropertyList> value, bool digest) {
        PropertyList r = recipe;
        // Without a value the key is ignored and the recipe stays as it was saved.
        if (value) {
            r.insert(key, *value);
        }
        // With the digest made to fit, the new bytes pass the digest check and the case reaches
        // the decoder or the size limit. Without it the saved digest stays: right for unchanged
        // data with another recipe entry, wrong for the changed byte.
        if (digest) {
            r.insert(QStringLiteral("DataDigest"), PropertyList::data(Sha256::hash(bytes)));
        }
        PropertyList p;
        p.insert(QStringLiteral("Data"), PropertyList::data(bytes));
        p.insert(QStringLiteral("Recipe"), r);
        PropertyList root = *parsed;
        root.insert(QStringLiteral("Photo"), p);
        return *BinaryPropertyListWriter::write(root);
    };
    QByteArray flipped = data;
    // One flipped bit in the middle of the data leaves the length alone, so the digest is what
    // gives it away.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x40);
    // A real PNG whose header says 30000 × 30000 (past the largest budget on any machine), its checksum made right.
    QByteArray huge;
    {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QBuffer buffer(&huge);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "png");
        // Big-endian, as PNG stores its numbers: 0x7530 = 117 × 256 + 48 = 30000. The width sits
        // at bytes 16 to 19 and the height at bytes 20 to 23, after the 8-byte signature and the
        // length and name of the first chunk.
        const uchar side[4] = {0, 0, 0x75, 0x30};
        huge.replace(16, 4, reinterpret_cast<const char *>(side), 4);
        huge.replace(20, 4, reinterpret_cast<const char *>(side), 4);
        quint32 crc = 0xffffffffu;
        // The checksum covers the chunk's name and its 13 bytes of data, bytes 12 to 28, but not
        // its length. It has to fit the new size, or the file could be refused as damaged before
        // its size is considered.
        for (int k = 12; k < 29; ++k) {
            crc ^= uchar(huge[k]);
            for (int bit = 0; bit < 8; ++bit) {
                // The bracket on the right is all ones when the lowest bit is set and zero
                // otherwise, so the polynomial is applied only when a one is shifted out.
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
            }
        }
        crc ^= 0xffffffffu;
        for (int k = 0; k < 4; ++k) {
            // The checksum follows the data at bytes 29 to 32, highest byte first: k = 0 takes the
            // top eight bits and k = 3 the lowest.
            huge[29 + k] = char(crc >> (24 - 8 * k));
        }
    }
    const qint64 width = *recipe.value(QStringLiteral("Width"))->toInteger();
    const qint64 height = *recipe.value(QStringLiteral("Height"))->toInteger();
    auto rect = [](qint64 x, qint64 y, qint64 w, qint64 h) {
        PropertyList r = PropertyList::array();
        for (qint64 v : {x, y, w, h}) {
            r.append(PropertyList::integer(v));
        }
        return r;
    };
    struct Case {
        const char *name;
        QByteArray bytes;
        // A part of the message that the user must see, so a case refused for some other reason
        // fails.
        const char *reason;
    };
    // The crop keeps the full width but starts halfway across: for a width of 900 it would run
    // from 450 to 1350. The two wrong sizes miss by a single pixel, one too large and one too
    // small, so a tolerance in either direction would be noticed.
    const Case cases[] = {
        {"a byte of the photo changed", withPhoto(flipped, {}, {}, false), "do not match their digest"},
        {"data that is no picture", withPhoto(QByteArray(5000, 'j'), {}, {}, true), "could not be decoded"},
        {"a 30000 × 30000 PNG", withPhoto(huge, QStringLiteral("Format"), PropertyList::string(QStringLiteral("png")), true),
         "larger than Goopix reads"},
        {"a crop beyond the picture",
         withPhoto(data, QStringLiteral("Crop"), rect(width / 2, 0, width, height), false), "does not match its recipe"},
        {"a recipe from a newer Goopix", withPhoto(data, QStringLiteral("Version"), PropertyList::integer(2), false),
         "newer Goopix"},
        {"a wrong width", withPhoto(data, QStringLiteral("Width"), PropertyList::integer(width + 1), false),
         "does not match its recipe"},
        {"a wrong height", withPhoto(data, QStringLiteral("Height"), PropertyList::integer(height - 1), false),
         "does not match its recipe"},
    };

    // The open melt must differ from the saved one, or loading a broken file by mistake would
    // leave the grid looking unchanged.
    drag(100, 300, -20, 10);
    controller()->flushAutosave();
    KeptPhoto::waitForWrites();
    const std::vector<Vertex> melt = grid();
    const Goopix *engine = controller()->melter().get();
    const int undos = controller()->history().undoCount();
    // The kept photo and its description are watched too, since a broken melt brings a photo of
    // its own that must not replace them.
    const char *stateFiles[] = {"mesh_data.dat", "temp_meltingData.dat", "kept_photo.dat", "kept_photo.plist"};
    std::vector<QByteArray> before;
    for (const char *name : stateFiles) {
        before.push_back(bytesOf(stateFile(name)));
        // A missing file reads as empty both before and after, which would make the later
        // comparison pass for nothing.
        ASSERT_FALSE(before.back().isEmpty()) << name;
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QStringLiteral("/broken.goopix");
        writeBytes(path, c.bytes);
        EXPECT_FALSE(delegate->openFile(path));
        QMessageBox *box = errorBox();
        ASSERT_TRUE(box) << "a message";
        EXPECT_EQ(box->text(), QStringLiteral("This melt cannot be opened."));
        EXPECT_TRUE(box->informativeText().contains(QLatin1String(c.reason))) << box->informativeText().toStdString();
        closeBoxes();
        EXPECT_EQ(controller()->melter().get(), engine);
        EXPECT_TRUE(sameBits(grid(), melt));
        EXPECT_EQ(controller()->history().undoCount(), undos);
        controller()->flushAutosave();
        // A photo wrongly taken over would be written in the background, so the comparison waits
        // until that could have reached the disk.
        KeptPhoto::waitForWrites();
        for (size_t k = 0; k < std::size(stateFiles); ++k) {
            EXPECT_EQ(bytesOf(stateFile(stateFiles[k])), before[k]) << stateFiles[k];
        }
    }
    // The melt itself opens.
    EXPECT_TRUE(delegate->openFile(good));
}

// Pictures and melts dropped on the window open; other things dropped are refused.
TEST_F(MeltFilesTest, DroppedPicturesAndMeltsOpen)
{
    drag(150, 230, 30, 25);
    const QString melt = folder + QStringLiteral("/dropped.goopix");
    ASSERT_TRUE(delegate->saveMeltTo(melt));
    const std::vector<Vertex> saved = grid();
    QMainWindow *window = delegate->window();

    // Plays a drag from outside: the window is first asked whether it takes the data, and the drop
    // follows only if it accepts. The result is true only when both events were accepted, so a
    // refusal at either step gives false.
    auto drop = [&](const QList<QUrl> &urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &dropped);
        // Lets a newly opened picture get its first frame before the caller looks at it.
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    };

    const Goopix *before = controller()->melter().get();
    ASSERT_TRUE(drop({QUrl::fromLocalFile(photoFile(QStringLiteral("dropped.jpg"), Qt::yellow))}));
    EXPECT_NE(controller()->melter().get(), before);
    EXPECT_EQ(controller()->undoText(), QStringLiteral("&Undo New Picture"));

    ASSERT_TRUE(drop({QUrl::fromLocalFile(melt)}));
    // The dropped JPEG had replaced the picture in between, so this grid can only have come from
    // the melt file.
    EXPECT_TRUE(sameBits(grid(), saved));
    EXPECT_EQ(controller()->undoText(), QStringLiteral("&Undo Open Melt"));

    // The address ends like a picture's name, so it is refused for not being a local file and not
    // for its extension.
    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.org/picture.jpg"))})) << "nothing is fetched";
}

// Open Recent lists the last ten files, newest first, opens them, and clears on request; the
// file dialogs start in Pictures and then in the folder of the last file.
TEST_F(MeltFilesTest, RecentFilesAndTheRememberedFolder)
{
    QMenu *recent = delegate->window()->findChild<QMenu *>(QStringLiteral("recentMenu"));
    ASSERT_TRUE(recent);
    auto entries = [&] {
        QStringList paths;
        for (QAction *action : recent->actions()) {
            // Only the entries for files carry a path as their data; anything else in the menu is
            // passed over.
            if (!action->data().toString().isEmpty()) {
                paths << action->data().toString();
            }
        }
        return paths;
    };
    // The settings file is new for each test, so files opened by other tests do not appear.
    EXPECT_TRUE(entries().isEmpty());
    QAction *clear = delegate->window()->findChild<QAction *>(QStringLiteral("clearRecentAction"));
    ASSERT_TRUE(clear);
    EXPECT_FALSE(clear->isEnabled());

    delegate->showOpenDialog();
    auto *dialog = delegate->window()->findChild<QFileDialog *>(QStringLiteral("openDialog"));
    ASSERT_TRUE(dialog);
    // Both sides go through QDir, so a different spelling of the same folder, such as a slash at
    // the end, does not matter.
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(RecentFiles::picturesFolder()).absolutePath());
    dialog->reject();
    QCoreApplication::processEvents();

    QStringList opened;
    for (int k = 0; k < 12; ++k) {
        // Putting each new path in front keeps the list newest first, as the menu is expected to
        // show it.
        opened.prepend(photoFile(QStringLiteral("p%1.jpg").arg(k), QColor(k * 20, 0, 0)));
        ASSERT_TRUE(delegate->openFile(opened.front()));
    }
    const QStringList listed = entries();
    // Twelve files were opened, p0 to p11. The menu holds p11 down to p2, and the two oldest, p1
    // and p0, have dropped out.
    EXPECT_EQ(listed, opened.mid(0, 10));

    // The sixth entry opens its picture and moves to the top.
    const Goopix *before = controller()->melter().get();
    QAction *sixth = nullptr;
    for (QAction *action : recent->actions()) {
        if (action->data().toString() == listed[5]) {
            sixth = action;
        }
    }
    ASSERT_TRUE(sixth);
    // The sixth entry is p6. The list taken before is a copy and stays as it was, so entries() is
    // asked again afterwards for the new order.
    sixth->trigger();
    EXPECT_NE(controller()->melter().get(), before);
    EXPECT_EQ(entries().front(), listed[5]);

    // Saving a melt elsewhere makes that folder the one the dialogs start in.
    const QString elsewhere = documents.path() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    // The name has no extension, and the check below shows that .goopix is added on saving.
    ASSERT_TRUE(delegate->saveMeltTo(elsewhere + QStringLiteral("/kept")));
    EXPECT_TRUE(QFile::exists(elsewhere + QStringLiteral("/kept.goopix")));
    delegate->showSaveMeltDialog();
    auto *save = delegate->window()->findChild<QFileDialog *>(QStringLiteral("saveMeltDialog"));
    ASSERT_TRUE(save);
    EXPECT_EQ(QDir(save->directory()).absolutePath(), QDir(elsewhere).absolutePath());
    save->reject();
    QCoreApplication::processEvents();

    // The action is looked up again, so the test does not rely on the menu having kept the same
    // object while files were opened.
    clear = delegate->window()->findChild<QAction *>(QStringLiteral("clearRecentAction"));
    ASSERT_TRUE(clear && clear->isEnabled());
    clear->trigger();
    EXPECT_TRUE(entries().isEmpty());
    // The stored list must be empty as well; otherwise the entries would return the next time the
    // menu was filled from it.
    EXPECT_TRUE(RecentFiles::files().isEmpty());
}

// Undoing a new picture brings back the photo kept for the one before, with its texture, so the
// full-resolution photo on disk always belongs to the picture on screen.
TEST_F(MeltFilesTest, UndoingANewPictureBringsItsKeptPhotoBack)
{
    const QString first = photoFile(QStringLiteral("first.jpg"), Qt::magenta);
    const QString second = photoFile(QStringLiteral("second.jpg"), Qt::cyan);
    // Each picture is on screen, its texture made, before the next comes.
    auto shown = [&] {
        // The texture directory is empty until the texture has been made, so a filled one shows
        // that the picture is ready. The wait turns the event loop, which lets that happen.
        return QTest::qWaitFor([&] { return controller()->melter()->textureDirectory().count() > 0; }, 5000);
    };
    ASSERT_TRUE(delegate->openFile(first));
    ASSERT_TRUE(shown());
    ASSERT_TRUE(delegate->openFile(second));
    ASSERT_TRUE(shown());
    auto keptNow = [&] {
        // The order counts: the texture must exist before the state is flushed, and the photo's
        // writes must be done before the files are read, or the photo of the previous step could
        // be found.
        EXPECT_TRUE(shown());
        controller()->flushAutosave();
        KeptPhoto::waitForWrites();
        const auto parts = KeptPhoto::parts();
        QString why;
        // Loading succeeds only if the photo can be used with the present state, so this checks
        // more than the bytes returned below; on failure the reason goes into the test's output.
        const bool belongs = KeptPhoto::load(&why).has_value();
        EXPECT_TRUE(belongs) << why.toStdString();
        return parts ? parts->data : QByteArray();
    };
    EXPECT_EQ(keptNow(), bytesOf(second));
    ASSERT_TRUE(controller()->undoLastStep());
    // The bytes are compared with the first JPEG itself, so undo has to restore the original
    // file's data and not a smaller or newly encoded picture.
    EXPECT_EQ(keptNow(), bytesOf(first));
    ASSERT_TRUE(controller()->redoNextStep());
    // Redo is held to the same rule, so the photo follows the picture in both directions through
    // the history.
    EXPECT_EQ(keptNow(), bytesOf(second));
}
