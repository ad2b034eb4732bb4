// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSizeF>

#include <functional>
#include <memory>

class Goopix;
class QImage;

// Keeps the screen sharp at any size: when the view shows the picture with more device pixels
// than the 1024² texture holds, it makes a larger texture of the same layout from the kept
// full-resolution photo, away from the interface thread, and hands it to the engine. Without a
// kept photo the 1024² texture is drawn as before.
class DisplayTexture : public QObject {
    Q_OBJECT
public:
    // Sides are made in these steps, so a resize does not make a texture for every pixel.
    static constexpr int kStep = 512;
    static constexpr int kMaxSide = 8192;

    // `makeCurrent` makes the view's GL context current for the upload.
    explicit DisplayTexture(std::function<void()> makeCurrent, QObject *parent = nullptr);
    ~DisplayTexture() override;

    // The texture side that shows the engine's picture at `shownPixels` device pixels as sharply
    // as a texture can; 0 when the 1024² texture is enough.
    static int sideFor(const Goopix &engine, QSizeF shownPixels, int maxTextureSize);

    // Asks for the texture that `engine`, shown at `shownPixels`, needs, unless it has one that
    // large already; it is handed over later, on the interface thread.
    void request(const std::shared_ptr<Goopix> &engine, QSizeF shownPixels, int maxTextureSize);
    bool isPending() const { return mPendingSide != 0; }
    // Waits for a pending texture and hands it over (captures and tests).
    void waitForPending();

signals:
    // A texture was handed to the engine: the view redraws.
    void changed();

private:
    void finish(int generation, const QImage &pixels, int side);

    std::function<void()> mMakeCurrent;
    std::weak_ptr<Goopix> mEngine;
    std::weak_ptr<Goopix> mUnavailable;
    int mPendingSide = 0;
    int mGeneration = 0;
};
