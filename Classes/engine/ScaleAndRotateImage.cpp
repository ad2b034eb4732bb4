// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/ScaleAndRotateImage.h"

#include <QPainter>

#include <cmath>
#include <stdexcept>

namespace {
constexpr float kMaxSide = 1024.0f;
}

Image scaleAndRotateImage(const Image &image)
{
    const float w = static_cast<float>(image.pixels().width());
    const float h = static_cast<float>(image.pixels().height());

    float bw = w;
    float bh = h;
    if (w > kMaxSide || h > kMaxSide) {
        const float ratio = w / h;
        if (ratio > 1.0f) {
            bw = kMaxSide;
            bh = kMaxSide / ratio;
        } else {
            bw = ratio * kMaxSide;
            bh = kMaxSide;
        }
    }
    const float s = bw / w;

    // Where the stored pixels, scaled, land on the canvas; the canvas's sides swap for the
    // quarter turns. Mirrored quarter turns are drawn upright as well (transpose, transverse).
    QTransform place;
    bool exchanged = false;
    switch (image.orientationTag()) {
    case 0: // Up
        break;
    case 1: // Down
        place.translate(bw, bh).rotate(180);
        break;
    case 2: // Left: the stored top edge becomes the left edge
        exchanged = true;
        place.translate(0, bw).rotate(-90);
        break;
    case 3: // Right: the stored top edge becomes the right edge
        exchanged = true;
        place.translate(bh, 0).rotate(90);
        break;
    case 4: // UpMirrored
        place.translate(bw, 0).scale(-1, 1);
        break;
    case 5: // DownMirrored
        place.translate(0, bh).scale(1, -1);
        break;
    case 6: // LeftMirrored: the stored rows become the columns
        exchanged = true;
        place = QTransform(0, 1, 1, 0, 0, 0);
        break;
    case 7: // RightMirrored
        exchanged = true;
        place = QTransform(0, -1, -1, 0, bh, bw);
        break;
    default:
        throw std::logic_error("Invalid image orientation");
    }

    const float canvasW = exchanged ? bh : bw;
    const float canvasH = exchanged ? bw : bh;
    QImage canvas(std::max(1, static_cast<int>(std::lround(canvasW))),
                  std::max(1, static_cast<int>(std::lround(canvasH))), QImage::Format_RGBA8888_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setTransform(place);
        painter.drawImage(QRectF(0, 0, static_cast<double>(w) * s, static_cast<double>(h) * s), image.pixels());
    }
    return Image(std::move(canvas), ImageOrientation::Up);
}
