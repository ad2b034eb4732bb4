// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

// Paints an interface image stretched over a widget, under what the widget paints itself. The
// image is drawn for the widget's size and pixel density (the SVG at exactly its device pixels),
// once for each of them, not at every paint: the bars repaint with every frame under them.
// Unlike a style sheet's border-image, it stays sharp at any scale, and reading it does not make
// Qt load every image plugin to guess the file's format.
class ImageBackground : public QObject {
    Q_OBJECT
public:
    // Owned by widget, and installed on it.
    ImageBackground(const QString &imageName, QWidget *widget);

    // The image as the next paint draws it.
    const QPixmap &pixmap();
    // An opaque colour painted under the image, so that nothing beneath the widget shows
    // through its translucent parts; none (invalid) by default.
    void setBase(const QColor &base);
    QColor base() const { return mBase; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *mWidget;
    QString mName;
    QPixmap mPixmap;
    QSize mSize;
    qreal mRatio = 0;
    QColor mBase;
};
