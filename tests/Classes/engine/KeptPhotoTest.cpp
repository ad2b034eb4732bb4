// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/KeptPhoto.h"
#include "TestPictures.h"
#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentWriteQueue.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/graphics/ExifBlock.h"
#include "ExifTestFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QColorSpace>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a Documents folder of its own inside a temporary directory. The tests follow one
// pattern: write a texture, keep a photo together with that texture's bytes, then read it back.
// keep() and discard() go through a write queue, so results are checked through calls that see the
// queued work finished.
class KeptPhotoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DocumentsDirectory::setOverride(dir.filePath(QStringLiteral("Documents")));
        DocumentsDirectory::create();
    }
    void TearDown() override
    {
        // Queued writes have to land while the override and the temporary folder still exist; the
        // folder is removed later, when the fixture is destroyed.
        KeptPhoto::waitForWrites();
        DocumentsDirectory::setOverride(QString());
    }

    // A texture file as the engine writes it, holding these bytes.
    QByteArray writeTexture(char fill)
    {
        // The fill character stands for the picture: the same letter gives identical bytes and
        // another letter gives another picture. The caller passes the returned bytes to keep(),
        // which ties the photo to this texture.
        const QByteArray texture(4096, fill);
        PropertyList dict;
        dict.insert(QStringLiteral("TextureData"), PropertyList::data(texture));
        EXPECT_TRUE(DocumentStore::writeDataToFile(QStringLiteral("temp_meltingData.dat"), dict));
        return texture;
    }

    // Writes next to the Documents folder, not into it, and returns the full path. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(TestPictures::writeFile(path, bytes));
        return path;
    }

    // PNG is lossless, so the pixels read back can be compared exactly.
    static QByteArray png(const QImage &image)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
        return bytes;
    }

    // The reference for orientation: Qt's own reader applies the EXIF turn, so the kept photo is
    // compared with a decoder that does not go through KeptPhoto.
    static QImage uprightDecode(const QByteArray &bytes)
    {
        // QBuffer needs a pointer to a byte array it may change, hence the copy.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        return reader.read();
    }

    QTemporaryDir dir;
};

TEST_F(KeptPhotoTest, KeepsEachKindOfSourceAtFullResolution)
{
    const QImage wide = TestPictures::quadrants(300, 200);
    const QByteArray turnedJpeg = TestPictures::jpegWithOrientation(wide, 6);
    struct Case {
        const char *name;
        // A source is either a file path or an image in memory, followed by the crop and the size
        // of the picture on which that crop was chosen.
        KeptPhoto::Source source;
        QImage expected;
    };
    KeptPhoto::Source jpegFile{file(QStringLiteral("turned.jpg"), turnedJpeg), {}, {}, {}};
    KeptPhoto::Source pngFile{file(QStringLiteral("wide.png"), png(wide)), {}, {}, {}};
    // A crop chosen on a half-size decode lands on the full picture's pixels.
    KeptPhoto::Source croppedFile{pngFile.file, {}, QRect(25, 0, 100, 100), QSize(150, 100)};
    KeptPhoto::Source shot{{}, wide, {}, {}};
    KeptPhoto::Source croppedShot{{}, wide, QRect(10, 20, 50, 50), wide.size()};
    // The file crop (25, 0, 100, 100) was chosen at 150 x 100 while the picture is 300 x 200.
    // Everything doubles, giving (50, 0, 200, 200). The shot's crop was chosen at full size and is
    // used unchanged.
    const Case cases[] = {
        {"a JPEG file turned by its orientation tag", jpegFile, uprightDecode(turnedJpeg)},
        {"a PNG file", pngFile, wide.convertToFormat(QImage::Format_RGB32)},
        {"a cropped file", croppedFile, wide.copy(50, 0, 200, 200)},
        {"a camera shot", shot, wide},
        {"a cropped camera shot", croppedShot, wide.copy(10, 20, 50, 50)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray texture = writeTexture('t');
        KeptPhoto::keep(c.source, texture);
        QString error;
        const auto size = KeptPhoto::size(&error);
        ASSERT_TRUE(size) << error.toStdString();
        EXPECT_EQ(*size, c.expected.size());
        const auto photo = KeptPhoto::load(&error);
        ASSERT_TRUE(photo) << error.toStdString();
        // Both sides are converted first, because QImage's comparison also fails when just the
        // pixel formats differ.
        EXPECT_EQ(photo->pixels.convertToFormat(QImage::Format_RGB32), c.expected.convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(KeptPhotoTest, AnUprightPhotoCarriesItsExifUpright)
{
    const QByteArray turned = TestPictures::jpegWithOrientation(TestPictures::quadrants(64, 32), 6);
    // The source block must really say 6, or finding 1 in the kept photo would prove nothing.
    ASSERT_EQ(ExifTestFile::orientation(ExifBlock::fromFile(turned)), 6);
    KeptPhoto::keep({file(QStringLiteral("t.jpg"), turned), {}, {}, {}}, writeTexture('a'));
    const auto photo = KeptPhoto::load();
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->pixels.size(), QSize(32, 64));
    // The pixels are already turned, from 64 x 32 to 32 x 64. If the tag still said 6, a viewer
    // would turn them a second time.
    EXPECT_EQ(ExifTestFile::orientation(photo->exif), 1);
}

TEST_F(KeptPhotoTest, IsUsedOnlyWhenWholeAndWithItsOwnTexture)
{
    const QString source = file(QStringLiteral("p.png"), png(TestPictures::quadrants(40, 30)));
    const QString documents = DocumentsDirectory::path();
    // Changes the middle byte and keeps the length, so the damage cannot be noticed from the file
    // size. XOR with a non-zero value is certain to change the byte. An ASSERT in here leaves the
    // lambda, not the test.
    auto damage = [&](const char *name) {
        QFile f(QDir(documents).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5A);
        // Reading moved the position to the end; without going back, the bytes would be appended
        // instead of replacing the old ones.
        f.seek(0);
        f.write(bytes);
    };
    struct Case {
        const char *name;
        std::function<void()> spoil;
        const char *says;
    };
    // A missing texture is reported like a wrong one, as belonging to another picture. A missing
    // recipe, by contrast, means that no photo was kept.
    const Case cases[] = {
        {"another picture's texture", [&] { writeTexture('x'); }, "another picture"},
        {"a damaged photo", [&] { damage(KeptPhoto::kDataFile); }, "damaged"},
        {"a damaged recipe", [&] { damage(KeptPhoto::kRecipeFile); }, ""},
        {"no recipe", [&] { QFile::remove(QDir(documents).filePath(QString::fromLatin1(KeptPhoto::kRecipeFile))); },
         "No full-resolution photo"},
        {"no texture", [&] { QFile::remove(QDir(documents).filePath(QStringLiteral("temp_meltingData.dat"))); },
         "another picture"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeptPhoto::keep({source, {}, {}, {}}, writeTexture('k'));
        // Loading first shows that the photo was whole and its files in place, so the failure
        // below comes from spoil().
        ASSERT_TRUE(KeptPhoto::load());
        c.spoil();
        QString error;
        EXPECT_FALSE(KeptPhoto::load(&error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.says))) << error.toStdString();
    }
}

// Read in parts, the kept picture is the picture load() gives, pixel for pixel, with its colour
// profile and EXIF block; a JPEG comes in bands (it is never whole), other formats in one part.
TEST_F(KeptPhotoTest, ReadInPartsItIsThePictureLoadGives)
{
    // Detail in every block, taller than a few bands of decoded rows.
    QImage stored(301, 517, QImage::Format_RGB32);
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            stored.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 3) & 255, ((x ^ y) * 5) & 255));
        }
    }
    QImage profiled = stored;
    // This attaches the profile without converting the pixels, so both images hold the same
    // values.
    profiled.setColorSpace(QColorSpace::DisplayP3);
    struct Case {
        QString name;
        QByteArray bytes;
        QRect crop; // in the upright picture
        bool inBands;
    };
    std::vector<Case> cases;
    // These are the eight EXIF orientations. From 5 to 8 width and height change places, so 301 x
    // 517 becomes 517 x 301.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        cases.push_back({QStringLiteral("JPEG, orientation %1").arg(orientation),
                         TestPictures::jpegWithOrientation(stored, orientation), QRect(), true});
    }
    // The crop applies to the upright picture, here 517 x 301. It reaches to 401 across and 283
    // down, which would not fit the width of the stored 301 x 517.
    cases.push_back({QStringLiteral("JPEG turned and cropped"), TestPictures::jpegWithOrientation(stored, 6),
                     QRect(101, 33, 300, 250), true});
    cases.push_back({QStringLiteral("JPEG mirrored and cropped"), TestPictures::jpegWithOrientation(stored, 2),
                     QRect(7, 140, 200, 129), true});
    cases.push_back({QStringLiteral("JPEG with a colour profile"), TestPictures::jpegWithOrientation(profiled, 1),
                     QRect(), true});
    cases.push_back({QStringLiteral("JPEG turned, with a colour profile"), TestPictures::jpegWithOrientation(profiled, 8),
                     QRect(), true});
    QByteArray gray;
    {
        QBuffer buffer(&gray);
        buffer.open(QIODevice::WriteOnly);
        stored.convertToFormat(QImage::Format_Grayscale8).save(&buffer, "jpg", 90);
    }
    cases.push_back({QStringLiteral("grey JPEG"), gray, QRect(), true});
    cases.push_back({QStringLiteral("PNG with a colour profile, cropped"), png(profiled), QRect(3, 5, 250, 400), false});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QImage upright = uprightDecode(c.bytes);
        // With a crop, the upright size is passed along as the size it was chosen on, so it is
        // used without scaling.
        KeptPhoto::keep({file(QStringLiteral("source"), c.bytes), {}, c.crop, c.crop.isNull() ? QSize() : upright.size()},
                        writeTexture('r'));
        QString error;
        const auto whole = KeptPhoto::load(&error);
        ASSERT_TRUE(whole) << error.toStdString();

        QImage assembled;
        QImage covered;
        int parts = 0;
        KeptPhoto::Photo photo;
        // The first callback learns the full size before a part arrives, and the second gets each
        // part with its place in the picture. Either can return false to stop the reading.
        const bool read = KeptPhoto::read(
            [&](QSize size) {
                assembled = QImage(size, QImage::Format_RGB32);
                covered = QImage(size, QImage::Format_Grayscale8);
                covered.fill(0);
                return true;
            },
            [&](const QImage &part, QPoint at) {
                ++parts;
                QPainter painter(&assembled);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(at, part.convertToFormat(QImage::Format_RGB32));
                for (int y = 0; y < part.height(); ++y) {
                    for (int x = 0; x < part.width(); ++x) {
                        // The mask starts at 0 and gets a 1 for each pixel delivered. Finding a 1
                        // already there means an overlap; a 0 left at the end is a gap, which the
                        // comparison with an all-1 image catches.
                        uchar &seen = covered.scanLine(at.y() + y)[at.x() + x];
                        EXPECT_EQ(seen, 0) << "parts overlap";
                        seen = 1;
                    }
                }
                return true;
            },
            &photo, &error);
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_EQ(assembled.size(), whole->pixels.size());
        EXPECT_EQ(covered, [&] { QImage all(covered.size(), covered.format()); all.fill(1); return all; }())
            << "every pixel comes once";
        QImage expected = whole->pixels.convertToFormat(QImage::Format_RGB32);
        expected.setColorSpace(QColorSpace()); // the pixels alone; the profiles are compared below
        EXPECT_EQ(assembled, expected);
        // And the picture Qt's reader turns upright itself.
        QImage qts = upright.convertToFormat(QImage::Format_RGB32);
        qts.setColorSpace(QColorSpace());
        EXPECT_EQ(assembled, c.crop.isNull() ? qts : qts.copy(c.crop));
        EXPECT_EQ(photo.colorSpace, whole->colorSpace);
        // The expected profile is taken from the case name, so a new case must have "profile" in
        // its name exactly when its bytes carry Display P3.
        EXPECT_EQ(whole->colorSpace, c.name.contains(QStringLiteral("profile")) ? QColorSpace(QColorSpace::DisplayP3)
                                                                               : QColorSpace());
        EXPECT_EQ(photo.exif, whole->exif);
        // The pixels went out through the callback; the photo itself brings just the colour space
        // and EXIF block.
        EXPECT_TRUE(photo.pixels.isNull());
        if (c.inBands) {
            EXPECT_GT(parts, 1);
        } else {
            EXPECT_EQ(parts, 1);
        }
    }
}

TEST_F(KeptPhotoTest, ReadingInPartsStopsWhenTheTakerSaysSoAndRefusesAnotherTexture)
{
    QImage stored(64, 600, QImage::Format_RGB32);
    stored.fill(qRgb(200, 30, 90));
    KeptPhoto::keep({file(QStringLiteral("tall.jpg"), TestPictures::jpegWithOrientation(stored, 1)), {}, {}, {}},
                    writeTexture('s'));
    KeptPhoto::Photo photo;
    // Starts with text so that the check below proves that a stopped read clears the message, not
    // merely that it writes none.
    QString error = QStringLiteral("untouched");
    int parts = 0;
    // The taker accepts the first part (1 < 2) and refuses the second (2 < 2 is false). A count of
    // exactly 2 shows that no further part was delivered.
    EXPECT_FALSE(KeptPhoto::read([](QSize) { return true; }, [&](const QImage &, QPoint) { return ++parts < 2; },
                                 &photo, &error));
    EXPECT_EQ(parts, 2);
    EXPECT_TRUE(error.isEmpty()) << "a stop is no failure to tell";
    EXPECT_FALSE(KeptPhoto::read([](QSize) { return false; }, [&](const QImage &, QPoint) { return true; }, &photo, &error));

    // The photo was kept with the texture filled with 's', so replacing the texture on disk makes
    // the two no longer belong together.
    writeTexture('o');
    EXPECT_FALSE(KeptPhoto::read([](QSize) { return true; }, [](const QImage &, QPoint) { return true; }, &photo, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("another picture"))) << error.toStdString();
}

TEST_F(KeptPhotoTest, WritesLandInTheOrderTheyWereAskedFor)
{
    const QString source = file(QStringLiteral("p.png"), png(TestPictures::quadrants(400, 300)));
    const QByteArray texture = writeTexture('o');
    KeptPhoto::keep({source, {}, {}, {}}, texture);
    // Asked for right after keep(), without waiting. If it overtook the write, the photo would be
    // left behind; in the reverse order further down, the photo has to survive.
    KeptPhoto::discard();
    EXPECT_FALSE(KeptPhoto::size());
    EXPECT_FALSE(QFile::exists(QDir(DocumentsDirectory::path()).filePath(QString::fromLatin1(KeptPhoto::kDataFile))));

    KeptPhoto::discard();
    KeptPhoto::keep({source, {}, {}, {}}, texture);
    EXPECT_TRUE(KeptPhoto::load());
}

TEST_F(KeptPhotoTest, AMissingOrUnreadableSourceKeepsNothing)
{
    const QByteArray texture = writeTexture('m');
    // A good photo is kept first, so the failed attempts must remove it. Otherwise the old photo
    // would still answer for the new source, as the texture is the same.
    KeptPhoto::keep({file(QStringLiteral("p.png"), png(TestPictures::quadrants(8, 8))), {}, {}, {}}, texture);
    ASSERT_TRUE(KeptPhoto::size());
    KeptPhoto::keep({dir.filePath(QStringLiteral("gone.png")), {}, {}, {}}, texture);
    EXPECT_FALSE(KeptPhoto::size());
    KeptPhoto::keep({file(QStringLiteral("junk.png"), QByteArray("not a picture")), {}, {}, {}}, texture);
    EXPECT_FALSE(KeptPhoto::size());
}

TEST_F(KeptPhotoTest, PartsCarryThePhotoToAnotherFolder)
{
    const QByteArray texture = writeTexture('p');
    KeptPhoto::keep({file(QStringLiteral("p.png"), png(TestPictures::quadrants(60, 40))), {}, {}, {}}, texture);
    const auto parts = KeptPhoto::parts();
    ASSERT_TRUE(parts);
    const auto before = KeptPhoto::load();
    ASSERT_TRUE(before);

    DocumentsDirectory::setOverride(dir.filePath(QStringLiteral("Elsewhere")));
    DocumentsDirectory::create();
    // The restored photo is checked against the texture in the new folder, so the same bytes have
    // to be there too.
    writeTexture('p');
    KeptPhoto::restore(std::make_shared<const KeptPhoto::Parts>(*parts));
    const auto after = KeptPhoto::load();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->pixels, before->pixels);
}

// The undo history asks for the parts without waiting: they are read on the write queue after
// the writes asked for before, and before those asked for after; too large, they stay empty, and
// restoring empty parts forgets the kept photo.
TEST_F(KeptPhotoTest, PartsAskedForLaterAreThoseOfTheWritesBeforeThem)
{
    const QByteArray texture = writeTexture('l');
    const QImage first = TestPictures::quadrants(60, 40);
    // Holds the queue so that all four requests are lined up before the first one runs. The
    // outcome then depends on their order and not on timing.
    DocumentWriteQueue::shared().hold();
    KeptPhoto::keep({file(QStringLiteral("first.png"), png(first)), {}, {}, {}}, texture);
    const auto parts = KeptPhoto::partsLater(KeptPhoto::kMaxDataSize);
    const auto tooLarge = KeptPhoto::partsLater(16);
    // Both results exist at once, but their data is filled in on the queue and is not looked at
    // until finish() has returned.
    ASSERT_TRUE(parts && tooLarge);
    KeptPhoto::keep({file(QStringLiteral("second.png"), png(TestPictures::quadrants(30, 90))), {}, {}, {}}, texture);
    DocumentWriteQueue::shared().finish();
    // The second photo, 30 x 90, is the one now kept, while parts still has the first, 60 x 40,
    // because it was read between the two writes.
    EXPECT_EQ(KeptPhoto::size(), QSize(30, 90));
    EXPECT_FALSE(parts->data.isEmpty());
    EXPECT_TRUE(tooLarge->data.isEmpty());

    KeptPhoto::restore(parts);
    const auto back = KeptPhoto::load();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels.convertToFormat(QImage::Format_ARGB32), first.convertToFormat(QImage::Format_ARGB32));
    KeptPhoto::restore(tooLarge);
    EXPECT_FALSE(KeptPhoto::size());
}

} // namespace
