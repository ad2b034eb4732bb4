// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/engine/KeptPhoto.h"
#include "Classes/engine/Vertex.h"
#include "platform/foundation/Touch.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EngineView;
class InterfaceOrientationSource;
class MeltingTool;
class PropertyList;
class RefinedMesh;
class Timer;

// The melt engine: a grid of vertices over the picture, its texture, the touch layer that drives
// the melting tools, and the animation state. One engine exists per picture.
class Goopix : public std::enable_shared_from_this<Goopix> {
public:
    // A new engine for a picture; the picture becomes the texture at the view's next frame.
    static std::shared_ptr<Goopix> initWithView(EngineView *view, const Image &image);
    // An engine rebuilt from a saved mesh dictionary and the texture file. None when the saved
    // state does not fit (it is then left untouched, and the caller shows the start picture).
    static std::shared_ptr<Goopix> initWithView(EngineView *view, const PropertyList &savedData);
    // The same from a mesh and a texture dictionary held in memory (a melt file); GL must be
    // current. The view is not told: the caller hands the engine to it.
    static std::shared_ptr<Goopix> initWithView(EngineView *view, const PropertyList &mesh, const PropertyList &texture);

    ~Goopix();
    Goopix(const Goopix &) = delete;
    Goopix &operator=(const Goopix &) = delete;

    // --- Mesh grid and drawing ---
    void initVertices();
    int makeStripCol(int j, Vertex *buffer) const;
    int makeTexStripCol(int j, Vertex *buffer) const;
    void draw();
    // The same at `pixelsPerUnit` device pixels a mesh unit: smooth where cells would show
    // larger than a few pixels.
    void draw(float pixelsPerUnit);
    // Makes the refined mesh the next draw(pixelsPerUnit) draws, so that what it will draw is
    // known before it is drawn.
    void prepareDrawing(float pixelsPerUnit);
    // The same triangles with another opaque texture in the picture's texture coordinates (the
    // capture's coverage mask).
    void draw(float pixelsPerUnit, std::uint32_t texture);
    // The refined mesh the last smooth frame drew; none before one was drawn.
    const RefinedMesh *refinedMesh() const { return mRefinedMesh.get(); }
    // The grid's own strips at another blend value (0: the picture as it was), for a comparison.
    void drawAt(float blend);
    void prepareTexture();

    // --- Photo to texture ---
    void setNewImage(const Image &image, bool now);
    void createTextureFromImage(const Image &image);
    // Where the picture came from, kept at full resolution once its texture is made; a picture
    // made without one (the start picture) forgets the kept photo.
    void setKeptSource(KeptPhoto::Source source) { mKeptSource = std::move(source); }
    // A larger texture of the same picture, in the same layout and opaque, drawn in place of
    // the 1024² one when the screen shows more pixels than that holds; the engine owns it.
    // 0 for none.
    void setDisplayTexture(std::uint32_t texture, int side);
    std::uint32_t displayTexture() const { return mDisplayTexture; }
    int displayTextureSide() const { return mDisplayTextureSide; }
    // The kept photo's stored parts while the engine waits in the history, so that bringing
    // the engine back brings its photo back too; `bytes` is what they hold (or will hold, for
    // parts still on their way from disk), for the history's budget.
    void setKeptParts(std::shared_ptr<const KeptPhoto::Parts> parts, qint64 bytes)
    {
        mKeptParts = std::move(parts);
        mKeptPartsBytes = mKeptParts ? bytes : 0;
    }
    const std::shared_ptr<const KeptPhoto::Parts> &keptParts() const { return mKeptParts; }
    qint64 keptPartsBytes() const { return mKeptPartsBytes; }

    // Where a normalised picture of the given size lies in the 1024 × 1024 texture when the grid
    // has the given size, and how many mesh units it covers.
    struct PictureArea {
        float ratio = 1.0f;
        Rect rect;
        int renderWidth = 0;
        int renderHeight = 0;
    };
    static PictureArea pictureAreaFor(Size picture, Size grid);
    // The 1024 × 1024 texture bitmap: opaque black with the upright picture drawn into the area.
    static QImage letterbox(const Image &upright, const PictureArea &area);
    // The same, painted into a 1024 × 1024 bitmap of that format the caller holds.
    static void letterbox(const Image &upright, const PictureArea &area, QImage &bitmap);
    static constexpr int kTextureSide = 1024;
    static constexpr int kTextureBytes = kTextureSide * kTextureSide * 4;

    // --- Melt-state files and the document store ---
    static bool writeDataToFile(const QString &name, const PropertyList &data, QString *error = nullptr);
    static std::optional<PropertyList> readDataFromFile(const QString &name);
    // Starts reading the saved melt's two files in the background, so that a start that
    // restores it finds them read (the reads still check that the files did not change).
    static void prefetchSavedState();
    PropertyList createMeshDirectory() const;
    bool readMeshDictionary(const PropertyList &mesh);
    PropertyList createTextureDirectory(const QByteArray &textureData) const;
    bool readTextureDirectory(const PropertyList &texture);
    // Writes the mesh file. False, with the reason in `error`, when it was not written (the old
    // file then stays); a grid holding a number that is not finite is never written.
    bool saveTerminationData(QString *error = nullptr) const;
    // Whether every number of the grid is finite; a grid that is not is never written.
    bool gridIsFinite(qsizetype *firstBad = nullptr) const;
    // Told, with the reason, when the texture file of a new picture could not be written: the
    // picture is shown, but it will not come back at the next start.
    void setSaveFailureHandler(std::function<void(const QString &reason)> handler)
    {
        mSaveFailureHandler = std::move(handler);
    }
    void saveFailed(const QString &reason) const
    {
        if (mSaveFailureHandler) {
            mSaveFailureHandler(reason);
        }
    }
    // The texture dictionary as the texture file holds it; empty until the texture is made.
    const PropertyList &textureDirectory() const;

    // --- Grid snapshots for the history ---
    std::vector<Vertex> gridSnapshot() const;
    // Puts the grid back to these exact vertices; false (and no change) when the count does not
    // fit the grid. Touches in progress are dropped with the tool's selection.
    bool restoreGrid(const std::vector<Vertex> &vertices);
    bool gridEquals(const std::vector<Vertex> &vertices) const;

    // --- The protect mask ---
    // One freedom a vertex (0 protected .. 1 free), in grid order; empty while every vertex is
    // free. The tools scale their moves by it; the protect brush paints it.
    const std::vector<float> &freedom() const { return mFreedom; }
    // False (and no change) when the count does not fit the grid or a value lies outside 0..1;
    // a mask that frees every vertex is kept as none.
    bool setFreedom(std::vector<float> freedom);

    // --- Touch tracking and tool choice ---
    // The touch layer works in mesh space: a touch's location and previous location are mesh
    // points, as the render view hands them on.
    void meshTouchesBegan(const TouchSet &touches);
    void meshTouchesMoved(const TouchSet &touches);
    void meshTouchesEnded(const TouchSet &touches);
    // The same with touches in view points, converted through the engine's view first.
    void touchesBegan(const TouchSet &touches, const TouchEvent *event);
    void touchesMoved(const TouchSet &touches, const TouchEvent *event);
    void touchesEnded(const TouchSet &touches, const TouchEvent *event);
    void resetTouches();
    void selectVerticesAt(const Vertex &point, int radius);
    // Moves the finger slots on to the touches (in mesh space) that were where the slots are.
    void trackTouches(const TouchSet &touches);
    void initTouchTool();

    // --- Animation state ---
    float animationValue() const { return mAnimationValue; }
    void setAnimationValue(float value);
    float animationSpeed() const { return mAnimationSpeed; }
    void setAnimationSpeed(float speed);
    bool animationMode() const { return mAnimationMode; }
    void setAnimationMode(bool mode) { mAnimationMode = mode; }
    bool accelerometerMode() const { return accelerometerModeFlag; }
    void setAccelerometerMode(bool mode);
    void accelerometerTimerFired(Timer *timer);
    Vertex orientation() const { return mOrientation; }
    void setOrientation(const Vertex &orientation);
    bool undo() const { return undoFlag; }
    void setUndo(bool undo) { undoFlag = undo; }
    void undoImage();

    // Observers of "animationSpeed", told of every set with the key and the new value.
    using Observer = std::function<void(const char *keyPath, float value)>;
    int addObserver(const char *keyPath, Observer observer);
    void removeObserver(int token);

    // --- Plain properties ---
    int imgRenderWidth() const { return mImgRenderWidth; }
    void setImgRenderWidth(int width) { mImgRenderWidth = width; }
    int imgRenderHeight() const { return mImgRenderHeight; }
    void setImgRenderHeight(int height) { mImgRenderHeight = height; }
    EngineView *view() const { return mView; }
    // The picture's rectangle in mesh space at rest: its render area, centred on the grid.
    Rect pictureRect() const;
    // The grid's size in mesh units at rest (the frame it was laid over).
    Size gridSize() const
    {
        const Rect rest = pictureRect();
        return Size{rest.x * 2.0f + rest.width, rest.y * 2.0f + rest.height};
    }
    void setMView(EngineView *view) { mView = view; }
    // Told whenever what the engine shows has changed (the grid, the blend); the view draws then.
    void setChangedHandler(std::function<void()> handler) { mChanged = std::move(handler); }
    // Asked which way the screen is turned, as the tilt flow turns its gravity by that; without
    // one the screen is upright.
    void setInterfaceOrientationSource(const InterfaceOrientationSource *source) { mOrientationSource = source; }
    const InterfaceOrientationSource *interfaceOrientationSource() const { return mOrientationSource; }

    // Read access for the view, the controller and tests.
    int columns() const { return n; }
    int rows() const { return m; }
    Vertex *vertices() { return mVertices.get(); }
    const Vertex *vertices() const { return mVertices.get(); }
    Vertex *const *selectedVertices() const { return mSelectedVertices.get(); }
    int numSelectedVertices() const { return mNumSelectedVertices; }
    std::uint32_t imgTexture() const { return mImgTexture; }
    // Whether every texel of the picture's texture is opaque.
    bool imgTextureOpaque() const { return mImgTextureOpaque; }
    const MeltingTool *meltingTool() const { return mMeltingTool.get(); }
    int numTouches() const { return mNumTouches; }
    const Vertex &touchPoint(int slot) const { return slot == 0 ? touchPoint1 : slot == 1 ? touchPoint2 : touchPoint3; }
    bool hasNewImage() const { return newImage.has_value(); }
    bool hasAccelerometerTimer() const { return accelerometerTimer != nullptr; }

private:
    Goopix();
    static std::shared_ptr<Goopix> finishRestore(const std::shared_ptr<Goopix> &engine, EngineView *view);
    static void recordTouch(Vertex &slot, const Touch &touch);
    // Touches from view points to mesh space through the view (as they are without one).
    TouchSet meshTouches(const TouchSet &touches) const;
    void changed() const
    {
        if (mChanged) {
            mChanged();
        }
    }
    // Points a new tool at the grid with the user's strength, the mask and mirroring.
    void equipTool(MeltingTool &tool);

    // The fields, in declaration order.
    std::unique_ptr<Vertex[]> mVertices;
    std::unique_ptr<Vertex *[]> mSelectedVertices;
    std::int32_t mNumSelectedVertices = 0;
    std::int32_t n = 0;
    std::int32_t m = 0;
    std::uint32_t mImgTexture = 0xFFFFFFFFu;
    bool undoFlag = false;
    bool accelerometerModeFlag = false;
    float mAnimationSpeed = 0.25f;
    std::int32_t mImgRenderWidth = 320;
    std::int32_t mImgRenderHeight = 460;
    std::shared_ptr<MeltingTool> mMeltingTool;
    EngineView *mView = nullptr;
    std::int32_t mNumTouches = 0;
    Vertex touchPoint1{0.0f, 0.0f, 0.0f, 0.0f};
    Vertex touchPoint2{0.0f, 0.0f, 0.0f, 0.0f};
    Vertex touchPoint3{0.0f, 0.0f, 0.0f, 0.0f};
    Vertex mOrientation{0.0f, 0.0f, 0.0f, 0.0f};
    float mAnimationValue = 1.0f;
    std::optional<Image> newImage;
    bool mAnimationMode = false;
    std::shared_ptr<Timer> accelerometerTimer;
    KeptPhoto::Source mKeptSource;
    std::uint32_t mDisplayTexture = 0;
    int mDisplayTextureSide = 0;
    bool mImgTextureOpaque = false;
    std::shared_ptr<const KeptPhoto::Parts> mKeptParts;
    qint64 mKeptPartsBytes = 0;
    std::vector<float> mFreedom;
    float mGestureGain = 1.0f;

    struct ObserverEntry {
        int token;
        std::string keyPath;
        Observer observer;
    };
    std::vector<ObserverEntry> mObservers;
    int mNextObserverToken = 1;
    std::unique_ptr<PropertyList> mTextureDirectory;
    std::function<void(const QString &)> mSaveFailureHandler;
    std::function<void()> mChanged;
    const InterfaceOrientationSource *mOrientationSource = nullptr;
    std::unique_ptr<RefinedMesh> mRefinedMesh;
};
