// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's animation state: blend value, wobble speed and its observers, the tilt flow
// and the full restore.
#include "Classes/engine/Goopix.h"

#include "Classes/engine/EngineView.h"
#include "Classes/engine/Float32.h"
#include "Classes/engine/InterfaceOrientation.h"
#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace {

constexpr const char *kAnimationSpeedKey = "animationSpeed";
constexpr double kFlowInterval = 0.05;

// Amplitude of the flow for column (or row) `index` of `count`: uneven across the picture,
// peaking a little past the middle.
float flowAmplitude(float tilt, int index, int count)
{
    const float position = static_cast<float>(index) / static_cast<float>(count);
    const float a = f32(static_cast<double>(tilt) * (std::sin(2.6415 * static_cast<double>(position)) + 0.25));
    return a * 3.0f;
}

// One vertex coordinate of the flow. `value`/`rest` are the coordinate being moved and its
// rest value, `extent` the view's size along it; `displacement` is the vertex's distance from
// rest over the view's diagonal.
float flowCoordinate(float value, float rest, float extent, float amplitude, float displacement)
{
    const float half = extent / 2.0f;
    float f;
    if (value > half) {
        f = (extent - value) / half;
    } else if (value < half) {
        f = value / half;
    } else {
        f = 1.0f;
    }
    if (f < 0.0f) {
        f = 0.0f; // pushed outside the picture: no push
    }
    const float shape = std::sqrt(f);
    // Pushes back towards the rest position are boosted, so a melted part returns.
    float boost = 1.0f;
    if ((value > rest && amplitude < 0.0f) || (value < rest && amplitude > 0.0f)) {
        boost = f32FifthPower(1.0f + displacement);
    }
    value = value + boost * (shape * amplitude);
    if (value < 1.0f) {
        value = 1.0f;
    }
    if (value > extent - 1.0f) {
        value = extent - 1.0f;
    }
    return value;
}

float displacementOf(const Vertex &v, float diagonal)
{
    const float dx = v.origX - v.x;
    const float dy = v.origY - v.y;
    return std::sqrt(dx * dx + dy * dy) / diagonal;
}

} // namespace

void Goopix::setAnimationValue(float value)
{
    if (value > 1.0f || std::isnan(value)) {
        value = 1.0f;
    }
    mAnimationValue = value;
    changed();
}

void Goopix::setAnimationSpeed(float speed)
{
    mAnimationSpeed = speed;
    // A copy, so that an observer may remove itself (or others) while being told.
    const std::vector<ObserverEntry> observers = mObservers;
    for (const ObserverEntry &entry : observers) {
        if (entry.keyPath == kAnimationSpeedKey && entry.observer) {
            entry.observer(kAnimationSpeedKey, mAnimationSpeed);
        }
    }
}

int Goopix::addObserver(const char *keyPath, Observer observer)
{
    const int token = mNextObserverToken++;
    mObservers.push_back(ObserverEntry{token, keyPath ? keyPath : "", std::move(observer)});
    return token;
}

void Goopix::removeObserver(int token)
{
    std::erase_if(mObservers, [token](const ObserverEntry &entry) { return entry.token == token; });
}

void Goopix::setAccelerometerMode(bool mode)
{
    accelerometerModeFlag = mode;
    if (mode) {
        // A second switch-on must not leave an earlier timer running with no way to stop it.
        if (accelerometerTimer) {
            accelerometerTimer->invalidate();
        }
        // The timer holds the engine until it is invalidated.
        std::shared_ptr<Goopix> self = shared_from_this();
        accelerometerTimer = RunLoop::main().scheduleTimer(
            kFlowInterval, true, [self](Timer &timer) { self->accelerometerTimerFired(&timer); });
    } else if (accelerometerTimer) {
        accelerometerTimer->invalidate();
        accelerometerTimer.reset();
    }
}

void Goopix::accelerometerTimerFired(Timer *)
{
    if (!mView || !mVertices) {
        return;
    }
    const float ox = mOrientation.x;
    const float oy = mOrientation.y;
    const InterfaceOrientation interface =
        mOrientationSource ? mOrientationSource->interfaceOrientation() : InterfaceOrientation::Portrait;
    float gx = ox;
    float gy = oy;
    if (interface == InterfaceOrientation::LandscapeLeft) {
        gx = oy;
        gy = -ox;
    } else if (interface == InterfaceOrientation::LandscapeRight) {
        gx = -oy;
        gy = ox;
    }

    const Size frame = mView->frameSize();
    float W = frame.width;
    float H = frame.height;
    if (mView->rotated()) {
        W = frame.height;
        H = frame.width;
    }
    const float diagonal = std::sqrt(W * W + H * H);
    // The protect mask holds the flow back as it does the tools.
    const float *freedom = mFreedom.empty() ? nullptr : mFreedom.data();
    auto flowTo = [freedom](float &coordinate, float to, std::size_t k) {
        if (!freedom || freedom[k] >= 1.0f) {
            coordinate = to;
        } else if (freedom[k] > 0.0f) {
            coordinate = coordinate + freedom[k] * (to - coordinate);
        }
    };

    // Sideways: the first and last column stay put.
    for (int i = 1; i <= n - 2; ++i) {
        const float a = flowAmplitude(gx, i, n);
        for (int j = 0; j < m; ++j) {
            const auto k = static_cast<std::size_t>(i) * m + j;
            Vertex &v = mVertices[k];
            flowTo(v.x, flowCoordinate(v.x, v.origX, W, a, displacementOf(v, diagonal)), k);
        }
    }
    // Up and down: the first and last row stay put.
    for (int j = 1; j <= m - 2; ++j) {
        const float b = flowAmplitude(gy, j, m);
        for (int i = 0; i < n; ++i) {
            const auto k = static_cast<std::size_t>(i) * m + j;
            Vertex &v = mVertices[k];
            flowTo(v.y, flowCoordinate(v.y, v.origY, H, b, displacementOf(v, diagonal)), k);
        }
    }
    changed();
}

void Goopix::setOrientation(const Vertex &orientation)
{
    mOrientation.x = orientation.x;
    mOrientation.y = orientation.y;
}

void Goopix::undoImage()
{
    if (mVertices) {
        const int count = n * m;
        for (int k = 0; k < count; ++k) {
            mVertices[k].x = mVertices[k].origX;
            mVertices[k].y = mVertices[k].origY;
        }
    }
    undoFlag = false;
    changed();
}
