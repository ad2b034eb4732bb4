// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gl/GLES.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class EAGLDrawable;

// An OpenGL ES 1.1 rendering context on EGL's surfaceless platform: no window system is needed,
// all drawing goes to framebuffer objects, and presenting reads the frame back for its drawable.
class EAGLContext {
public:
    static constexpr int kEAGLRenderingAPIOpenGLES1 = 1;

    // None when no EGL display, configuration or context for the API can be had.
    static std::shared_ptr<EAGLContext> initWithAPI(int api);
    ~EAGLContext();
    EAGLContext(const EAGLContext &) = delete;
    EAGLContext &operator=(const EAGLContext &) = delete;

    // Makes the context current on this thread (none: makes no context current).
    static bool setCurrentContext(EAGLContext *context);
    static EAGLContext *currentContext();

    // Allocates the bound renderbuffer's colour storage at the drawable's pixel size (RGBA8) and
    // remembers that this renderbuffer is what the drawable shows.
    bool renderbufferStorage(GLenum target, const EAGLDrawable *drawable);
    // Reads the framebuffer that shows the bound renderbuffer into its drawable's frame buffer
    // and hands the frame to the drawable.
    bool presentRenderbuffer(GLenum target);
    // Reads the frame of the framebuffer that shows the bound renderbuffer into `image` with its
    // top-left pixel at `origin`, first row at the top. The image is Format_RGB32 or
    // Format_ARGB32_Premultiplied (when the context reads BGRA) or an RGBA8888 format; at origin
    // (0, 0) an image of another size or format is made anew in the drawable's frame format.
    // False when the frame does not fit or the format cannot be read.
    bool readRenderbuffer(GLenum target, QImage &image, QPoint origin);
    // Whether glReadPixels can hand out B, G, R, A bytes (GL_EXT_read_format_bgra).
    bool readsBgra();

    // Why the last initWithAPI failed, for the user-facing error.
    static QString lastError();

private:
    EAGLContext() = default;
    const EAGLDrawable *boundDrawable(GLenum target, GLint *width, GLint *height) const;
    void *mDisplay = nullptr;
    void *mContext = nullptr;
    std::map<GLuint, const EAGLDrawable *> mDrawables;
    int mReadsBgra = -1;
    std::vector<uchar> mRow;
};
