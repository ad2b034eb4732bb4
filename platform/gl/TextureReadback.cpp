// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gl/TextureReadback.h"

// Attaches the texture to a temporary framebuffer, reads its pixels from there and then puts the
// earlier binding back. It needs a current context and loaded entry points.
QImage readTexture(GLuint texture, QSize size)
{
    if (texture == 0 || size.isEmpty() || !oes::glFramebufferTexture2DOES) {
        return {};
    }
    // An error left by earlier drawing must not be taken for one of this read.
    for (int k = 0; k < 8 && glGetError() != GL_NO_ERROR; ++k) {
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    GLuint framebuffer = 0;
    oes::glGenFramebuffersOES(1, &framebuffer);
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    oes::glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);
    QImage image;
    if (oes::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES) {
        image = QImage(size, QImage::Format_RGBA8888_Premultiplied);
        // Each pixel takes four bytes, so rows need no padding at this alignment and match
        // QImage's scan lines: 3 pixels are 12 bytes in both.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        if (glGetError() != GL_NO_ERROR) {
            image = QImage();
        }
    }
    // Reached after a failed read too, so later drawing goes to the caller's framebuffer either
    // way.
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
    oes::glDeleteFramebuffersOES(1, &framebuffer);
    return image;
}
