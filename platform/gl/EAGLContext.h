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
    // Sets the renderer's environment. A program calls it first, before any thread starts:
    // setting a variable while another thread reads one (strerror does) can crash that thread.
    // The first display does it too, for programs that did not.
    static void prepareProcess();
    ~EAGLContext();
    EAGLContext(const EAGLContext &) = delete;
    EAGLContext &operator=(const EAGLContext &) = delete;

    // Makes the context current on this thread (none: makes no context current).
    static bool setCurrentContext(EAGLContext *context);
    static EAGLContext *currentContext();

    // Gives the bound framebuffer its colour storage at the drawable's pixel size, attached, and
    // remembers that this framebuffer is what the drawable shows. Where the drawable's frames are
    // B, G, R, A in memory and OpenGL ES can draw into a BGRA texture, the storage is one, so the
    // read-back is a plain copy; otherwise it is an RGBA8 renderbuffer. Storage given before to
    // the same framebuffer is freed.
    bool framebufferStorage(GLenum target, const EAGLDrawable *drawable);
    // Frees the colour storage framebufferStorage gave a framebuffer; called before deleting it.
    void releaseFramebufferStorage(GLuint framebuffer);
    // The pixel size of the bound framebuffer's storage; empty when it has none from a drawable.
    QSize framebufferSize(GLenum target) const;
    // Reads the bound framebuffer into its drawable's frame buffer and hands the frame to the
    // drawable.
    bool presentFramebuffer(GLenum target);
    // Reads the frame of the bound framebuffer into `image` with its top-left pixel at `origin`,
    // first row at the top. The image is Format_RGB32 or Format_ARGB32_Premultiplied (when the
    // context reads BGRA) or an RGBA8888 format; at origin (0, 0) an image of another size or
    // format is made anew in the drawable's frame format.
    // False when the frame does not fit or the format cannot be read.
    bool readFramebuffer(GLenum target, QImage &image, QPoint origin);
    // Only the framebuffer's pixels in `part` (rows counted from the picture's top), to
    // `origin` + part.topLeft() in an image of a readable format; never a new image.
    bool readFramebufferPart(GLenum target, QImage &image, QPoint origin, QRect part);
    // Whether glReadPixels can hand out B, G, R, A bytes (GL_EXT_read_format_bgra).
    bool readsBgra();

    // Why the last initWithAPI failed, for the user-facing error.
    static QString lastError();

private:
    EAGLContext() = default;
    // A framebuffer's colour storage: a texture or a renderbuffer, for the drawable it shows.
    struct Storage {
        const EAGLDrawable *drawable = nullptr;
        GLuint texture = 0;
        GLuint renderbuffer = 0;
        QSize size;
    };
    const Storage *boundStorage(GLenum target) const;
    bool hasExtension(const char *name) const;
    void *mDisplay = nullptr;
    void *mContext = nullptr;
    std::map<GLuint, Storage> mStorage;
    int mReadsBgra = -1;
    std::vector<uchar> mRow;
};
