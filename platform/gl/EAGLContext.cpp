// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gl/EAGLContext.h"

#include "platform/gl/EAGLDrawable.h"

#include <QCoreApplication>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <sched.h>

namespace {

// Creates OpenGL ES 1.1 contexts without a window surface, gives framebuffer objects their colour
// storage and copies finished frames into images for drawables. A caller gets a context from
// initWithAPI, makes it current with setCurrentContext, which also loads the oes:: functions, and
// then attaches storage with framebufferStorage. From there boundStorage is the gate: sizing,
// presenting and reading go through it and fail unless this context is current on the thread and
// the bound framebuffer has an entry in mStorage. tCurrent is kept per thread, while gLastError is
// one text for the process.
thread_local EAGLContext *tCurrent = nullptr;
QString gLastError;

} // namespace

// Mesa's software renderer starts a thread for every core of the machine, also for cores this
// process may not run on; unless the user chose, it gets one for each core it may use (a large
// window's frames keep getting faster with more). Read when the display is initialised.
void EAGLContext::prepareProcess()
{
    if (!qEnvironmentVariableIsEmpty("LP_NUM_THREADS")) {
        return;
    }
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // The count comes from the affinity mask: a process pinned to 4 cores of a 64-core machine
    // gets 4. When the call fails the count is 0 and the variable is left alone, so the renderer
    // chooses for itself.
    const int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    if (cores > 0) {
        qputenv("LP_NUM_THREADS", QByteArray::number(cores));
    }
}

namespace {

// The lambda initialises a static, so the display is opened once for the process, on the first
// call. A failure is kept as well: later calls return EGL_NO_DISPLAY without another attempt.
EGLDisplay surfacelessDisplay()
{
    static EGLDisplay display = [] {
        EAGLContext::prepareProcess();
        EGLDisplay d = EGL_NO_DISPLAY;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
        if (d == EGL_NO_DISPLAY) {
            gLastError = QCoreApplication::translate(
                "EAGLContext", "The EGL surfaceless platform is not available (is Mesa's libEGL installed?).");
            return d;
        }
        EGLint major = 0;
        EGLint minor = 0;
        if (!eglInitialize(d, &major, &minor)) {
            gLastError = QCoreApplication::translate("EAGLContext", "EGL could not be initialised (error 0x%1).")
                             .arg(eglGetError(), 0, 16);
            return static_cast<EGLDisplay>(EGL_NO_DISPLAY);
        }
        return d;
    }();
    return display;
}

} // namespace

// A check that fails stores its reason in gLastError and returns null. The new context is not made
// current; until setCurrentContext has run for it, framebufferStorage refuses to work.
std::shared_ptr<EAGLContext> EAGLContext::initWithAPI(int api)
{
    if (api != kEAGLRenderingAPIOpenGLES1) {
        gLastError = QCoreApplication::translate("EAGLContext", "Only OpenGL ES 1.1 is supported.");
        return nullptr;
    }
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY) {
        return nullptr;
    }
    const char *extensions = eglQueryString(display, EGL_EXTENSIONS);
    // setCurrentContext passes EGL_NO_SURFACE for both surfaces, which this extension allows.
    if (!extensions || !std::strstr(extensions, "EGL_KHR_surfaceless_context")) {
        gLastError =
            QCoreApplication::translate("EAGLContext", "EGL lacks surfaceless contexts (EGL_KHR_surfaceless_context).");
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        gLastError = QCoreApplication::translate("EAGLContext", "EGL cannot bind the OpenGL ES API.");
        return nullptr;
    }
    // The surface type has to be given as 0: left out, it would default to EGL_WINDOW_BIT and rule
    // out configurations that cannot draw to a window.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked too.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        gLastError = QCoreApplication::translate("EAGLContext", "EGL offers no configuration for OpenGL ES 1.1.");
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        gLastError =
            QCoreApplication::translate("EAGLContext", "An OpenGL ES 1.1 context could not be created (error 0x%1).")
                .arg(eglGetError(), 0, 16);
        return nullptr;
    }
    std::shared_ptr<EAGLContext> result(new EAGLContext());
    result->mDisplay = display;
    result->mContext = context;
    return result;
}

// Unbinds first, because EGL puts off destroying a context while it is current. The textures and
// renderbuffers in mStorage need no deletion of their own: the context shares objects with no
// other, so they go with it.
EAGLContext::~EAGLContext()
{
    if (tCurrent == this) {
        setCurrentContext(nullptr);
    }
    if (mContext) {
        eglDestroyContext(static_cast<EGLDisplay>(mDisplay), static_cast<::EGLContext>(mContext));
    }
}

bool EAGLContext::setCurrentContext(EAGLContext *context)
{
    if (!context) {
        EGLDisplay display = eglGetCurrentDisplay();
        if (display != EGL_NO_DISPLAY) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        tCurrent = nullptr;
        return true;
    }
    if (!eglMakeCurrent(static_cast<EGLDisplay>(context->mDisplay), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<::EGLContext>(context->mContext))) {
        gLastError =
            QCoreApplication::translate("EAGLContext", "The OpenGL ES context could not be made current (error 0x%1).")
                .arg(eglGetError(), 0, 16);
        return false;
    }
    // Set only after EGL accepted the context, so a failed eglMakeCurrent leaves the previous one
    // recorded. The entry points are looked up afterwards, with a context current.
    tCurrent = context;
    if (!oes::loadFramebufferEntryPoints()) {
        gLastError =
            QCoreApplication::translate("EAGLContext", "OpenGL ES lacks the OES framebuffer-object extension.");
        return false;
    }
    return true;
}

EAGLContext *EAGLContext::currentContext() { return tCurrent; }

bool EAGLContext::hasExtension(const char *name) const
{
    const auto *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, name);
}

// mReadsBgra is -1 until asked, then stays 0 or 1. The first call therefore needs this context
// current, or a wrong no would be remembered; the callers in this class check that beforehand.
bool EAGLContext::readsBgra()
{
    if (mReadsBgra < 0) {
        mReadsBgra = hasExtension("GL_EXT_read_format_bgra") ? 1 : 0;
    }
    return mReadsBgra == 1;
}

bool EAGLContext::framebufferStorage(GLenum target, const EAGLDrawable *drawable)
{
    if (tCurrent != this || !drawable || target != GL_FRAMEBUFFER_OES) {
        return false;
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    if (bound == 0) {
        return false;
    }
    // The old storage goes before the new is made, so when this call fails later on, the
    // framebuffer is left with none and presenting it returns false.
    releaseFramebufferStorage(static_cast<GLuint>(bound));
    Storage storage;
    storage.drawable = drawable;
    // A drawable of 0 x 0 still gets 1 x 1 storage, since an attachment without pixels leaves a
    // framebuffer incomplete.
    storage.size = QSize(std::max(1, drawable->pixelSize().width()), std::max(1, drawable->pixelSize().height()));
    const QImage::Format format = drawable->frameFormat();
    const bool bgraFrames = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
    if (bgraFrames && readsBgra() && hasExtension("GL_EXT_texture_format_BGRA8888")) {
        // Drawn in the frame's own byte order, the read-back needs no conversion.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glGenTextures(1, &storage.texture);
        glBindTexture(GL_TEXTURE_2D, storage.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, storage.size.width(), storage.size.height(), 0, GL_BGRA_EXT,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        oes::glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, storage.texture, 0);
        if (glGetError() != GL_NO_ERROR ||
            oes::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES) {
            oes::glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
            glDeleteTextures(1, &storage.texture);
            // The zero name is what leads into the renderbuffer branch below.
            storage.texture = 0;
        }
    }
    if (storage.texture == 0) {
        GLint previous = 0;
        glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &previous);
        oes::glGenRenderbuffersOES(1, &storage.renderbuffer);
        oes::glBindRenderbufferOES(GL_RENDERBUFFER_OES, storage.renderbuffer);
        oes::glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGBA8_OES, storage.size.width(), storage.size.height());
        oes::glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                          storage.renderbuffer);
        oes::glBindRenderbufferOES(GL_RENDERBUFFER_OES, static_cast<GLuint>(previous));
        if (glGetError() != GL_NO_ERROR) {
            oes::glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, 0);
            oes::glDeleteRenderbuffersOES(1, &storage.renderbuffer);
            return false;
        }
    }
    // The entry keeps a plain pointer to the drawable, which presenting and reading follow later,
    // so the drawable must outlive the entry.
    mStorage[static_cast<GLuint>(bound)] = storage;
    return true;
}

void EAGLContext::releaseFramebufferStorage(GLuint framebuffer)
{
    auto it = mStorage.find(framebuffer);
    if (it == mStorage.end()) {
        return;
    }
    // GL names belong to their own context; deleting them under another could hit unrelated
    // objects. When this context is not current, just the entry is dropped and the objects last as
    // long as the context.
    if (tCurrent == this) {
        if (it->second.texture != 0) {
            glDeleteTextures(1, &it->second.texture);
        }
        if (it->second.renderbuffer != 0) {
            oes::glDeleteRenderbuffersOES(1, &it->second.renderbuffer);
        }
    }
    mStorage.erase(it);
}

// The pointer leads into mStorage and is good until framebufferStorage or
// releaseFramebufferStorage is called for the same framebuffer.
const EAGLContext::Storage *EAGLContext::boundStorage(GLenum target) const
{
    if (tCurrent != this || target != GL_FRAMEBUFFER_OES) {
        return nullptr;
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    auto it = mStorage.find(static_cast<GLuint>(bound));
    return bound == 0 || it == mStorage.end() ? nullptr : &it->second;
}

QSize EAGLContext::framebufferSize(GLenum target) const
{
    const Storage *storage = boundStorage(target);
    return storage ? storage->size : QSize();
}

bool EAGLContext::presentFramebuffer(GLenum target)
{
    const Storage *storage = boundStorage(target);
    if (!storage) {
        return false;
    }
    const EAGLDrawable *drawable = storage->drawable;
    if (drawable->readsFramesItself()) {
        // The renderer starts on the frame now, so it is drawn by the time it is read.
        glFlush();
        drawable->present(QImage());
        return true;
    }
    QImage ownFrame;
    // Without a buffer from the drawable, ownFrame starts null and readFramebuffer allocates it
    // for this frame. With one, the drawable's own image is written, and replaced in place when
    // its size or format differs.
    QImage &frame = drawable->frameBuffer() ? *drawable->frameBuffer() : ownFrame;
    if (!readFramebuffer(target, frame, QPoint(0, 0))) {
        return false;
    }
    drawable->present(frame);
    return true;
}

bool EAGLContext::readFramebuffer(GLenum target, QImage &image, QPoint origin)
{
    const Storage *storage = boundStorage(target);
    if (!storage) {
        return false;
    }
    const EAGLDrawable *drawable = storage->drawable;
    const int width = storage->size.width();
    const int height = storage->size.height();
    // Only origin (0, 0) may replace the image, so a larger picture passed with that origin is
    // lost and becomes frame-sized; readFramebufferPart can write to the corner of a larger one.
    if (origin.isNull()) {
        QImage::Format format = drawable->frameFormat();
        if (format == QImage::Format_RGB32 && !readsBgra()) {
            format = QImage::Format_RGBX8888;
        }
        if (image.width() != width || image.height() != height || image.format() != format) {
            image = QImage(width, height, format);
        }
    }
    const QImage::Format format = image.format();
    const bool bgra = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
    const bool rgba = format == QImage::Format_RGBX8888 || format == QImage::Format_RGBA8888 ||
                      format == QImage::Format_RGBA8888_Premultiplied;
    // The accepted formats have 4 bytes a pixel, which the address arithmetic below relies on. An
    // image that could not be allocated has an invalid format and is refused here too.
    if ((!bgra && !rgba) || (bgra && !readsBgra()) || origin.x() < 0 || origin.y() < 0 ||
        origin.x() + width > image.width() || origin.y() + height > image.height()) {
        return false;
    }
    const GLenum glFormat = bgra ? GL_BGRA_EXT : GL_RGBA;
    const qsizetype bytesPerLine = image.bytesPerLine();
    const qsizetype rowBytes = qsizetype(width) * 4;
    // bits() detaches: if someone still holds a copy of the last frame, the image gets its own
    // data first and that copy stays unchanged.
    uchar *top = image.bits() + origin.y() * bytesPerLine + origin.x() * 4;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The strides are equal only when image and frame have the same width, and then origin.x() is
    // 0. A frame 100 pixels wide in an image 300 wide compares 1200 with 400.
    if (bytesPerLine != rowBytes) {
        // Rows of a wider image: one at a time, each straight to its place; GL's first row is the
        // bottom of the picture unless the drawing is turned over already.
        for (GLint row = 0; row < height; ++row) {
            const GLint line = drawable->topRowFirst() ? row : height - 1 - row;
            glReadPixels(0, row, width, 1, glFormat, GL_UNSIGNED_BYTE, top + line * bytesPerLine);
        }
        return true;
    }
    // Whole rows: one read, then the rows are turned over in place.
    glReadPixels(0, 0, width, height, glFormat, GL_UNSIGNED_BYTE, top);
    if (!drawable->topRowFirst()) {
        mRow.resize(static_cast<size_t>(rowBytes));
        // Swaps rows from the outside in through mRow, which keeps its memory between frames. With
        // 5 rows, 0 and 4, then 1 and 3 change places and row 2 stays.
        for (GLint row = 0; row < height / 2; ++row) {
            uchar *upper = top + row * bytesPerLine;
            uchar *lower = top + (height - 1 - row) * bytesPerLine;
            std::memcpy(mRow.data(), upper, static_cast<size_t>(rowBytes));
            std::memcpy(upper, lower, static_cast<size_t>(rowBytes));
            std::memcpy(lower, mRow.data(), static_cast<size_t>(rowBytes));
        }
    }
    return true;
}

bool EAGLContext::readFramebufferPart(GLenum target, QImage &image, QPoint origin, QRect part)
{
    const Storage *storage = boundStorage(target);
    if (!storage) {
        return false;
    }
    const EAGLDrawable *drawable = storage->drawable;
    const int height = storage->size.height();
    const QImage::Format format = image.format();
    const bool bgra = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
    const bool rgba = format == QImage::Format_RGBX8888 || format == QImage::Format_RGBA8888 ||
                      format == QImage::Format_RGBA8888_Premultiplied;
    if ((!bgra && !rgba) || (bgra && !readsBgra()) || !QRect(QPoint(0, 0), storage->size).contains(part) ||
        !image.rect().contains(part.translated(origin))) {
        return false;
    }
    if (part.isEmpty()) {
        return true;
    }
    const GLenum glFormat = bgra ? GL_BGRA_EXT : GL_RGBA;
    const qsizetype bytesPerLine = image.bytesPerLine();
    // The origin is where the frame's top-left corner lies in the image, not the part's: with
    // origin (5, 5), a part at (10, 20) starts at pixel (15, 25).
    uchar *first = image.bits() + (origin.y() + part.y()) * bytesPerLine + (origin.x() + part.x()) * 4;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL ES 1 has no row length for packing: a row at a time, each straight to its place.
    for (int line = 0; line < part.height(); ++line) {
        const int row = part.y() + line;
        // Rows of the part count from the top, GL's from the bottom: in a frame 100 high, picture
        // row 10 is GL row 89.
        glReadPixels(part.x(), drawable->topRowFirst() ? row : height - 1 - row, part.width(), 1, glFormat,
                     GL_UNSIGNED_BYTE, first + line * bytesPerLine);
    }
    return true;
}

// Success does not clear the text, and setCurrentContext writes to it as well, so it means
// something only right after a failure.
QString EAGLContext::lastError() { return gLastError; }
