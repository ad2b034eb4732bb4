// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gl/GLES.h"

#include <QImage>
#include <QSize>

// Reads a 2D texture of the current context back into memory (OpenGL ES cannot read a texture
// directly: it is attached to a framebuffer of its own for the read). The first row of the
// result is the texture's first row, t = 0. A null image when the texture cannot be read.
QImage readTexture(GLuint texture, QSize size);
