// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the drawn frame back, cropped to the picture, and saving it to the album.
#include "Classes/view/EAGLView.h"

#include "platform/gl/EAGLContext.h"
#include "platform/graphics/PhotoAlbum.h"

#include <vector>

namespace {
inline bool isContent(const unsigned char *pixel) { return (pixel[0] & 1u) != 0; }
} // namespace

std::optional<QImage> EAGLView::getUIImage()
{
    if (!mContext) {
        return std::nullopt;
    }
    layoutSubviews();
    displayIfNeeded();

    const int W = backingWidth;
    const int H = backingHeight;
    if (W <= 0 || H <= 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> buffer(static_cast<size_t>(W) * H * 4);
    EAGLContext::setCurrentContext(mContext.get());
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, viewFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
    auto pixel = [&](int x, int row) { return &buffer[(static_cast<size_t>(row) * W + x) * 4]; };

    int left = -1;
    for (int x = 0; x < W && left < 0; ++x) {
        for (int row = 0; row < H; ++row) {
            if (isContent(pixel(x, row))) {
                left = x;
                break;
            }
        }
    }
    if (left < 0) {
        return std::nullopt; // no content pixel at all
    }
    int emptyRight = 0;
    for (int x = W - 1; x >= 0; --x, ++emptyRight) {
        bool found = false;
        for (int row = 0; row < H && !found; ++row) {
            found = isContent(pixel(x, row));
        }
        if (found) {
            break;
        }
    }
    int emptyBottom = 0;
    for (int row = 0; row < H; ++row, ++emptyBottom) {
        bool found = false;
        for (int x = 0; x < W && !found; ++x) {
            found = isContent(pixel(x, row));
        }
        if (found) {
            break;
        }
    }
    int emptyTop = 0;
    for (int row = H - 1; row > 0; --row, ++emptyTop) {
        bool found = false;
        for (int x = 0; x < W && !found; ++x) {
            found = isContent(pixel(x, row));
        }
        if (found) {
            break;
        }
    }

    const int w = W - left - emptyRight;
    const int h = H - emptyTop - emptyBottom;
    if (w <= 0 || h <= 0) {
        return std::nullopt;
    }
    // Rows turn over so that the first row is the topmost content row on the screen; the
    // fourth byte is ignored: the result has no alpha.
    QImage result(w, h, QImage::Format_RGBX8888);
    for (int y = 0; y < h; ++y) {
        const unsigned char *source = pixel(left, H - 1 - emptyTop - y);
        unsigned char *target = result.scanLine(y);
        for (int x = 0; x < w; ++x) {
            target[4 * x + 0] = source[4 * x + 0];
            target[4 * x + 1] = source[4 * x + 1];
            target[4 * x + 2] = source[4 * x + 2];
            target[4 * x + 3] = 0xFF;
        }
    }
    return result;
}

std::optional<QString> EAGLView::pushedSave()
{
    std::optional<QImage> image = getUIImage();
    if (!image) {
        return std::nullopt;
    }
    return PhotoAlbum::saveImage(*image);
}
