// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/AnimationWriter.h"

#include <vector>

struct GifFileType;
struct liq_attr;
struct liq_result;

// Animated GIF through giflib, looping forever (the NETSCAPE2.0 extension), with palettes from
// libimagequant and dithering. From a few sample frames it chooses between one palette shared by
// every frame (smaller and steady) and one palette per frame: the shared one is taken unless
// palettes of their own are more than 0.5 dB better on the samples.
class GifAnimationWriter : public AnimationWriter {
public:
    static constexpr double kSharedPaletteMarginDb = 0.5;
    // libimagequant's speed (1 best … 10 fastest): 8 keeps a 640 × 920 frame near 0.1 s.
    static constexpr int kSpeed = 8;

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
    bool choosePalette(QString *error);
    bool writeFrame(liq_result *result, const QImage &frame, bool local, QString *error);
    QString gifError(int code) const;

    std::vector<QImage> mSamples;
    liq_attr *mAttributes = nullptr;
    liq_result *mShared = nullptr;
    std::vector<unsigned char> mGlobalPalette; // RGB triples written in the screen descriptor
    std::vector<unsigned char> mIndices;
    GifFileType *mGif = nullptr;
    int mFrames = 0;
    double mSharedPsnr = 0.0;
    double mOwnPsnr = 0.0;
};
