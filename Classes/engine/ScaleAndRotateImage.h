// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/graphics/Image.h"

// The picture turned upright and scaled so that its longer side is at most 1024 pixels.
// Throws std::logic_error("Invalid image orientation") for a tag outside 0..7.
Image scaleAndRotateImage(const Image &image);
