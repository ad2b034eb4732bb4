// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the drawn frame back, cropped to the picture, and saving it to the album.
#include "Classes/view/EAGLView.h"

#include "platform/gl/EAGLContext.h"
#include "platform/graphics/PhotoAlbum.h"

std::optional<QImage> EAGLView::getUIImage()
{
    if (!mContext) {
        return std::nullopt;
    }
    layoutSubviews();
    // A comparison is for the eyes only: the capture reads the melt as it is.
    // So is the protect mask's tint.
    const Compare shown = mCompare;
    const double divider = mCompareDivider;
    const bool tint = mProtectTint;
    if (shown != Compare::Off) {
        setCompare(Compare::Off);
    }
    setProtectTint(false);
    struct ShowAgain {
        EAGLView *view;
        Compare mode;
        double divider;
        bool tint;
        ~ShowAgain()
        {
            if (mode != Compare::Off) {
                view->setCompare(mode, divider);
            }
            view->setProtectTint(tint);
        }
    } showAgain{this, shown, divider, tint};
    displayIfNeeded();

    // The frame on screen: first row at the top, B, G, R, A or R, G, B, A bytes.
    const QImage &frame = frameImage();
    const int W = frame.width();
    const int H = frame.height();
    if (W <= 0 || H <= 0 || W != backingWidth || H != backingHeight) {
        return std::nullopt;
    }
    const int redByte = frame.format() == QImage::Format_RGB32 ? 2 : 0;
    auto isContent = [&](int x, int row) { return (frame.constScanLine(row)[4 * x + redByte] & 1u) != 0; };

    int left = -1;
    for (int x = 0; x < W && left < 0; ++x) {
        for (int row = 0; row < H; ++row) {
            if (isContent(x, row)) {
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
            found = isContent(x, row);
        }
        if (found) {
            break;
        }
    }
    int emptyBottom = 0;
    for (int row = H - 1; row >= 0; --row, ++emptyBottom) {
        bool found = false;
        for (int x = 0; x < W && !found; ++x) {
            found = isContent(x, row);
        }
        if (found) {
            break;
        }
    }
    int emptyTop = 0;
    for (int row = 0; row < H - 1; ++row, ++emptyTop) {
        bool found = false;
        for (int x = 0; x < W && !found; ++x) {
            found = isContent(x, row);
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
    // The fourth byte is ignored: the result has no alpha.
    QImage result = frame.copy(left, emptyTop, w, h).convertToFormat(QImage::Format_RGBX8888);
    result.setDevicePixelRatio(1.0);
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
