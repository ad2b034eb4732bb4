// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The interface images, looked up by file name ("undo_a.png", or just "undo_a") in a folder
// that holds NAME.png at its size in points, NAME@2x.png at twice that, and often NAME.svg.
// Pixmaps come back with their device pixel ratio set, so they paint at their size in points
// and stay crisp: the PNG rendered for the ratio when there is one (1 or 2), otherwise the SVG
// drawn at exactly the device pixels needed, otherwise the nearest PNG.
class ResourceImages {
public:
    static const QString kDirectory; // ":/images", compiled into the program

    // "undo_a.png", "undo_a@2x.png", "undo_a.svg", "undo_a" -> "undo_a".
    static QString baseName(const QString &name);

    // The 1x PNG file of name (for pictures such as "start_image.png"); empty when missing.
    static QString path(const QString &name, const QString &directory = kDirectory);
    // Size in points: that of the 1x PNG, else the SVG's own size; invalid when unknown.
    static QSize pointSize(const QString &name, const QString &directory = kDirectory);

    // The image at its own size in points for a device pixel ratio; null when unknown.
    static QPixmap pixmap(const QString &name, qreal devicePixelRatio, const QString &directory = kDirectory);
    // The image stretched to points (bar backgrounds at any width); null when unknown.
    static QPixmap pixmap(const QString &name, const QSize &points, qreal devicePixelRatio,
                          const QString &directory = kDirectory);

    // An icon for toolbar items and buttons with the 1x, 2x and (from the SVG) 3x images, each
    // made when the icon is first shown at its ratio; null when the image is unknown.
    static QIcon icon(const QString &name, const QString &directory = kDirectory);
};
