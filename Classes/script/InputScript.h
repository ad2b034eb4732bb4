// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/Touch.h"
#include "platform/input/AccelerationSample.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A script of input events, one command a line, '#' starting a comment. Coordinates are view
// points with the origin at the top left.
//
//   open FILE                     the picture, as if chosen from the photo library
//   begin ID:X,Y [ID:X,Y ...]     one touch-began event with these touches, in this order;
//                                 ID:X,Y*G is a finger the tools answer G times as strongly
//   move ID:X,Y [...]             one touch-moved event with only the listed fingers
//   end ID:X,Y [...]              one touch-ended event
//   accel X Y Z [T]               one accelerometer sample in g at timestamp T seconds
//                                 (default: the previous one + 0.01)
//   tap CONTROL                   photo, roll, library, undo, animation, save, help, wave, turn, return
//   answer INDEX                  dismiss the alert, or choose in the menu, on screen
//   wait SECONDS                  advance the virtual clock, firing the timers that fall due
//   turn left|right               turn the device
//   undo, redo                    the Edit menu's Undo and Redo
//   brush SIZE STRENGTH           the brush, each in per cent of the design's (25 to 400)
//   detail POINTS                 the grid of the next new picture: 8 (the design's), 4 or 2
//                                 points a cell
//   protect paint|free|off        the fingers paint the protect mask, free it again, or melt
//   mirror off|left-right|four-way  repeat each gesture mirrored about the centre line(s)
//   capture FILE.png              capture the picture as the screen shows it, as PNG
//   export FILE                   export the melt at full resolution (PNG, JPEG or WebP by name)
//   export-animation FILE [SECONDS]  the wobble as a looping animation, format by extension
//                                 (.webp, .gif, .mp4), one period or SECONDS long
//   quit                          terminate as the app does, writing the mesh file
class InputScript {
public:
    enum class Kind {
        Open, Begin, Move, End, Accel, Tap, Answer, Wait, Turn, Capture, Export, ExportAnimation, Quit, Undo, Redo,
        Brush, Detail, Protect, Mirror
    };

    struct Command {
        Kind kind = Kind::Quit;
        int line = 0;
        QString text;          // open, tap, turn, capture, export, export-animation: the argument
        TouchSet touches;      // begin, move, end
        AccelerationSample sample;
        bool hasTimestamp = false;
        double seconds = 0.0;  // wait; export-animation (0: one period at the wobble's speed)
        int index = 0;         // answer; detail: the points a cell
        double size = 100.0;   // brush: per cent of the design's reach
        double strength = 100.0; // brush: per cent of the design's strength
    };

    static const QStringList kControls;
    static const QStringList kProtectModes;
    static const QStringList kMirrorModes;

    // The commands, or none with "line N: message" in error.
    static std::optional<InputScript> parse(const QString &text, QString *error);
    static std::optional<InputScript> load(const QString &path, QString *error);

    // The line that a command is written as (the recorder uses it).
    static QString format(const Command &command);

    const std::vector<Command> &commands() const { return mCommands; }

private:
    std::vector<Command> mCommands;
};
