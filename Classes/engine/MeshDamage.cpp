// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/MeshDamage.h"

#include <algorithm>
#include <cstring>

namespace {
// Finds which grid cells of a mesh changed between two successive drawings and gathers mesh-space
// rectangles around them. update() works out the grid lines of the new drawing, compares it with
// the remembered one cell by cell when the two are comparable, and finally remembers the new one
// for the next call. The members are both its memory and its reusable buffers, swapped between old
// and new, so the comparison must be finished before the new state is stored. A bounds accumulator
// serves twice: once for the whole change and once for each run of neighbouring changed cells.
struct Bounds {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool empty = true;

    void add(float x, float y)
    {
        if (empty) {
            left = right = x;
            top = bottom = y;
            empty = false;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// Without given places, column or row k lies at k, so a count of 3 gives 0, 1, 2. A negative count
// gives an empty list.
void placesOf(const std::vector<float> *given, int count, std::vector<float> &places)
{
    if (given) {
        places.assign(given->begin(), given->end());
        return;
    }
    places.resize(static_cast<size_t>(std::max(0, count)));
    for (int k = 0; k < count; ++k) {
        places[static_cast<size_t>(k)] = static_cast<float>(k);
    }
}
} // namespace

void MeshDamage::gridLines(const std::vector<float> &places, std::vector<int> &lines)
{
    lines.clear();
    for (size_t k = 0; k < places.size(); ++k) {
        if (places[k] == static_cast<float>(lines.size())) {
            lines.push_back(static_cast<int>(k));
        }
    }
    // At least two lines are needed to enclose a cell, and the last place must itself be a line:
    // 0, 0.5, 1, 1.5 ends between lines and is rejected as a whole.
    if (places.empty() || lines.size() < 2 || places.back() != static_cast<float>(lines.size() - 1)) {
        lines.clear();
    }
}

MeshDamage::Change MeshDamage::update(const Drawn &drawn)
{
    const size_t count = static_cast<size_t>(std::max(0, drawn.columns)) * static_cast<size_t>(std::max(0, drawn.rows));
    // Place lists of the wrong length make the drawing unusable, since the grid lines found in
    // them serve as vertex indices below.
    const bool usable = drawn.vertices && count > 0 && (!drawn.across || drawn.across->size() == size_t(drawn.columns)) &&
                        (!drawn.up || drawn.up->size() == size_t(drawn.rows));
    // The places before, kept while the new ones are found.
    mLastAcross.swap(mAcross);
    mLastUp.swap(mUp);
    const std::vector<float> &lastAcross = mLastAcross;
    const std::vector<float> &lastUp = mLastUp;
    placesOf(usable ? drawn.across : nullptr, usable ? drawn.columns : 0, mAcross);
    placesOf(usable ? drawn.up : nullptr, usable ? drawn.rows : 0, mUp);
    gridLines(mAcross, mNewColumns);
    gridLines(mUp, mNewRows);

    // Starts as Everything, which is what a drawing that cannot be compared returns. The parts are
    // empty then too, so an empty list alone does not mean that nothing changed.
    Change result;
    mParts.clear();
    // The number of grid lines must match, not the number of vertices: a grid and its refinement
    // have the same cells and are still compared cell by cell. The blend value is compared by its
    // bits, as another value can move every vertex that is away from rest.
    const bool comparable = mValid && usable && !mNewColumns.empty() && !mNewRows.empty() &&
                            mNewColumns.size() == mLastColumns.size() && mNewRows.size() == mLastRows.size() &&
                            drawn.textureLayout == mTextureLayout &&
                            std::memcmp(&drawn.animationValue, &mAnimationValue, sizeof(float)) == 0;
    if (comparable) {
        const float t = drawn.animationValue;
        const float rest = 1.0f - t;
        auto now = [&drawn](int I, int J) -> const Vertex & {
            return drawn.vertices[static_cast<size_t>(I) * drawn.columnStep + static_cast<size_t>(J) * drawn.rowStep];
        };
        // The remembered mesh has its own steps, because a drawing with gaps is stored packed.
        auto before = [this](int I, int J) -> const Vertex & {
            return mLast[static_cast<size_t>(I) * mLastColumnStep + static_cast<size_t>(J) * mLastRowStep];
        };
        // A cell's vertices compared a line at a time where the line's vertices lie side by side.
        const bool lastRowsJoined = mLastColumnStep == 1;
        const bool nowRowsJoined = drawn.columnStep == 1;
        const bool lastColumnsJoined = mLastRowStep == 1;
        const bool nowColumnsJoined = drawn.rowStep == 1;
        // Compares all (across + 1) × (up + 1) vertices of a cell, its edges included, so moving
        // one grid vertex changes every cell that touches it. Both cells must have the same number
        // of vertices each way; the caller tests that first. Whole vertices are compared, so a
        // difference in any field counts, not only in position.
        auto cellSame = [&](int a0, int b0, int c0, int d0, int across, int up) {
            if (lastRowsJoined && nowRowsJoined) {
                for (int J = 0; J <= up; ++J) {
                    if (std::memcmp(&before(a0, c0 + J), &now(b0, d0 + J), sizeof(Vertex) * (across + 1)) != 0) {
                        return false;
                    }
                }
                return true;
            }
            if (lastColumnsJoined && nowColumnsJoined) {
                for (int I = 0; I <= across; ++I) {
                    if (std::memcmp(&before(a0 + I, c0), &now(b0 + I, d0), sizeof(Vertex) * (up + 1)) != 0) {
                        return false;
                    }
                }
                return true;
            }
            for (int I = 0; I <= across; ++I) {
                for (int J = 0; J <= up; ++J) {
                    if (std::memcmp(&before(a0 + I, c0 + J), &now(b0 + I, d0 + J), sizeof(Vertex)) != 0) {
                        return false;
                    }
                }
            }
            return true;
        };
        Bounds bounds;
        Bounds run;
        // `vertex` is `before` or `now`. The bounds are of the blended positions, as drawn: with t
        // = 0.25, an origX of 8 and an x of 16 give 0.75 · 8 + 0.25 · 16 = 10.
        auto add = [&](auto vertex, int I0, int I1, int J0, int J1) {
            for (int I = I0; I <= I1; ++I) {
                for (int J = J0; J <= J1; ++J) {
                    const Vertex &v = vertex(I, J);
                    const float x = rest * v.origX + t * v.x;
                    const float y = rest * v.origY + t * v.y;
                    bounds.add(x, y);
                    run.add(x, y);
                }
            }
        };
        // Does nothing when no run is open, so it can be called after every unchanged cell and
        // again at the end of each row.
        auto endRun = [&] {
            if (!run.empty) {
                mParts.push_back(Rect{run.left, run.top, run.right - run.left, run.bottom - run.top});
                run = Bounds();
            }
        };
        // Laid out as before, whole lines of vertices are compared first: a touch leaves most of
        // them as they were, and a cell of unchanged lines is unchanged.
        const bool sameLayout = drawn.columns == mColumns && drawn.rows == mRows &&
                                static_cast<size_t>(drawn.columnStep) == mLastColumnStep &&
                                static_cast<size_t>(drawn.rowStep) == mLastRowStep && mAcross == lastAcross &&
                                mUp == lastUp && (drawn.rowStep == 1 || drawn.columnStep == 1);
        const bool linesAreColumns = drawn.rowStep == 1;
        if (sameLayout) {
            const int lines = linesAreColumns ? drawn.columns : drawn.rows;
            const size_t length = static_cast<size_t>(linesAreColumns ? drawn.rows : drawn.columns) * sizeof(Vertex);
            mLineSame.resize(static_cast<size_t>(lines));
            for (int L = 0; L < lines; ++L) {
                mLineSame[static_cast<size_t>(L)] =
                    linesAreColumns ? std::memcmp(&before(L, 0), &now(L, 0), length) == 0
                                    : std::memcmp(&before(0, L), &now(0, L), length) == 0;
            }
        }
        // False only means that the shortcut does not apply; the cell is then compared by itself.
        // A vertex that moved elsewhere on a line makes the line differ for every cell along it.
        auto linesSame = [&](int a0, int a1, int c0, int c1) {
            if (!sameLayout) {
                return false;
            }
            const int first = linesAreColumns ? a0 : c0;
            const int last = linesAreColumns ? a1 : c1;
            for (int L = first; L <= last; ++L) {
                if (!mLineSame[static_cast<size_t>(L)]) {
                    return false;
                }
            }
            return true;
        };
        // `count` is the number of steps, so count + 1 places are compared. It tells apart cells
        // with equally many sub-points at different places, such as 0, 0.5, 1 and 0, 0.25, 1.
        auto placesSame = [](const std::vector<float> &a, int a0, const std::vector<float> &b, int b0, int count) {
            for (int k = 0; k <= count; ++k) {
                if (a[static_cast<size_t>(a0 + k)] != b[static_cast<size_t>(b0 + k)]) {
                    return false;
                }
            }
            return true;
        };
        // Row of cells by row of cells, so that runs of changed cells along a row are one part.
        for (size_t j = 0; j + 1 < mNewRows.size(); ++j) {
            const int c0 = mLastRows[j], c1 = mLastRows[j + 1];
            const int d0 = mNewRows[j], d1 = mNewRows[j + 1];
            const bool rowSame = c1 - c0 == d1 - d0 && placesSame(lastUp, c0, mUp, d0, c1 - c0);
            for (size_t i = 0; i + 1 < mNewColumns.size(); ++i) {
                const int a0 = mLastColumns[i], a1 = mLastColumns[i + 1];
                const int b0 = mNewColumns[i], b1 = mNewColumns[i + 1];
                // The equal spans must be tested before placesSame() and cellSame(), which walk
                // both cells with one count and would otherwise leave the smaller one.
                const bool same = linesSame(a0, a1, c0, c1) ||
                                  (rowSame && a1 - a0 == b1 - b0 && placesSame(lastAcross, a0, mAcross, b0, a1 - a0) &&
                                   cellSame(a0, b0, c0, d0, a1 - a0, c1 - c0));
                if (same) {
                    endRun();
                } else {
                    // Both the old and the new place go in: the pixels the cell has left must be
                    // redrawn as well as those it now covers.
                    add(before, a0, a1, c0, c1);
                    add(now, b0, b1, d0, d1);
                }
            }
            endRun();
        }
        result.extent = bounds.empty ? Change::Extent::Nothing : Change::Extent::Part;
        result.bounds = Rect{bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
    }

    // When this is false the stored vertices stay out of date, but they are not read: the next
    // drawing then counts as Everything.
    mValid = usable && !mNewColumns.empty() && !mNewRows.empty();
    mAnimationValue = drawn.animationValue;
    mTextureLayout = drawn.textureLayout;
    // Swapped only now, because the loop above still needs the lines of the drawing before.
    mLastColumns.swap(mNewColumns);
    mLastRows.swap(mNewRows);
    if (mValid) {
        // Kept in the storage of the drawing before, so a frame allocates nothing.
        mColumns = drawn.columns;
        mRows = drawn.rows;
        mLast.resize(count);
        // In the drawing's own layout, so that it is one copy and compared line by line.
        const bool dense = (drawn.columnStep == drawn.rows && drawn.rowStep == 1) ||
                           (drawn.columnStep == 1 && drawn.rowStep == drawn.columns);
        if (dense) {
            std::memcpy(mLast.data(), drawn.vertices, count * sizeof(Vertex));
            mLastColumnStep = static_cast<size_t>(drawn.columnStep);
            mLastRowStep = static_cast<size_t>(drawn.rowStep);
        } else {
            // Packed column by column. The steps then differ from the drawing's own, so such a
            // drawing does not get the whole-line shortcut next time.
            for (int I = 0; I < drawn.columns; ++I) {
                for (int J = 0; J < drawn.rows; ++J) {
                    mLast[static_cast<size_t>(I) * mRows + J] =
                        drawn.vertices[static_cast<size_t>(I) * drawn.columnStep + static_cast<size_t>(J) * drawn.rowStep];
                }
            }
            mLastColumnStep = static_cast<size_t>(mRows);
            mLastRowStep = 1;
        }
    }
    return result;
}
