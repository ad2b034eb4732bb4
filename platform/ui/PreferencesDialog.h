// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QSettings;
class QSlider;

// The preferences: the shake sensitivity, the move-and-scale step for new pictures and whether
// a launch shows the start picture instead of the last melt. They are read from and written to
// the user defaults ("shake_sensitivity", "move_scale", "tut_image"); OK writes all three,
// Cancel writes nothing. The window applies the sensitivity and the move-and-scale step at
// once; the start picture choice only decides what the next launch shows.
class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    // The range the dialog offers, in g; the program itself treats 0.05 or less as unset.
    static constexpr double kMinimumSensitivity = 0.1;
    static constexpr double kMaximumSensitivity = 2.0;
    static constexpr double kSensitivityStep = 0.05;
    // What Goopix uses when the key is missing or too small.
    static constexpr double kDefaultSensitivity = 0.4;

    explicit PreferencesDialog(QWidget *parent = nullptr);

    // Fills the controls from the user defaults / writes the controls to them.
    void load();
    void save() const;

    double shakeSensitivity() const;
    void setShakeSensitivity(double g);
    bool moveAndScale() const;
    void setMoveAndScale(bool on);
    bool startImage() const;
    void setStartImage(bool on);
    // Points of the frame per grid cell for new pictures: 8 (the design's), 4 or 2.
    int gridDetail() const;
    void setGridDetail(int points);
    static constexpr const char *kGridDetailKey = "grid_detail";
    // The stored detail, 8 when it is missing or not one of the three.
    static int storedGridDetail();

    // The sensitivity in words: a small threshold answers gentle shakes ("high").
    static QString sensitivityWord(double g);
    QLabel *sensitivityWordLabel() const { return mWord; }

    QDoubleSpinBox *sensitivitySpinBox() const { return mSpin; }
    QSlider *sensitivitySlider() const { return mSlider; }
    QCheckBox *moveScaleCheckBox() const { return mMoveScale; }
    QCheckBox *startImageCheckBox() const { return mStartImage; }
    QComboBox *detailComboBox() const { return mDetail; }
    QDialogButtonBox *buttonBox() const { return mButtons; }

    void accept() override;

private:
    QDoubleSpinBox *mSpin;
    QSlider *mSlider;
    QLabel *mWord;
    QCheckBox *mMoveScale;
    QCheckBox *mStartImage;
    QComboBox *mDetail;
    QDialogButtonBox *mButtons;
};
