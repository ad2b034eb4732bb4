// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/MeshSnapshot.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class EAGLContext;

// Draws a melt over a picture of any resolution into an image of any size, offscreen, with a
// GL context of its own, so it can run on a worker thread. The picture is the upright picture
// that the mesh's picture rectangle shows (the kept photo, say); the mesh draws exactly as on
// the screen, and pictures larger than the renderer's largest framebuffer are drawn in tiles.
class PictureRenderer {
public:
    // Tiles are at most this many pixels on a side.
    static constexpr int kTileSide = 2048;

    // A renderer whose context is current on the calling thread; none (with `error`) when no
    // GL context can be had.
    static std::unique_ptr<PictureRenderer> create(QString *error = nullptr);
    ~PictureRenderer();

    // The largest picture side the renderer can take as a texture (less its black border).
    int maxPictureSide() const { return mMaxTexture - 2; }

    // Smaller tiles than the renderer allows (tests; memory).
    void setTileSide(int side) { mMaxTile = std::min(mMaxTile, std::max(16, side)); }

    // Uploads the picture; false when it is empty or too large.
    bool setPicture(const QImage &picture, QString *error = nullptr);
    QSize pictureSize() const { return mPictureSize; }
    // Frees the picture's texture (before encoding, say); the size stays for the record.
    void releasePicture();

    // Told of each tile drawn; returns false to stop (the render then gives none).
    using Progress = std::function<bool(int done, int total)>;
    // The mesh over the picture at `size` pixels, first row at the top, as Format_RGB32.
    std::optional<QImage> render(const MeshSnapshot &mesh, QSize size, const Progress &progress = {},
                                 QString *error = nullptr);

private:
    PictureRenderer() = default;
    bool renderTile(const MeshSnapshot &mesh, QSize size, const QRect &tile, QImage &target);

    std::shared_ptr<EAGLContext> mContext;
    GLuint mTexture = 0;
    GLuint mFramebuffer = 0;
    GLuint mRenderbuffer = 0;
    QSize mPictureSize;
    int mMaxTexture = 0;
    int mMaxTile = 0;
};
