// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/MeshSnapshot.h"
#include "Classes/engine/RefinedMesh.h"
#include "platform/gl/EAGLDrawable.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class EAGLContext;

// Draws a melt over a picture offscreen, with a GL context of its own, so it can run on a worker
// thread (create, use and destroy it on that one thread). The mesh draws exactly as on the screen.
//
// What it draws from is either the upright picture that the mesh's picture rectangle shows (the
// kept photo, say, at any resolution, with a black border of one pixel standing for the letterbox
// around it) or a square texture in the 1024² layout, as the screen draws it.
//
// It draws in two ways:
// - a picture of any size, first row at the top, in tiles when it is larger than the largest
//   framebuffer, handed on in bands of whole rows so that a large picture need never be held;
// - a frame: the screen's projection laid out over a rectangle of a canvas, of which a region is
//   read, so that at the screen's own canvas and layout the frame is the screen's pixels.
class PictureRenderer {
public:
    // Tiles are at most this many pixels on a side, and bands (a row of tiles) at most this many
    // rows: a 4000-pixel-wide picture then needs 8 MB for its band and as much for its tile.
    static constexpr int kTileSide = 8192;
    static constexpr int kBandRows = 512;

    // A renderer whose context is current on the calling thread; none (with `error`) when no
    // GL context can be had.
    static std::unique_ptr<PictureRenderer> create(QString *error = nullptr);
    ~PictureRenderer();
    PictureRenderer(const PictureRenderer &) = delete;
    PictureRenderer &operator=(const PictureRenderer &) = delete;

    // The largest picture side the renderer can take as a texture (less its black border).
    int maxPictureSide() const { return mMaxTexture - 2; }
    int maxTextureSide() const { return mMaxTexture; }
    QSize maxViewport() const { return mMaxViewport; }

    // Smaller tiles than the renderer allows (tests; memory).
    void setTileSide(int side) { mMaxTile = std::min(mMaxTile, std::max(16, side)); }

    // Uploads the picture; false when it is empty or too large.
    bool setPicture(const QImage &picture, QString *error = nullptr);
    // The same in parts: room for a picture of `size`, then its parts, each at its place from the
    // top left (a decoder's bands, say), so that the whole picture is never needed in memory.
    bool beginPicture(QSize size, QString *error = nullptr);
    bool addPicturePart(const QImage &part, QPoint at, QString *error = nullptr);
    QSize pictureSize() const { return mPictureSize; }
    // Draws from a square texture in the 1024² layout from now on (first row at t = 0), repeated
    // at its edges as the screen's texture is.
    bool setLayoutTexture(const QImage &square, QString *error = nullptr);
    // Frees the picture's texture (before encoding, say); the size stays for the record.
    void releasePicture();

    // Told of each tile drawn; returns false to stop (the render then gives none).
    using Progress = std::function<bool(int done, int total)>;
    // Takes rows `top`… of the picture as Format_RGB32 (valid during the call only); false stops.
    using BandSink = std::function<bool(const QImage &rows, int top)>;
    // The mesh over the picture at `size` pixels, first row at the top, as Format_RGB32.
    std::optional<QImage> render(const MeshSnapshot &mesh, QSize size, const Progress &progress = {},
                                 QString *error = nullptr);
    // The same handed on band by band, top to bottom; each band is one row of tiles. False when
    // stopped by the progress or the sink (with `error` empty) or when drawing failed.
    bool renderBands(const MeshSnapshot &mesh, QSize size, const BandSink &sink, const Progress &progress = {},
                     QString *error = nullptr);

    // Sets the frame: on a canvas of `canvas` pixels the content frame (of `frame` points, drawn
    // with `projection`) is laid out over `layout`, and the frame is the canvas's `region` (all
    // from the top left). False with a message when GL cannot hold it.
    bool setFrame(QSize canvas, QRect layout, QRect region, Size frame, Rect projection, QString *error);
    // The frame with the mesh at blend value `value` (1 melted, 0 rest), opaque, first row at the top:
    // Qt's RGB32 where GL reads BGRA, else RGBX.
    QImage renderFrame(const MeshSnapshot &mesh, float value);
    // The same frame with the grid drawing CoverageMask in place of the picture: white where the
    // picture is, whatever its colours.
    QImage renderCoverage(const MeshSnapshot &mesh, float value);
    // The refined mesh the last drawing used (tests, benchmarks).
    const RefinedMesh &refinedMesh() const { return mRefined; }

private:
    PictureRenderer() = default;
    bool makeFramebuffer(QSize size);
    void destroyFramebuffer();
    void loadPictureTextureMatrix(Size frame) const;
    bool renderTile(const MeshSnapshot &mesh, QSize size, const QRect &tile, QImage &band);
    QImage renderFrame(const MeshSnapshot &mesh, float value, bool coverage);

    std::shared_ptr<EAGLContext> mContext;
    // The mesh drawn smooth, made once for all the tiles and frames of one grid.
    RefinedMesh mRefined;
    GLuint mTexture = 0;
    // Whether the texture is the bordered picture (else the 1024² layout).
    bool mBordered = false;
    QSize mPictureSize;
    GLuint mFramebuffer = 0;
    EAGLDrawable mStorage; // the framebuffer's size and byte order, for the context's storage
    QSize mFramebufferSize;
    int mMaxTexture = 0;
    int mMaxTile = 0;
    QSize mMaxViewport;
    // The frame: its size, viewport and read region in GL's rows (from the bottom).
    QSize mFrameSize;
    QRect mFrameViewport;
    QRect mFrameRead;
    Size mFrame;
    Rect mProjection;
};
