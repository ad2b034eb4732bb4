// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Straight lines that a melt bends, and how sharply they turn once drawn: a picture of dark
// horizontal lines on white, the gestures that bend them (a drag, a bulge, a swirl, all given
// to an engine as touches in view points of a 320 × 460 view), and the trace of each line in a
// drawing of it.
#include "platform/foundation/Touch.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace bent_lines {

// Lines `thickness` pixels thick every `spacing` pixels, the first half a spacing from the top.
inline QImage picture(int w, int h, int spacing, int thickness)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = spacing / 2; y < h; y += spacing) {
        p.fillRect(0, y - thickness / 2, w, thickness, Qt::black);
    }
    return image;
}

// A drag to the right and up, a bulge spreading two fingers apart and a swirl of three fingers
// turning a quarter of a turn, each in its own part of the picture.
template <typename Engine>
void bend(Engine &engine)
{
    auto touch = [](int id, float x, float y, float px, float py) { return Touch{id, x, y, px, py}; };
    // One finger from (90, 120) to (120, 135) in steps.
    {
        engine.touchesBegan(TouchSet{touch(1, 90, 120, 90, 120)}, nullptr);
        float x = 90, y = 120;
        for (int k = 1; k <= 6; ++k) {
            const float nx = 90.0f + 5.0f * k, ny = 120.0f + 2.5f * k;
            engine.touchesMoved(TouchSet{touch(1, nx, ny, x, y)}, nullptr);
            x = nx;
            y = ny;
        }
        engine.touchesEnded(TouchSet{touch(1, x, y, x, y)}, nullptr);
    }
    // Two fingers around (220, 200) moving apart.
    {
        float a = 210, b = 230;
        engine.touchesBegan(TouchSet{touch(1, a, 200, a, 200), touch(2, b, 200, b, 200)}, nullptr);
        for (int k = 1; k <= 5; ++k) {
            const float na = a - 3.0f, nb = b + 3.0f;
            engine.touchesMoved(TouchSet{touch(1, na, 200, a, 200), touch(2, nb, 200, b, 200)}, nullptr);
            a = na;
            b = nb;
        }
        engine.touchesEnded(TouchSet{touch(1, a, 200, a, 200), touch(2, b, 200, b, 200)}, nullptr);
    }
    // Three fingers on a circle of 30 around (150, 330), turning in steps.
    {
        const float cx = 150, cy = 330, r = 30;
        auto at = [&](int finger, double turn) {
            const double angle = turn + finger * 2.0943951;
            return std::pair<float, float>{float(cx + r * std::cos(angle)), float(cy + r * std::sin(angle))};
        };
        TouchSet begin;
        for (int f = 0; f < 3; ++f) {
            const auto [x, y] = at(f, 0.0);
            begin.push_back(touch(f + 1, x, y, x, y));
        }
        engine.touchesBegan(begin, nullptr);
        double turn = 0.0;
        for (int k = 1; k <= 8; ++k) {
            const double next = turn + 0.2;
            TouchSet moved;
            for (int f = 0; f < 3; ++f) {
                const auto [x, y] = at(f, next);
                const auto [px, py] = at(f, turn);
                moved.push_back(touch(f + 1, x, y, px, py));
            }
            engine.touchesMoved(moved, nullptr);
            turn = next;
        }
        TouchSet end;
        for (int f = 0; f < 3; ++f) {
            const auto [x, y] = at(f, turn);
            end.push_back(touch(f + 1, x, y, x, y));
        }
        engine.touchesEnded(end, nullptr);
    }
}

struct Turns {
    int lines = 0;       // lines traced across the whole width
    int bent = 0;        // of those, lines that turn by at least the bend asked for
    // Of the bent lines, the one whose sharpest turn is the largest part of its turn over the
    // long span: both turns in degrees, and their ratio.
    double sharpest = 0.0;
    double over = 0.0;
    double ratio = 0.0;
};

// Follows each line from the left edge, where the melt leaves it in place (`firstY`, `spacing`
// apart in the drawing's pixels), column by column to the right, by the darkness-weighted centre
// of the column near where it was; then, along each traced line at one pixel of arc a step, the
// largest angle between the chord of `shortSpan` pixels before a point and the one after it, and
// the same for `longSpan`. Lines that turn by less than `minimumBend` degrees over the long span
// are traced but not compared.
inline Turns turnsOf(const QImage &drawing, double firstY, double spacing, double shortSpan, double longSpan,
                     double minimumBend = 5.0)
{
    const QImage gray = drawing.convertToFormat(QImage::Format_Grayscale8);
    Turns result;
    const double window = spacing * 0.35;
    for (double start = firstY; start < gray.height() - spacing * 0.5; start += spacing) {
        std::vector<std::pair<double, double>> trace;
        double y = start;
        bool whole = true;
        for (int x = 1; x < gray.width() - 1; ++x) {
            double sum = 0.0, weight = 0.0;
            const int y0 = std::max(0, int(std::floor(y - window)));
            const int y1 = std::min(gray.height() - 1, int(std::ceil(y + window)));
            for (int row = y0; row <= y1; ++row) {
                const double dark = 255.0 - gray.constScanLine(row)[x];
                sum += dark * row;
                weight += dark;
            }
            if (weight < 255.0) {
                whole = false;
                break;
            }
            y = sum / weight;
            trace.emplace_back(double(x), y);
        }
        if (!whole) {
            continue;
        }
        ++result.lines;
        // Even steps of arc.
        std::vector<std::pair<double, double>> even{trace.front()};
        double carried = 0.0;
        for (size_t k = 1; k < trace.size(); ++k) {
            const double dx = trace[k].first - trace[k - 1].first, dy = trace[k].second - trace[k - 1].second;
            const double length = std::hypot(dx, dy);
            double along = 1.0 - carried;
            while (along <= length) {
                even.emplace_back(trace[k - 1].first + dx * along / length, trace[k - 1].second + dy * along / length);
                along += 1.0;
            }
            carried = length - (along - 1.0);
        }
        auto largestTurn = [&](double span) {
            const int s = int(std::lround(span));
            double worst = 0.0;
            for (int k = s; k + s < int(even.size()); ++k) {
                const double a = std::atan2(even[k].second - even[k - s].second, even[k].first - even[k - s].first);
                const double b = std::atan2(even[k + s].second - even[k].second, even[k + s].first - even[k].first);
                double d = std::abs(b - a);
                d = std::min(d, 2.0 * M_PI - d);
                worst = std::max(worst, d);
            }
            return worst * 180.0 / M_PI;
        };
        const double sharpest = largestTurn(shortSpan);
        const double over = largestTurn(longSpan);
        if (over < minimumBend) {
            continue;
        }
        ++result.bent;
        if (sharpest / over > result.ratio) {
            result.sharpest = sharpest;
            result.over = over;
            result.ratio = sharpest / over;
        }
    }
    return result;
}

} // namespace bent_lines
