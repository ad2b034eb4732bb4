// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/export/AnimationExportRequest.h"

#include <QDialog>
#include <QSize>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// Asks where and how to export the wobble: the file (its extension and the format list follow
// each other), the size (the screen's, the kept photo's full resolution, or a typed width), the
// length of the loop (one period at the wobble's speed to start with), the frame rate and the
// quality.
class ExportAnimationDialog : public QDialog {
    Q_OBJECT
public:
    // `period` is the wobble's period in seconds; `photoSize` the kept photo's size, or empty.
    ExportAnimationDialog(double period, QSize photoSize, QWidget *parent = nullptr);

    AnimationExportRequest request() const;

    QLineEdit *fileEdit() const { return mFile; }
    QComboBox *formatBox() const { return mFormat; }
    QRadioButton *screenSizeButton() const { return mScreen; }
    QRadioButton *fullResolutionButton() const { return mFull; }
    QRadioButton *widthButton() const { return mWidthChoice; }
    QSpinBox *widthBox() const { return mWidth; }
    QDoubleSpinBox *secondsBox() const { return mSeconds; }
    QComboBox *rateBox() const { return mRate; }
    QSpinBox *qualityBox() const { return mQuality; }
    QCheckBox *losslessBox() const { return mLossless; }
    QDialogButtonBox *buttonBox() const { return mButtons; }

    // The file name with its extension made to fit the format chosen.
    static QString withExtension(const QString &file, AnimationFormat format);
    // Keeps the folder, format and size for the next time, across restarts; OK does this.
    void remember() const;

private:
    void browse();
    void fileEdited();
    void formatChosen();
    void updateControls();

    QLineEdit *mFile;
    QComboBox *mFormat;
    QRadioButton *mScreen;
    QRadioButton *mFull;
    QRadioButton *mWidthChoice;
    QSpinBox *mWidth;
    QDoubleSpinBox *mSeconds;
    QComboBox *mRate;
    QSpinBox *mQuality;
    QCheckBox *mLossless;
    QDialogButtonBox *mButtons;
};
