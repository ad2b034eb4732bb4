// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>

// The engine of ResourceImages::icon: the image for a device pixel ratio is read or drawn the
// first time the icon is shown at that ratio, not before. Most icons are only ever shown at the
// screen's own ratio, so the others (the SVG drawn at 3x above all) cost nothing.
class ResourceIconEngine : public QIconEngine {
public:
    ResourceIconEngine(const QString &name, const QString &directory, bool hasSvg);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override { return QStringLiteral("ResourceIconEngine"); }

    // The ratios whose images have been made so far (for tests).
    QList<int> madeRatios() const { return mMade; }

private:
    // Makes the image for the smallest ratio that covers scale, and the 1x one.
    void ensure(qreal scale);
    void add(int ratio);

    QString mName;
    QString mDirectory;
    int mLargestRatio;
    QIcon mIcon;
    QList<int> mMade;
};
