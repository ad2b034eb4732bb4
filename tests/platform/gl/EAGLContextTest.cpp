// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gl/EAGLContext.h"
#include "platform/gl/EAGLDrawable.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// A framebuffer with its colour storage from the context, bound; freed when it goes.
struct Framebuffer {
    // Needs the given context to be current already, because the GL calls act on the current one.
    // The new framebuffer is bound before its storage is asked for, since framebufferStorage()
    // takes a target and not a name. A failure is recorded with EXPECT_TRUE, as GoogleTest's
    // ASSERT macros cannot be used in a constructor.
    Framebuffer(EAGLContext &context, const EAGLDrawable &drawable) : context(context)
    {
        oes::glGenFramebuffersOES(1, &name);
        oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, name);
        EXPECT_TRUE(context.framebufferStorage(GL_FRAMEBUFFER_OES, &drawable));
    }
    // The storage is released by name while the name still exists. After the deletion GL may give
    // the same name to another framebuffer.
    ~Framebuffer()
    {
        context.releaseFramebufferStorage(name);
        oes::glDeleteFramebuffersOES(1, &name);
    }
    // Only a reference, so the context has to outlive this object. The tests declare the context
    // first, and locals are destroyed in reverse order.
    EAGLContext &context;
    GLuint name = 0;
};

} // namespace

TEST(EAGLContextTest, MakesAnOpenGLES1ContextCurrentWithoutAWindowSystem)
{
    auto context = EAGLContext::initWithAPI(EAGLContext::kEAGLRenderingAPIOpenGLES1);
    ASSERT_TRUE(context) << EAGLContext::lastError().toStdString();
    ASSERT_TRUE(EAGLContext::setCurrentContext(context.get()));
    EXPECT_EQ(EAGLContext::currentContext(), context.get());
    // glGetString() returns null when no context is current, so this also shows that
    // setCurrentContext() reached GL and did not just record a pointer.
    const auto *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version).find("OpenGL ES-CM 1.1"), std::string::npos) << version;
    // Null detaches the context, and currentContext() follows; the object itself still belongs to
    // the local pointer.
    EXPECT_TRUE(EAGLContext::setCurrentContext(nullptr));
    EXPECT_EQ(EAGLContext::currentContext(), nullptr);
}

TEST(EAGLContextTest, RefusesOtherApiVersions)
{
    // A refusal shows as an empty result, the same thing the other tests guard against before they
    // use a context.
    EXPECT_FALSE(EAGLContext::initWithAPI(2));
}

// Frames kept B, G, R, A in memory are drawn into a BGRA texture, read back without conversion;
// others into an RGBA8 renderbuffer. Either way at the drawable's pixel size, and complete.
TEST(EAGLContextTest, StorageTakesTheDrawablesPixelSizeAndItsFramesByteOrder)
{
    auto context = EAGLContext::initWithAPI(EAGLContext::kEAGLRenderingAPIOpenGLES1);
    ASSERT_TRUE(context && EAGLContext::setCurrentContext(context.get()));
    // This is an extension function that the library need not export for linking, so its address
    // is asked for at run time.
    auto attachmentParameter = reinterpret_cast<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVOESPROC>(
        eglGetProcAddress("glGetFramebufferAttachmentParameterivOES"));
    ASSERT_TRUE(attachmentParameter);
    const auto *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    // Both conditions are needed for a BGRA texture: reading in that order and having textures of
    // that format are separate abilities of a driver. Where either is missing the RGB32 case
    // expects a renderbuffer, so the expected storage depends on the machine.
    const bool bgraTextures = context->readsBgra() && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888");
    struct Case {
        QImage::Format format;
        GLint storage;
    };
    // Qt defines RGB32 as a 32-bit word with blue in its lowest byte, which a little-endian
    // machine keeps as B, G, R, A in memory. RGBA8888 is defined by its bytes and has the same
    // order on every machine.
    for (const Case c : {Case{QImage::Format_RGB32, bgraTextures ? GL_TEXTURE : GL_RENDERBUFFER_OES},
                         Case{QImage::Format_RGBA8888_Premultiplied, GL_RENDERBUFFER_OES}}) {
        SCOPED_TRACE(testing::Message() << c.format);
        EAGLDrawable drawable;
        drawable.setPixelSize(QSize(640, 920)); // 320 × 460 points at twice the density
        drawable.setFrameFormat(c.format);
        // Size and format are set before this line because the constructor asks for the storage at
        // once. A later change of size takes effect here through another call of
        // framebufferStorage().
        Framebuffer fb(*context, drawable);
        EXPECT_EQ(context->framebufferSize(GL_FRAMEBUFFER_OES), QSize(640, 920));
        GLint type = 0;
        // Asks GL itself what is attached to the colour point, so the kind of storage is checked
        // without relying on the context's own account.
        attachmentParameter(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES,
                            &type);
        EXPECT_EQ(type, c.storage);
        EXPECT_EQ(oes::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
        // Storage asked for again, at a new size, takes the old one's place.
        drawable.setPixelSize(QSize(32, 46));
        ASSERT_TRUE(context->framebufferStorage(GL_FRAMEBUFFER_OES, &drawable));
        EXPECT_EQ(context->framebufferSize(GL_FRAMEBUFFER_OES), QSize(32, 46));
        EXPECT_EQ(oes::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
    }
}

TEST(EAGLContextTest, PresentHandsTheFrameToItsDrawableTopRowFirst)
{
    auto context = EAGLContext::initWithAPI(EAGLContext::kEAGLRenderingAPIOpenGLES1);
    ASSERT_TRUE(context && EAGLContext::setCurrentContext(context.get()));
    QImage presented;
    // The sink has to run inside presentFramebuffer(), as the frame is checked right after that
    // call returns. It writes through a reference, so the image is declared before the drawable.
    EAGLDrawable drawable([&](const QImage &frame) { presented = frame; });
    drawable.setPixelSize(QSize(8, 6));
    Framebuffer fb(*context, drawable);

    // Bottom two GL rows red, the rest blue.
    glViewport(0, 0, 8, 6);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // glClear() ignores the viewport but keeps to the scissor box, so the second clear colours
    // only GL rows 0 and 1.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    ASSERT_TRUE(context->presentFramebuffer(GL_FRAMEBUFFER_OES));
    ASSERT_EQ(presented.size(), QSize(8, 6));
    // GL counts rows from the bottom and QImage from the top, so GL row y lands in image row 5 -
    // y: the red rows 0 and 1 become 5 and 4, and row 3 is the last blue one. An upside-down frame
    // would fail at rows 0 and 5.
    EXPECT_EQ(presented.pixelColor(3, 0), QColor(0, 0, 255));
    EXPECT_EQ(presented.pixelColor(3, 3), QColor(0, 0, 255));
    EXPECT_EQ(presented.pixelColor(3, 4), QColor(255, 0, 0));
    EXPECT_EQ(presented.pixelColor(3, 5), QColor(255, 0, 0));
}

TEST(EAGLContextTest, PresentWithoutStorageFromADrawableFails)
{
    auto context = EAGLContext::initWithAPI(EAGLContext::kEAGLRenderingAPIOpenGLES1);
    ASSERT_TRUE(context && EAGLContext::setCurrentContext(context.get()));
    GLuint framebuffer = 0;
    oes::glGenFramebuffersOES(1, &framebuffer);
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    // The framebuffer is bound, but no drawable has given it storage, so there is nothing to hand
    // a frame to.
    EXPECT_FALSE(context->presentFramebuffer(GL_FRAMEBUFFER_OES));
    EAGLDrawable drawable;
    drawable.setPixelSize(QSize(8, 6));
    ASSERT_TRUE(context->framebufferStorage(GL_FRAMEBUFFER_OES, &drawable));
    EXPECT_TRUE(context->presentFramebuffer(GL_FRAMEBUFFER_OES));
    // Released by name while the framebuffer stays bound, so the refusal that follows comes from
    // the lost storage and not from a missing binding.
    context->releaseFramebufferStorage(framebuffer);
    EXPECT_FALSE(context->presentFramebuffer(GL_FRAMEBUFFER_OES)) << "released";
    EXPECT_TRUE(context->framebufferSize(GL_FRAMEBUFFER_OES).isEmpty());
    oes::glDeleteFramebuffersOES(1, &framebuffer);
}

TEST(EAGLContextTest, PresentReadsIntoTheDrawablesOwnImageInItsFormat)
{
    auto context = EAGLContext::initWithAPI(EAGLContext::kEAGLRenderingAPIOpenGLES1);
    ASSERT_TRUE(context && EAGLContext::setCurrentContext(context.get()));
    // With topRowFirst false the rows are turned over, and GL's row 0 lands in image row 6 - 1 - 0
    // = 5. With true they keep GL's order, and it lands in row 0.
    struct Case {
        QImage::Format format;
        bool topRowFirst;
        int redRow; // where GL's bottom rows land in the image
    };
    for (const Case c : {Case{QImage::Format_RGB32, false, 5}, Case{QImage::Format_RGB32, true, 0},
                         Case{QImage::Format_RGBA8888_Premultiplied, false, 5}}) {
        SCOPED_TRACE(testing::Message() << c.format << " top first " << c.topRowFirst);
        // Starts without pixels, so the first present has to give it a size and format; the second
        // finds them fitting and has to keep the memory.
        QImage buffer;
        const QImage *presented = nullptr;
        // Keeps the address and not a copy. A copy would share the pixels, and Qt would then move
        // the buffer to new memory at the next write, which the last check of the loop would
        // report.
        EAGLDrawable drawable([&](const QImage &frame) { presented = &frame; });
        drawable.setPixelSize(QSize(8, 6));
        drawable.setFrameBuffer(&buffer);
        drawable.setFrameFormat(c.format);
        drawable.setTopRowFirst(c.topRowFirst);
        Framebuffer fb(*context, drawable);
        glViewport(0, 0, 8, 6);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 8, 1);
        // Levels a texture and a renderbuffer store alike (a half is rounded either way).
        glClearColor(1, 0.2f, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        ASSERT_TRUE(context->presentFramebuffer(GL_FRAMEBUFFER_OES));
        EXPECT_EQ(presented, &buffer) << "the frame is the drawable's own image";
        // The format asked for is not always the one delivered: where the context cannot read B,
        // G, R, A, an RGB32 frame arrives as RGBX8888. Code that walks the bytes has to look at
        // the image's format.
        EXPECT_EQ(buffer.format(), context->readsBgra() || c.format != QImage::Format_RGB32
                                       ? c.format : QImage::Format_RGBX8888);
        // constBits() does not detach the image, so the two addresses can be compared without the
        // check itself moving the pixels.
        const uchar *pixels = buffer.constBits();
        // 0.2 × 255 is exactly 51, so no rounding enters the comparison. The next check takes the
        // neighbouring row, 1 or 4, to show that only one row is red.
        EXPECT_EQ(buffer.pixelColor(2, c.redRow), QColor(255, 51, 0));
        EXPECT_EQ(buffer.pixelColor(2, c.redRow == 0 ? 1 : 4), QColor(0, 0, 255));
        ASSERT_TRUE(context->presentFramebuffer(GL_FRAMEBUFFER_OES));
        EXPECT_EQ(buffer.constBits(), pixels) << "read into the same pixels again";
    }
}

TEST(EAGLContextTest, ReadsTheFrameIntoAPlaceInALargerImageLeavingTheRest)
{
    auto context = EAGLContext::initWithAPI(EAGLContext::kEAGLRenderingAPIOpenGLES1);
    ASSERT_TRUE(context && EAGLContext::setCurrentContext(context.get()));
    EAGLDrawable drawable;
    drawable.setPixelSize(QSize(8, 6));
    // From here on presentFramebuffer() delivers no picture; the pixels are fetched with
    // readFramebuffer() into an image the caller owns.
    drawable.setReadsFramesItself(true);
    Framebuffer fb(*context, drawable);
    glViewport(0, 0, 8, 6);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 1); // GL's bottom row
    glClearColor(1, 0.5f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Whole rows of an image as tall as the frame or taller, and rows of a wider image.
    struct Case {
        QSize size;
        QPoint origin;
    };
    // The image is made in the format that the context can read directly, the same choice the
    // buffer test above expects for RGB32.
    const QImage::Format format = context->readsBgra() ? QImage::Format_RGB32 : QImage::Format_RGBX8888;
    // In the 8 × 10 image the frame fills rows 3 to 8 at full width. In the 13 × 9 image it fills
    // columns 4 to 11 of rows 2 to 7, so every row it touches has green pixels on both sides that
    // must survive, and the step from row to row is longer than a row of the frame.
    for (const Case c : {Case{QSize(8, 10), QPoint(0, 3)}, Case{QSize(13, 9), QPoint(4, 2)}}) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        QImage image(c.size, format);
        image.fill(Qt::green);
        ASSERT_TRUE(context->readFramebuffer(GL_FRAMEBUFFER_OES, image, c.origin));
        for (int y = 0; y < c.size.height(); ++y) {
            for (int x = 0; x < c.size.width(); ++x) {
                // The position within the frame: negative or past 8 × 6 outside it, where the
                // green has to be untouched. Inside, row 5 is GL's bottom row, so the frame
                // arrives with its top row first.
                const QPoint in = QPoint(x, y) - c.origin;
                const QColor expected = !QRect(0, 0, 8, 6).contains(in) ? QColor(Qt::green)
                                        : in.y() == 5                   ? QColor(255, 128, 0)
                                                                        : QColor(0, 0, 255);
                // An ASSERT, so that a misplaced frame stops at its first wrong pixel and does not
                // report each one.
                ASSERT_EQ(image.pixelColor(x, y), expected) << x << "," << y;
            }
        }
    }
    // The height fits, but from column 1 the frame would need 1 + 8 = 9 columns and the image has
    // 7. The read has to refuse and not cut the frame off.
    QImage tooSmall(7, 6, format);
    EXPECT_FALSE(context->readFramebuffer(GL_FRAMEBUFFER_OES, tooSmall, QPoint(1, 0))) << "does not fit";
    QImage presented;
    drawable.setFrameSink([&](const QImage &frame) { presented = frame; });
    ASSERT_TRUE(context->presentFramebuffer(GL_FRAMEBUFFER_OES));
    // The present itself succeeds. The image stays null whether the sink is passed over or is
    // given a null image.
    EXPECT_TRUE(presented.isNull()) << "a drawable that reads itself is only told";
}
