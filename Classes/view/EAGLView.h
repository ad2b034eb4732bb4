// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/document/DocumentView.h"
#include "Classes/engine/EngineView.h"
#include "Classes/engine/MeshDamage.h"
#include "Classes/engine/MeshProjection.h"
#include "Classes/engine/tools/MeltingToolReach.h"
#include "Classes/view/FramePlacement.h"
#include "Classes/engine/Vertex.h"
#include "platform/gl/EAGLDrawable.h"
#include "platform/gl/GLES.h"
#include "platform/ui/TouchView.h"

#include <QRegion>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DisplayTexture;
class EAGLContext;
class Goopix;
class TapReceiver;

// The view that shows the picture: it owns the application's OpenGL ES context and a colour-only
// framebuffer, draws the engine it holds on request, maps mesh space onto itself directly or,
// after the interface has turned, fitted to the turned view, converts touches into mesh space
// and reports taps to its parent controller. Requests are gathered: however many touches, ticks
// and resizes arrive in one turn of the event loop, one frame is drawn when the loop is idle.
class EAGLView : public TouchView, public EngineView, public DocumentView {
    Q_OBJECT
public:
    // Created by the layout; check context() — without one the view cannot draw.
    explicit EAGLView(QWidget *parent = nullptr);
    ~EAGLView() override;

    // The view, or none when no context could be made current (the view is then deleted).
    static EAGLView *initWithCoder(QWidget *parent);

    void layoutSubviews() override;
    bool createFramebuffer();
    void destroyFramebuffer();

    // EngineView. The frame is the content frame: the points the engine works in.
    Size frameSize() const override;
    bool rotated() const override { return mProjection.rotated(); }
    void setRotated(bool rotated) override { mProjection.setRotated(rotated); }
    Rect renderFrame() const override { return mProjection.renderFrame(); }
    void setRenderFrame(const Rect &frame) override { mProjection.setRenderFrame(frame); }
    const MeshProjection &projection() const { return mProjection; }
    // Asks for a frame; the texture of a new picture is made at once, the frame follows when
    // the event loop is idle (or when something reads the pixels first).
    void drawView();
    void orientationChanged() override;
    void setMelter(std::shared_ptr<Goopix> melter) override;
    void convertVertexToGLSpace(Vertex &point) const override;

    bool needsDisplay() const { return mNeedsDisplay; }
    // Draws the frame that was asked for, if any, now.
    void displayIfNeeded() override;

    void resetOrientation();
    void resetToLandscape();
    // DocumentView.
    EngineView *engineView() override { return this; }
    void showEngine(std::shared_ptr<Goopix> engine) override;
    void makeContextCurrent() override;
    void drawNow() override { displayIfNeeded(); }
    void afterNextFrame(std::function<void()> work) override;

    // The content frame, shown scaled to fill the widget as far as the picture's aspect allows;
    // unset, it follows the widget's own size (and nothing is scaled).
    void setContentFrame(Size frame);
    // Where the content frame lies in the widget now.
    FramePlacement placement() const;
    QPointF contentPoint(QPointF widgetPoint) const override { return placement().toContent(widgetPoint); }
    QPointF widgetPoint(QPointF contentPoint) const override { return placement().toWidget(contentPoint); }
    QSizeF contentSize() const override;

    const std::shared_ptr<Goopix> &melter() const { return mMelter; }
    // The controller, told of taps.
    TapReceiver *parentController() const { return mParentController; }
    void setParentController(TapReceiver *controller) { mParentController = controller; }

    // Device pixels per point of the renderbuffer; 0 (the default) follows the screen.
    void setContentScaleFactor(qreal scale) { mContentScale = scale; }
    qreal contentScaleFactor() const { return mContentScale > 0 ? mContentScale : devicePixelRatioF(); }

    const std::shared_ptr<EAGLContext> &context() const { return mContext; }
    // The sharper texture made for large windows.
    DisplayTexture *displayTexture() const { return mDisplayTexture; }
    void setContext(std::shared_ptr<EAGLContext> context) { mContext = std::move(context); }

    // Before and after, on the screen only: the picture as it was over the whole view, or right
    // of a divider at a share of the content's width. A capture always reads the melt as it is.
    enum class Compare { Off, Original, Divided };
    void setCompare(Compare mode, double divider = 0.5);
    Compare compare() const { return mCompare; }
    double compareDivider() const { return mCompareDivider; }

    // The protect mask as a light tint, on the screen only, while the protect brush is chosen.
    void setProtectTint(bool shown);
    bool protectTint() const { return mProtectTint; }

    // The current frame, cropped to the picture, first row at the top; none for an empty frame.
    std::optional<QImage> getUIImage();
    // Saves getUIImage() to the album; the saved file, if any.
    std::optional<QString> pushedSave();

    int backingPixelWidth() const { return backingWidth; }
    int backingPixelHeight() const { return backingHeight; }
    std::uint32_t framebufferName() const { return viewFramebuffer; }
    const Vertex &lastTouch() const { return lastTouchPoint; }
    int touchesActive() const { return touchesInAction; }
    // Frames shown, and of them those drawn by GL (a frame that changes nothing is not drawn).
    int framesPresented() const { return mFramesPresented; }
    int framesDrawn() const { return mFramesDrawn; }
    // The device pixels in which the last frame drawn differed from the one before (none: any).
    const std::optional<QRegion> &lastFrameChange() const { return mFrameChange; }
    // The part of the framebuffer the last frame was cleared and drawn in (none: all of it).
    const std::optional<QRect> &lastFrameScissor() const { return mFrameScissor; }

signals:
    void framePresented();
    // After the engine has had a touch-began event, and after the last finger has lifted and
    // the engine has had that too.
    void touchesWereBegun();
    void touchesWereAllEnded();

protected:
    void touchesBegan(const TouchSet &touches, const TouchEvent &event) override;
    void touchesMoved(const TouchSet &touches, const TouchEvent &event) override;
    void touchesEnded(const TouchSet &touches, const TouchEvent &event) override;
    bool readFrame(QImage &image, QPoint origin) override;
    bool readFramePart(QImage &image, QPoint origin, QRect part) override;
    // The pen's eraser end is the undo brush for its stroke, whatever the undo button says.
    void penStroke(bool began, bool eraser) override;

private:
    // The held engine's picture area in mesh units; the engine's defaults without one.
    Size pictureSize() const;
    // Touches from view points to mesh space, through the projection as it is now.
    TouchSet meshTouches(const TouchSet &touches) const;
    void setNeedsDisplay();
    void display();
    void prepareTexture();
    // Where the content frame lies in the framebuffer, in GL's viewport terms.
    std::array<GLint, 4> frameViewport() const;
    // The viewport, projection and culling every drawing of the frame uses.
    static void loadFrameProjection(const std::array<GLint, 4> &viewport, const Rect &renderFrame);
    // The rectangle of the frame (first row at the top) in which the picture is drawn, whatever
    // its colours, drawn apart from the frame on screen; none when it is drawn nowhere.
    std::optional<QRect> pictureCoverage();
    // True when the grid, the picture and the projection are those of the frame on screen;
    // `onlyGrid` says whether the grid is all that differs.
    bool frameIsUnchanged(const std::array<GLint, 4> &viewport, const Rect &renderFrame, bool *onlyGrid);
    // The device pixels in which the frame just drawn may differ from the one before (none: any).
    std::optional<QRegion> changedPixels(bool onlyGridChanged, const std::array<GLint, 4> &viewport, const Rect &renderFrame);
    // The picture as it was over the melt, where the comparison asks for it.
    void drawCompare(const std::array<GLint, 4> &viewport);
    void drawProtectTint();

    // What the frame on screen was drawn from.
    struct DrawnFrame {
        bool valid = false;
        std::uint64_t picture = 0;
        std::array<std::uint32_t, 2> textures{};
        std::array<GLint, 4> viewport{};
        GLint width = 0;
        GLint height = 0;
        Rect renderFrame;
        float animationValue = 0.0f;
        std::vector<Vertex> grid;
        // The protect mask under its tint, while the tint is shown (else empty).
        std::vector<float> tintedFreedom;
    };

    Compare mCompare = Compare::Off;
    double mCompareDivider = 0.5;
    bool mProtectTint = false;

    // The fields, in declaration order.
    GLint backingWidth = 0;
    GLint backingHeight = 0;
    std::shared_ptr<EAGLContext> mContext;
    GLuint viewFramebuffer = 0;
    GLuint depthRenderbuffer = 0;
    std::shared_ptr<Goopix> mMelter;
    // The engine an eraser stroke put into undo brush mode, to be put back when it ends.
    std::weak_ptr<Goopix> mErasing;
    MeshProjection mProjection;
    // The mouse's fingers ask the tools how far they reach.
    MeltingToolReach mToolReach;
    TapReceiver *mParentController = nullptr;
    Vertex lastTouchPoint{0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t touchesInAction = 0;

    EAGLDrawable mDrawable;
    int mFramesPresented = 0;
    qreal mContentScale = 0.0;
    std::optional<Size> mContentFrame;
    DisplayTexture *mDisplayTexture = nullptr;
    GLint mMaxTextureSize = 0;
    bool mNeedsDisplay = false;
    QTimer mDisplayTimer;
    int mFramesDrawn = 0;
    std::uint64_t mPictureGeneration = 0;
    DrawnFrame mDrawn;
    MeshDamage mDamage;
    std::optional<QRegion> mFrameChange;
    std::optional<QRect> mFrameScissor;
};
