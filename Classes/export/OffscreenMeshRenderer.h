// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/export/AnimationSource.h"
#include "platform/gl/GLES.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <memory>

class EAGLContext;

// Draws a snapshot of the melted grid with the screen's projection into a framebuffer of its own,
// on an OpenGL ES context of its own, so that it can run on any one thread (GL contexts belong
// to the thread that makes them current). Create, use and destroy it on that thread.
//
// A frame is a window onto the content frame laid out over a rectangle of a canvas: at the
// screen's own canvas and layout the frame's pixels are the screen's pixels in that window.
class OffscreenMeshRenderer {
public:
    OffscreenMeshRenderer();
    ~OffscreenMeshRenderer();
    OffscreenMeshRenderer(const OffscreenMeshRenderer &) = delete;
    OffscreenMeshRenderer &operator=(const OffscreenMeshRenderer &) = delete;

    // Makes the context and takes the source's grid with the screen's texture. False with a
    // plain message when no context or texture can be had.
    bool begin(AnimationSource source, QString *error);

    // Draws from the full-resolution photo from now on (with a one-pixel black border standing
    // for the letterbox around it). False, leaving the screen's texture, when it cannot be made.
    bool usePhoto(const QImage &photo, QString *error);
    bool drawsPhoto() const { return mDrawsPhoto; }

    // The region of the screen's canvas, in pixels from the top left, that holds picture content
    // (the capture's rule: a pixel whose red byte is odd) in either the melted or the rest shape;
    // every shape in between lies within it. Empty when neither shape has content.
    QRect contentBounds();

    // Sets the frame: on a canvas of `canvas` pixels the content frame is laid out over
    // `layout`, and the frame is the canvas's `region` (all from the top left). False with a
    // message when GL cannot hold it.
    bool setFrame(QSize canvas, QRect layout, QRect region, QString *error);
    // The frame at blend value `value` (1 melted, 0 rest), RGBX, first row at the top.
    QImage render(float value);

    int maxTextureSize() const { return mMaxTextureSize; }
    int maxViewportWidth() const { return mMaxViewport[0]; }
    int maxViewportHeight() const { return mMaxViewport[1]; }

private:
    QImage readFrame() const;
    void destroyFramebuffer();
    GLuint uploadTexture(const QImage &bitmap, bool clamp);

    std::shared_ptr<EAGLContext> mContext;
    MeshSnapshot mMesh;
    GLuint mTexture = 0;
    AnimationSource mSource;
    GLuint mFramebuffer = 0;
    GLuint mRenderbuffer = 0;
    QSize mSize;
    QRect mViewport;
    QRect mRead;
    bool mDrawsPhoto = false;
    float mTextureMatrix[4] = {1.0f, 1.0f, 0.0f, 0.0f}; // scale s, scale t, offset s, offset t
    GLint mMaxTextureSize = 0;
    GLint mMaxViewport[2] = {0, 0};
};
