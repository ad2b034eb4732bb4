// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/AnimationWriter.h"

#include <deque>
#include <future>
#include <vector>

struct GifFileType;
struct liq_attr;
struct liq_result;

// Animated GIF through giflib, looping forever (the NETSCAPE2.0 extension), with palettes from
// libimagequant and dithering. From a few sample frames it chooses between one palette shared by
// every frame (smaller and steady) and one palette per frame: the shared one is taken unless
// palettes of their own are more than 0.5 dB better on the samples. Frames are remapped a few at
// a time on threads of their own and written in order; with the shared palette a frame holds
// only the rectangle in which it differs from the one before.
class GifAnimationWriter : public AnimationWriter {
public:
    static constexpr double kSharedPaletteMarginDb = 0.5;
    // libimagequant's speed (1 best … 10 fastest): 8 keeps a 640 × 920 frame near 0.1 s.
    static constexpr int kSpeed = 8;
    // Frames remapped at once, at most: each holds libimagequant's working copy (16 bytes a pixel).
    static constexpr int kMostRemapping = 4;

    explicit GifAnimationWriter(const AnimationSettings &settings);
    ~GifAnimationWriter() override;

    int samplesWanted() const override { return 4; }
    void addSample(const QImage &frame) override;
    bool addFrame(const QImage &frame, QString *error) override;

    // After open(): whether one palette serves every frame, and the samples' PSNR with each
    // choice (0 when there were no samples).
    bool sharedPalette() const { return mShared != nullptr; }
    double sharedPalettePsnr() const { return mSharedPsnr; }
    double ownPalettePsnr() const { return mOwnPsnr; }

protected:
    bool start(QString *error) override;
    bool complete(QString *error) override;

private:
    // One frame's palette indices, with the palette they index (RGB triples), or a message.
    struct Remapped {
        std::vector<unsigned char> indices;
        std::vector<unsigned char> palette;
        QString error;
    };

    bool choosePalette(QString *error);
    bool makeRemappers(QString *error);
    Remapped remap(const QImage &rgbx, liq_result *shared) const;
    bool writeNext(QString *error);
    bool writeFrame(Remapped &frame, QString *error);
    QString gifError(int code) const;

    std::vector<QImage> mSamples;
    liq_attr *mAttributes = nullptr;
    liq_result *mShared = nullptr;
    // Copies of the shared palette, one for each frame being remapped (a result is not to be
    // used by two threads at once).
    std::vector<liq_result *> mRemappers;
    std::vector<unsigned char> mGlobalPalette; // RGB triples written in the screen descriptor
    std::vector<unsigned char> mIndices;
    std::deque<std::future<Remapped>> mRemapping;
    int mQueued = 0;
    int mInFlight = 1;
    // The indices on screen after the last frame written, when they are in the global palette.
    std::vector<unsigned char> mShown;
    bool mShownGlobal = false;
    GifFileType *mGif = nullptr;
    int mFrames = 0;
    double mSharedPsnr = 0.0;
    double mOwnPsnr = 0.0;
};
