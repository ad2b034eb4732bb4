// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/MeshRefinement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

// The four Catmull-Rom weights at u in [0, 1] of the points before, at, after and after next.
struct Weights {
    float w[4];
};

Weights weightsAt(float u)
{
    const float u2 = u * u;
    const float u3 = u2 * u;
    return {{0.5f * (-u3 + 2.0f * u2 - u), 0.5f * (3.0f * u3 - 5.0f * u2 + 2.0f),
             0.5f * (-3.0f * u3 + 4.0f * u2 + u), 0.5f * (u3 - u2)}};
}

// A point of a line, continued by reflection beyond its ends.
Vertex pointAt(const Vertex *in, std::ptrdiff_t stride, int count, int k)
{
    if (k >= 0 && k < count) {
        return in[k * stride];
    }
    // Reflection at the ends: a straight run continues straight.
    const Vertex &edge = in[(k < 0 ? 0 : count - 1) * stride];
    const Vertex &next = in[(k < 0 ? 1 : count - 2) * stride];
    return Vertex{2.0f * edge.x - next.x, 2.0f * edge.y - next.y, 2.0f * edge.origX - next.origX,
                  2.0f * edge.origY - next.origY};
}

// One line of `count` points `stride` apart refined: interval k gets factors[k] points, the
// first the line's own point; the last point ends it. `outStride` apart in `out`.
void refineLine(const Vertex *in, std::ptrdiff_t stride, int count, const std::vector<int> &factors,
                const std::vector<std::vector<Weights>> &weights, Vertex *out, std::ptrdiff_t outStride)
{
    std::ptrdiff_t at = 0;
    for (int k = 0; k < count - 1; ++k) {
        const Vertex p[4] = {pointAt(in, stride, count, k - 1), in[k * stride], in[(k + 1) * stride],
                             pointAt(in, stride, count, k + 2)};
        // The grid's own vertex, exactly.
        out[at * outStride] = p[1];
        const int factor = factors[static_cast<size_t>(k)];
        for (int s = 1; s < factor; ++s) {
            const float *w = weights[static_cast<size_t>(factor)][static_cast<size_t>(s)].w;
            Vertex v;
            v.x = w[0] * p[0].x + w[1] * p[1].x + w[2] * p[2].x + w[3] * p[3].x;
            v.y = w[0] * p[0].y + w[1] * p[1].y + w[2] * p[2].y + w[3] * p[3].y;
            v.origX = w[0] * p[0].origX + w[1] * p[1].origX + w[2] * p[2].origX + w[3] * p[3].origX;
            v.origY = w[0] * p[0].origY + w[1] * p[1].origY + w[2] * p[2].origY + w[3] * p[3].origY;
            out[(at + s) * outStride] = v;
        }
        at += factor;
    }
    out[at * outStride] = in[(count - 1) * stride];
}

// The largest second difference at point k of a line, current and rest positions alike.
float turnAt(const Vertex *in, std::ptrdiff_t stride, int count, int k)
{
    const Vertex p0 = pointAt(in, stride, count, k - 1);
    const Vertex &p1 = in[k * stride];
    const Vertex p2 = pointAt(in, stride, count, k + 1);
    float most = 0.0f;
    for (const float d : {p0.x - 2.0f * p1.x + p2.x, p0.y - 2.0f * p1.y + p2.y, p0.origX - 2.0f * p1.origX + p2.origX,
                          p0.origY - 2.0f * p1.origY + p2.origY}) {
        most = std::max(most, std::abs(d));
    }
    return most;
}

// How far from straight each interval k of a line is, into `bends`: the largest second
// difference at points k and k + 1, current and rest positions alike (each point's found once,
// for the two intervals that share it). The curve between points k and k + 1 strays from the
// chord by at most an eighth of it.
void bendsAlong(const Vertex *in, std::ptrdiff_t stride, int count, std::vector<float> &turns, float *bends)
{
    turns.resize(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        turns[static_cast<size_t>(k)] = turnAt(in, stride, count, k);
    }
    for (int k = 0; k + 1 < count; ++k) {
        const float most = std::max(turns[static_cast<size_t>(k)], turns[static_cast<size_t>(k) + 1]);
        bends[k] = std::isfinite(most) ? most : std::numeric_limits<float>::infinity();
    }
}

// Twice the area of the triangle, positive when it turns as the grid's triangles do at rest
// (clockwise in mesh space), at blend value t: a quadratic in t. True when it stays positive for
// every t in [0, 1].
bool staysClockwise(const Vertex &a, const Vertex &b, const Vertex &c)
{
    const double ax = double(b.origX) - a.origX, ay = double(b.origY) - a.origY;
    const double bx = (double(b.x) - b.origX) - (double(a.x) - a.origX);
    const double by = (double(b.y) - b.origY) - (double(a.y) - a.origY);
    const double cx = double(c.origX) - a.origX, cy = double(c.origY) - a.origY;
    const double dx = (double(c.x) - c.origX) - (double(a.x) - a.origX);
    const double dy = (double(c.y) - c.origY) - (double(a.y) - a.origY);
    // e1 = A + tB, e2 = C + tD; the clockwise area is −(e1 × e2).
    const double c0 = -(ax * cy - ay * cx);
    const double c1 = -((ax * dy - ay * dx) + (bx * cy - by * cx));
    const double c2 = -(bx * dy - by * dx);
    if (!(c0 > 0.0) || !(c0 + c1 + c2 > 0.0)) {
        return false;
    }
    if (c2 > 0.0) {
        const double t = -c1 / (2.0 * c2);
        if (t > 0.0 && t < 1.0 && !(c0 - c1 * c1 / (4.0 * c2) > 0.0)) {
            return false;
        }
    }
    return true;
}

// What a refinement works in, besides its result.
struct Scratch {
    std::vector<int> across;
    std::vector<int> up;
    std::vector<float> rowBends;
    std::vector<float> columnBends;
    std::vector<float> turns;
    std::vector<std::vector<Weights>> weights;
    std::vector<int> rowOf;
    std::vector<int> columnOf;
    std::vector<Vertex> column;
    std::vector<char> plain;
    std::vector<int> pending;
};

} // namespace

int MeshRefinement::factorFor(float cellPixels, float maxCellPixels)
{
    if (!(cellPixels > 0.0f) || !(maxCellPixels > 0.0f) || !std::isfinite(cellPixels)) {
        return 1;
    }
    const double k = std::ceil(double(cellPixels) / (1.125 * double(maxCellPixels)));
    return static_cast<int>(std::clamp(k, 1.0, double(kMaxFactor)));
}

void MeshRefinement::refine(const Vertex *grid, int n, int m, int factor, float flatness, Result &out)
{
    // Which columns and rows of cells are refined: those with a cell that is not flat. The
    // curve strays from the plain cell by at most an eighth of the second differences along
    // the rows plus an eighth of those along the columns.
    // Kept from one refinement to the next: a frame's refinement allocates nothing.
    thread_local Scratch scratch;
    std::vector<int> &across = scratch.across;
    std::vector<int> &up = scratch.up;
    across.assign(static_cast<size_t>(n - 1), flatness > 0.0f ? 1 : factor);
    up.assign(static_cast<size_t>(m - 1), flatness > 0.0f ? 1 : factor);
    if (flatness > 0.0f && factor > 1) {
        const float most = 4.0f * flatness; // an eighth of each of the two, at most half of it
        // Each line's bend at each interval once: a cell looks at those of four rows and four
        // columns, which its neighbours share.
        std::vector<float> &rowBends = scratch.rowBends;
        std::vector<float> &columnBends = scratch.columnBends;
        rowBends.resize(static_cast<size_t>(m) * (n - 1));
        columnBends.resize(static_cast<size_t>(n) * (m - 1));
        std::vector<float> &turns = scratch.turns;
        for (int j = 0; j < m; ++j) {
            bendsAlong(grid + j, m, n, turns, &rowBends[static_cast<size_t>(j) * (n - 1)]);
        }
        for (int i = 0; i < n; ++i) {
            bendsAlong(grid + static_cast<size_t>(i) * m, 1, m, turns, &columnBends[static_cast<size_t>(i) * (m - 1)]);
        }
        for (int ci = 0; ci < n - 1; ++ci) {
            for (int cj = 0; cj < m - 1; ++cj) {
                // Along the rows j - 1 … j + 2 that the cell's curve is made from, and the columns.
                float bend = 0.0f;
                for (int j = std::max(0, cj - 1); j <= std::min(m - 1, cj + 2); ++j) {
                    bend = std::max(bend, rowBends[static_cast<size_t>(j) * (n - 1) + ci]);
                }
                for (int i = std::max(0, ci - 1); i <= std::min(n - 1, ci + 2); ++i) {
                    bend = std::max(bend, columnBends[static_cast<size_t>(i) * (m - 1) + cj]);
                }
                if (!(bend <= most)) {
                    across[static_cast<size_t>(ci)] = factor;
                    up[static_cast<size_t>(cj)] = factor;
                }
            }
        }
    }
    auto places = [](const std::vector<int> &factors, std::vector<float> &at) {
        at.clear();
        for (size_t k = 0; k < factors.size(); ++k) {
            for (int s = 0; s < factors[k]; ++s) {
                at.push_back(static_cast<float>(k) + static_cast<float>(s) / static_cast<float>(factors[k]));
            }
        }
        at.push_back(static_cast<float>(factors.size()));
    };
    places(across, out.across);
    places(up, out.up);
    const int columns = static_cast<int>(out.across.size());
    const int rows = static_cast<int>(out.up.size());
    out.columns = columns;
    out.rows = rows;
    out.plainCells = 0;
    out.vertices.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    std::vector<std::vector<Weights>> &weights = scratch.weights;
    weights.resize(static_cast<size_t>(factor) + 1);
    weights[static_cast<size_t>(factor)].clear();
    for (int s = 0; s < factor; ++s) {
        weights[static_cast<size_t>(factor)].push_back(weightsAt(static_cast<float>(s) / static_cast<float>(factor)));
    }
    // Where each grid row and column lands among the refined ones.
    std::vector<int> &rowOf = scratch.rowOf;
    std::vector<int> &columnOf = scratch.columnOf;
    rowOf.resize(static_cast<size_t>(m));
    columnOf.resize(static_cast<size_t>(n));
    for (int j = 0, at = 0; j < m; at += j < m - 1 ? up[static_cast<size_t>(j)] : 0, ++j) {
        rowOf[static_cast<size_t>(j)] = at;
    }
    for (int i = 0, at = 0; i < n; at += i < n - 1 ? across[static_cast<size_t>(i)] : 0, ++i) {
        columnOf[static_cast<size_t>(i)] = at;
    }
    // Along each grid row first, into the refined rows that lie on grid rows; then along each
    // refined column, filling the rows between.
    Vertex *v = out.vertices.data();
    for (int j = 0; j < m; ++j) {
        refineLine(grid + j, m, n, across, weights, v + static_cast<size_t>(rowOf[static_cast<size_t>(j)]) * columns, 1);
    }
    std::vector<Vertex> &column = scratch.column;
    column.resize(static_cast<size_t>(m));
    for (int I = 0; I < columns; ++I) {
        for (int j = 0; j < m; ++j) {
            column[static_cast<size_t>(j)] = v[static_cast<size_t>(rowOf[static_cast<size_t>(j)]) * columns + I];
        }
        refineLine(column.data(), 1, m, up, weights, v + I, columns);
    }

    if (factor == 1) {
        return;
    }
    // Plain cells straighten their edges, which their neighbours share: look at those again.
    const int cellsAcross = n - 1;
    std::vector<char> &plain = scratch.plain;
    plain.assign(static_cast<size_t>(n - 1) * (m - 1), 0);
    std::vector<int> &pending = scratch.pending;
    pending.clear();
    for (int cj = 0; cj < m - 1; ++cj) {
        for (int ci = 0; ci < n - 1; ++ci) {
            if (across[static_cast<size_t>(ci)] > 1 || up[static_cast<size_t>(cj)] > 1) {
                pending.push_back(cj * cellsAcross + ci);
            }
        }
    }
    while (!pending.empty()) {
        const int cell = pending.back();
        pending.pop_back();
        const int ci = cell % cellsAcross;
        const int cj = cell / cellsAcross;
        const int I0 = columnOf[static_cast<size_t>(ci)], I1 = columnOf[static_cast<size_t>(ci) + 1];
        const int J0 = rowOf[static_cast<size_t>(cj)], J1 = rowOf[static_cast<size_t>(cj) + 1];
        if (plain[static_cast<size_t>(cell)] || cellStaysUnfolded(out, I0, I1, J0, J1)) {
            continue;
        }
        plain[static_cast<size_t>(cell)] = 1;
        ++out.plainCells;
        layOutPlainly(out, I0, I1, J0, J1);
        if (ci > 0) pending.push_back(cell - 1);
        if (ci < n - 2) pending.push_back(cell + 1);
        if (cj > 0) pending.push_back(cell - cellsAcross);
        if (cj < m - 2) pending.push_back(cell + cellsAcross);
    }
}

bool MeshRefinement::cellStaysUnfolded(const Result &out, int I0, int I1, int J0, int J1)
{
    const int columns = out.columns;
    for (int J = J0; J < J1; ++J) {
        for (int I = I0; I < I1; ++I) {
            const size_t k = static_cast<size_t>(J) * columns + static_cast<size_t>(I);
            // The strip's two triangles: (I, J), (I, J + 1), (I + 1, J) and
            // (I, J + 1), (I + 1, J + 1), (I + 1, J).
            const Vertex &p00 = out.vertices[k];
            const Vertex &p10 = out.vertices[k + 1];
            const Vertex &p01 = out.vertices[k + columns];
            const Vertex &p11 = out.vertices[k + columns + 1];
            if (!staysClockwise(p00, p01, p10) || !staysClockwise(p01, p11, p10)) {
                return false;
            }
        }
    }
    return true;
}

void MeshRefinement::layOutPlainly(Result &out, int I0, int I1, int J0, int J1)
{
    const size_t columns = static_cast<size_t>(out.columns);
    auto at = [&](int I, int J) -> Vertex & { return out.vertices[static_cast<size_t>(J) * columns + I]; };
    const Vertex p00 = at(I0, J0);
    const Vertex p10 = at(I1, J0);
    const Vertex p01 = at(I0, J1);
    const Vertex p11 = at(I1, J1);
    // On the plain cell's own triangles, split along the diagonal from (i, j + 1) to (i + 1, j)
    // as the strip splits it.
    auto affine = [](float o, float e1, float e2, float a, float b) { return o + a * (e1 - o) + b * (e2 - o); };
    for (int J = J0; J <= J1; ++J) {
        for (int I = I0; I <= I1; ++I) {
            Vertex &v = at(I, J);
            const float fa = static_cast<float>(I - I0) / static_cast<float>(I1 - I0);
            const float fb = static_cast<float>(J - J0) / static_cast<float>(J1 - J0);
            if (fa + fb <= 1.0f) {
                v.x = affine(p00.x, p10.x, p01.x, fa, fb);
                v.y = affine(p00.y, p10.y, p01.y, fa, fb);
                v.origX = affine(p00.origX, p10.origX, p01.origX, fa, fb);
                v.origY = affine(p00.origY, p10.origY, p01.origY, fa, fb);
            } else {
                v.x = affine(p11.x, p01.x, p10.x, 1.0f - fa, 1.0f - fb);
                v.y = affine(p11.y, p01.y, p10.y, 1.0f - fa, 1.0f - fb);
                v.origX = affine(p11.origX, p01.origX, p10.origX, 1.0f - fa, 1.0f - fb);
                v.origY = affine(p11.origY, p01.origY, p10.origY, 1.0f - fa, 1.0f - fb);
            }
        }
    }
    // The corners are the grid's own vertices, kept exactly.
    at(I0, J0) = p00;
    at(I1, J0) = p10;
    at(I0, J1) = p01;
    at(I1, J1) = p11;
}
