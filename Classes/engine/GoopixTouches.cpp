// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's touch layer: finger slots, tool choice and the per-move application of the tool.
#include "Classes/engine/Goopix.h"

#include "Classes/engine/EngineView.h"
#include "Classes/engine/tools/MeltingTool.h"
#include "Classes/engine/tools/MeltingToolRegistry.h"
#include "Classes/engine/tools/MeshSelection.h"
#include "Classes/engine/tools/ToolSettings.h"


namespace {

// The user's brush size scales every tool's reach; 1 keeps the design's.
float brushSize() { return ToolSettings::shared().brush.size; }
float brushRadius() { return MeltingTool::kBrushReach * brushSize(); }

bool protectBrush() { return ToolSettings::shared().protect != ToolSettings::Protect::Off; }

// The undo and protect brushes are suppressed while the picture flows with the tilt.
bool inUndoBrushMode(const Goopix &engine) { return (engine.undo() || protectBrush()) && !engine.accelerometerMode(); }

// Moves a slot on to a finger's new location, keeping where it was as the previous position.
void advanceSlot(Vertex &slot, const Vertex &to)
{
    slot.origX = slot.x;
    slot.origY = slot.y;
    slot.x = to.x;
    slot.y = to.y;
}

// Points the tool at a brush of the fixed radius: selection around `around`, centre `center`.
void aimBrush(Goopix &engine, MeltingTool &tool, const Vertex &around, const Vertex &center)
{
    const float radius = brushRadius();
    engine.selectVerticesAt(around, static_cast<int>(radius));
    tool.setCenter(center);
    tool.setDistance(radius);
    tool.setMVertexBufferSize(engine.numSelectedVertices());
}

} // namespace

void Goopix::recordTouch(Vertex &slot, const Touch &touch)
{
    slot.x = touch.x;
    slot.y = touch.y;
    slot.origX = slot.x;
    slot.origY = slot.y;
}

TouchSet Goopix::meshTouches(const TouchSet &touches) const
{
    if (!mView) {
        return touches;
    }
    TouchSet mesh = touches;
    for (Touch &touch : mesh) {
        Vertex at{touch.x, touch.y, 0.0f, 0.0f};
        Vertex before{touch.previousX, touch.previousY, 0.0f, 0.0f};
        mView->convertVertexToGLSpace(at);
        mView->convertVertexToGLSpace(before);
        touch.x = at.x;
        touch.y = at.y;
        touch.previousX = before.x;
        touch.previousY = before.y;
    }
    return mesh;
}

void Goopix::touchesBegan(const TouchSet &touches, const TouchEvent *) { meshTouchesBegan(meshTouches(touches)); }

void Goopix::touchesMoved(const TouchSet &touches, const TouchEvent *) { meshTouchesMoved(meshTouches(touches)); }

void Goopix::touchesEnded(const TouchSet &touches, const TouchEvent *) { meshTouchesEnded(meshTouches(touches)); }

void Goopix::selectVerticesAt(const Vertex &point, int radius)
{
    mNumSelectedVertices = 0;
    if (!mVertices || !mSelectedVertices) {
        return;
    }
    mNumSelectedVertices = MeshSelection::select(mVertices.get(), n, m, point.x, point.y, radius, mSelectedVertices.get());
}

void Goopix::equipTool(MeltingTool &tool)
{
    const ToolSettings &settings = ToolSettings::shared();
    MeltingToolContext context;
    context.strength = settings.brush.strength * mGestureGain;
    context.vertices = mVertices.get();
    context.columns = n;
    context.rows = m;
    context.mirror = settings.mirror;
    if (protectBrush() && mFreedom.empty() && mVertices) {
        mFreedom.assign(static_cast<std::size_t>(n) * m, 1.0f);
    }
    context.freedom = mFreedom.empty() ? nullptr : mFreedom.data();
    if (mVertices && n >= 2 && m >= 2) {
        // The picture's centre lines: halfway to the far corner at rest.
        const Vertex &corner = mVertices[static_cast<std::size_t>(n - 1) * m + (m - 1)];
        context.mirrorX = corner.origX * 0.5f;
        context.mirrorY = corner.origY * 0.5f;
    }
    tool.setContext(context);
}

void Goopix::meshTouchesBegan(const TouchSet &touches)
{
    const int before = mNumTouches;
    const int k = static_cast<int>(touches.size());
    if (k == 0) {
        return;
    }
    bool choose = true;
    mGestureGain = touches[0].gain;
    if (before == 0 && k <= 3) {
        recordTouch(touchPoint1, touches[0]);
        if (k >= 2) {
            recordTouch(touchPoint2, touches[1]);
        }
        if (k == 3) {
            recordTouch(touchPoint3, touches[2]);
        }
    } else if (before == 1) {
        recordTouch(touchPoint2, touches[0]);
        if (k >= 2) {
            recordTouch(touchPoint3, touches[1]);
        }
    } else if (before == 2) {
        recordTouch(touchPoint3, touches[0]);
    } else {
        // Four or more at once, or three already down: counted, the tool stays.
        choose = false;
    }
    mNumTouches = before + k;
    if (choose) {
        initTouchTool();
    }
}

void Goopix::initTouchTool()
{
    mMeltingTool.reset();

    MeltingToolKind::Choice choice;
    choice.fingers = mNumTouches;
    choice.brushes = inUndoBrushMode(*this);
    choice.protect = ToolSettings::shared().protect;
    const MeltingToolKind *kind = MeltingToolRegistry::chosen(choice);
    if (!kind) {
        return;
    }
    const MeltingToolKind::Aim aim = kind->aim(touchPoint1, touchPoint2, touchPoint3);
    const float radius = aim.reach * brushSize();
    selectVerticesAt(aim.center, static_cast<int>(radius));
    mMeltingTool = kind->make(mSelectedVertices.get(), mNumSelectedVertices, this, choice, aim);
    mMeltingTool->setCenter(aim.center);
    mMeltingTool->setDistance(radius);
    equipTool(*mMeltingTool);
}

void Goopix::trackTouches(const TouchSet &touches)
{
    if (mNumTouches == 1) {
        if (!touches.empty()) {
            advanceSlot(touchPoint1, Vertex{touches[0].x, touches[0].y, 0.0f, 0.0f});
        }
        return;
    }
    if (mNumTouches < 2) {
        return;
    }
    // Fingers are told apart by where they were: a slot follows the touch whose previous
    // location is exactly the slot's position.
    for (const Touch &touch : touches) {
        for (Vertex *slot : {&touchPoint1, &touchPoint2, &touchPoint3}) {
            if (slot->x == touch.previousX && slot->y == touch.previousY) {
                advanceSlot(*slot, Vertex{touch.x, touch.y, 0.0f, 0.0f});
            }
        }
    }
}

void Goopix::meshTouchesMoved(const TouchSet &touches)
{
    if (!mMeltingTool) {
        return;
    }
    const Vertex old2 = touchPoint2;
    const Vertex old3 = touchPoint3;
    trackTouches(touches);

    if (mAnimationMode) {
        // Dragging up by 48 units raises the wobble speed by 0.1.
        float speed = (touchPoint1.y - touchPoint1.origY) / 480.0f + mAnimationSpeed;
        if (speed <= 0.1f) {
            speed = 0.1f;
        } else if (speed > 1.0f) {
            speed = 1.0f;
        }
        setAnimationSpeed(speed);
        return;
    }

    // Held for the whole event, so a reset from inside the redraw cannot pull it away.
    const std::shared_ptr<MeltingTool> tool = mMeltingTool;
    tool->touchesMovedTo(touchPoint1, touchPoint2, touchPoint3);
    changed();

    const int count = mNumTouches;
    const bool undoBrush = inUndoBrushMode(*this);
    if (undoBrush && count >= 2) {
        aimBrush(*this, *tool, touchPoint2, old2);
        tool->touchesMovedTo(touchPoint2, touchPoint1, touchPoint3);
        if (count >= 3) {
            aimBrush(*this, *tool, touchPoint3, old3);
            tool->touchesMovedTo(touchPoint3, touchPoint1, touchPoint2);
        }
    }

    // The move tool and the brushes follow the finger; zoom and swirl keep their landing set-up.
    if (count == 1 || (count >= 2 && undoBrush)) {
        aimBrush(*this, *tool, touchPoint1, touchPoint1);
    }
}

void Goopix::meshTouchesEnded(const TouchSet &touches)
{
    for (const Touch &p : touches) {
        --mNumTouches;
        if (touchPoint2.x == p.x && touchPoint2.y == p.y) {
            touchPoint2 = touchPoint3;
        } else if (touchPoint1.x == p.x && touchPoint1.y == p.y) {
            touchPoint1 = touchPoint2;
        }
    }
    if (mNumTouches <= 2) {
        mMeltingTool.reset();
    }
    if (mNumTouches < 0) {
        mNumTouches = 0;
    }
}

void Goopix::resetTouches()
{
    mNumTouches = 0;
    mMeltingTool.reset();
}
