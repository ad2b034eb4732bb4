// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/PhotoAlbum.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
