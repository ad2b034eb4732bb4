// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

class EngineView;
class Goopix;

// What the melt document needs from the screen that shows it. The render view implements it.
class DocumentView {
public:
    virtual ~DocumentView() = default;

    // What the document's engines draw through.
    virtual EngineView *engineView() = 0;
    // Holds the engine, with the projection its grid needs in the frame the view has now: a
    // grid laid over the other orientation's frame is shown turned, as after a turn.
    virtual void showEngine(std::shared_ptr<Goopix> engine) = 0;
    // Engines are made and released with the view's GL context current.
    virtual void makeContextCurrent() = 0;
    // Draws the frame that was asked for now (a new picture's texture is made then).
    virtual void drawNow() = 0;
    // Runs work once, when the next frame is on screen.
    virtual void afterNextFrame(std::function<void()> work) = 0;
};
