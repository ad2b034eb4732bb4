// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/Image.h"

// Pairs pixels with their tag; a negative rawOrientation takes the number from orientation (Right
// gives 3), and size() ignores any turn.
Image::Image(QImage pixels, ImageOrientation orientation, int rawOrientation)
    : mPixels(std::move(pixels)), mOrientation(orientation),
      mRawOrientation(rawOrientation < 0 ? static_cast<int>(orientation) : rawOrientation)
{
}

Size Image::size() const
{
    return Size{static_cast<float>(mPixels.width()), static_cast<float>(mPixels.height())};
}
