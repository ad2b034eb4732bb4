// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/PhotoAlbum.h"

#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

#include <sys/stat.h>

namespace {

// Saved pictures are the user's to share: they get the mode the user's umask gives new files,
// unlike the melt's private state files.
TEST(PhotoAlbumTest, SavedPicturesFollowTheUsersUmask)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PhotoAlbum::setDirectory(dir.filePath("album"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(201, 61, 31));
    struct Case {
        mode_t umask;
        unsigned mode;
    };
    for (const Case c : {Case{022, 0644}, Case{077, 0600}, Case{002, 0664}}) {
        const mode_t old = ::umask(c.umask);
        QString error;
        const auto path = PhotoAlbum::saveImage(picture, &error);
        ::umask(old);
        ASSERT_TRUE(path) << error.toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(*path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.mode) << std::oct << c.umask;
    }
    PhotoAlbum::setDirectory(QString());
}

// A picture that does not fit on the disk fails as a failure, with the reason, and leaves the
// album without a file of it (neither an empty one nor a temporary one); one that fits is saved
// whole.
TEST(PhotoAlbumTest, AFullDiskFailsAndLeavesNoFile)
{
    SmallDisk disk(128);
    if (!disk.ok()) {
        GTEST_SKIP() << disk.why().toStdString();
    }
    const QString album = disk.filePath(QStringLiteral("album"));
    PhotoAlbum::setDirectory(album);
    // Noise, which PNG cannot make smaller than the disk.
    QImage noise(300, 300, QImage::Format_RGB32);
    std::mt19937 random(23);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            noise.setPixel(x, y, random() & 0xffffffu);
        }
    }
    QString error;
    EXPECT_FALSE(PhotoAlbum::saveImage(noise, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("the disk is full"))) << error.toStdString();
    EXPECT_TRUE(QDir(album).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << QDir(album).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(' ').toStdString();

    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(QColor(201, 61, 31));
    const auto saved = PhotoAlbum::saveImage(small, &error);
    ASSERT_TRUE(saved) << error.toStdString();
    EXPECT_EQ(QImage(*saved).pixelColor(3, 3), QColor(201, 61, 31));
    PhotoAlbum::setDirectory(QString());
}

// Two saves in the same second get two names; neither overwrites the other.
TEST(PhotoAlbumTest, SavesInOneSecondTakeNewNames)
{
    QTemporaryDir dir;
    PhotoAlbum::setDirectory(dir.filePath(QStringLiteral("album")));
    QImage picture(8, 8, QImage::Format_RGB32);
    QStringList paths;
    for (int k = 0; k < 3; ++k) {
        picture.fill(QColor(10 + 80 * k, 20, 30));
        const auto path = PhotoAlbum::saveImage(picture);
        ASSERT_TRUE(path);
        paths << *path;
    }
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(QImage(paths[k]).pixelColor(1, 1), QColor(10 + 80 * k, 20, 30));
    }
    PhotoAlbum::setDirectory(QString());
}

} // namespace
