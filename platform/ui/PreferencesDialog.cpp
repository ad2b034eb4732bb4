// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/PreferencesDialog.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AccessKeys.h"
#include "platform/ui/LocalizedStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include <algorithm>

namespace {
// Builds the preferences form and carries its values between the controls and UserDefaults. The
// spin box holds the actual sensitivity; the slider and the word follow it through signals. The
// constructor ends with load(), OK saves through accept(), and Cancel closes without writing.
// These keys are shared by load() and save(), so both always use the same entries.
const QString kShakeSensitivity = QStringLiteral("shake_sensitivity");
const QString kMoveScale = QStringLiteral("move_scale");
const QString kStartImage = QStringLiteral("tut_image");

// The slider moves in whole steps of the spin box.
int sliderPosition(double g)
{
    // Rounded, not truncated: a binary fraction can make the quotient 2.9999999, which must give
    // position 3 and not 2.
    return static_cast<int>(std::lround((g - PreferencesDialog::kMinimumSensitivity) / PreferencesDialog::kSensitivityStep));
}
// A check box whose text wraps, so the dialog fits a narrow window in any language: the box
// and a label beside it, a click on the label ticking the box.
class LabelClickToggles final : public QObject {
public:
    // The box is the filter's parent, so the filter is deleted with it and does not outlive the
    // pointer it holds.
    explicit LabelClickToggles(QCheckBox *box) : QObject(box), mBox(box) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Acts on the release of any mouse button. A disabled box is left alone and the event goes
        // on to the label.
        if (event->type() == QEvent::MouseButtonRelease && mBox->isEnabled()) {
            mBox->toggle();
            return true;
        }
        return false;
    }

private:
    QCheckBox *mBox;
};

QHBoxLayout *wrappedCheckBox(QCheckBox *box, const QString &text, AccessKeys &keys, QWidget *parent)
{
    // The box carries no text of its own, so a screen reader needs the name set here.
    box->setAccessibleName(text);
    // Its access key ticks the box, as a click on the label does.
    auto *label = new QLabel(keys.mark(text), parent);
    label->setBuddy(box);
    label->setWordWrap(true);
    label->installEventFilter(new LabelClickToggles(box));
    auto *row = new QHBoxLayout;
    // Aligned to the top, the box stays beside the first line when the text wraps.
    row->addWidget(box, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    return row;
}

} // namespace

QString PreferencesDialog::sensitivityWord(double g)
{
    // The value is the force needed, so a small number means high sensitivity. Both limits belong
    // to medium: 0.29 is high, 0.3 and 0.8 are medium, 0.81 is low.
    if (g < 0.3) {
        return LocalizedStrings::text(QStringLiteral("Sensitivity high"));
    }
    if (g <= 0.8) {
        return LocalizedStrings::text(QStringLiteral("Sensitivity medium"));
    }
    return LocalizedStrings::text(QStringLiteral("Sensitivity low"));
}

PreferencesDialog::PreferencesDialog(QWidget *parent)
    : QDialog(parent), mSpin(new QDoubleSpinBox(this)), mSlider(new QSlider(Qt::Horizontal, this)),
      mWord(new QLabel(this)),
      mMoveScale(new QCheckBox(this)), mStartImage(new QCheckBox(this)), mDetail(new QComboBox(this)),
      mButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("preferencesDialog"));
    setWindowTitle(LocalizedStrings::text(QStringLiteral("Preferences")));

    mSpin->setRange(kMinimumSensitivity, kMaximumSensitivity);
    mSpin->setSingleStep(kSensitivityStep);
    mSpin->setDecimals(2);
    mSpin->setSuffix(QStringLiteral(" g"));
    mSpin->setAccessibleName(LocalizedStrings::text(QStringLiteral("Shake sensitivity")));
    mSlider->setRange(0, sliderPosition(kMaximumSensitivity));
    mSlider->setAccessibleName(mSpin->accessibleName());
    connect(mSlider, &QSlider::valueChanged, this, [this](int position) {
        const double g = kMinimumSensitivity + position * kSensitivityStep;
        // A typed value between two steps moves the slider to the nearest position, which signals
        // back here. The positions then agree and the typed value stays; without this test it
        // would be snapped to the step.
        if (sliderPosition(mSpin->value()) != position) {
            mSpin->setValue(g);
        }
    });
    connect(mSpin, &QDoubleSpinBox::valueChanged, this, [this](double g) {
        // Setting the slider to the position it already has emits nothing, which ends the exchange
        // between the two controls.
        mSlider->setValue(sliderPosition(g));
        mWord->setText(sensitivityWord(g));
    });
    mWord->setObjectName(QStringLiteral("sensitivityWord"));
    // As wide as the longest word, so the row does not jump while the slider moves.
    int widest = 0;
    // 0.5 is there for the medium word, as it lies between 0.3 and 0.8. If the limits in
    // sensitivityWord change, these samples need checking too.
    for (const double g : {kMinimumSensitivity, 0.5, kMaximumSensitivity}) {
        widest = std::max(widest, mWord->fontMetrics().horizontalAdvance(sensitivityWord(g)));
    }
    mWord->setMinimumWidth(widest);
    mWord->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Set directly because valueChanged fires only on a change: if load() sets the value the spin
    // box already has, the word would stay empty.
    mWord->setText(sensitivityWord(mSpin->value()));

    auto *sensitivityRow = new QHBoxLayout;
    sensitivityRow->addWidget(mSlider, 1);
    sensitivityRow->addWidget(mWord);
    sensitivityRow->addWidget(mSpin);
    auto *hint = new QLabel(LocalizedStrings::text(QStringLiteral("A smaller value needs gentler shakes to offer the undo.")), this);
    hint->setWordWrap(true);

    AccessKeys keys;
    auto *form = new QFormLayout;
    auto *sensitivityLabel = new QLabel(keys.mark(LocalizedStrings::text(QStringLiteral("Shake sensitivity"))), this);
    sensitivityLabel->setBuddy(mSlider);
    form->addRow(sensitivityLabel, sensitivityRow);
    form->addRow(QString(), hint);
    // The number is stored as the item's data, so gridDetail() does not depend on the translated
    // text. 8 comes first because setGridDetail falls back to index 0.
    for (const int points : {8, 4, 2}) {
        mDetail->addItem(LocalizedStrings::text(QStringLiteral("DetailPoints%1").arg(points)), points);
    }
    mDetail->setAccessibleName(LocalizedStrings::text(QStringLiteral("Detail")));
    auto *detailLabel = new QLabel(keys.mark(LocalizedStrings::text(QStringLiteral("Detail"))), this);
    detailLabel->setBuddy(mDetail);
    form->addRow(detailLabel, mDetail);

    auto *later = new QLabel(LocalizedStrings::text(QStringLiteral("PreferencesApply")), this);
    later->setWordWrap(true);

    connect(mButtons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(mButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(wrappedCheckBox(mMoveScale, LocalizedStrings::text(QStringLiteral("Move and scale new pictures before melting")), keys, this));
    layout->addLayout(wrappedCheckBox(mStartImage, LocalizedStrings::text(QStringLiteral("Show the start picture at launch instead of the last melt")), keys, this));
    layout->addWidget(later);
    layout->addStretch(1);
    layout->addWidget(mButtons);

    // Comes last because it needs the detail items to be filled in and the signals connected, so
    // that the slider and the word follow the loaded value.
    load();
}

void PreferencesDialog::load()
{
    const auto defaults = UserDefaults::open();
    // The dialog shows the sensitivity Goopix actually uses: a missing or too small value is 0.4.
    const double stored = defaults->value(kShakeSensitivity, 0.0).toFloat();
    // A missing entry reads as 0 and so fails the test, as does text that is not a number. A
    // larger value is still held to the spin box's range.
    setShakeSensitivity(stored > 0.05 ? stored : kDefaultSensitivity);
    setMoveAndScale(defaults->value(kMoveScale, false).toBool());
    setStartImage(defaults->value(kStartImage, false).toBool());
    setGridDetail(storedGridDetail());
}

int PreferencesDialog::storedGridDetail()
{
    const int points = UserDefaults::open()->value(QLatin1String(kGridDetailKey), 8).toInt();
    // Only 8, 4 and 2 are accepted; a stored 3, or text that reads as 0, gives 8.
    return points == 4 || points == 2 ? points : 8;
}

int PreferencesDialog::gridDetail() const { return mDetail->currentData().toInt(); }

void PreferencesDialog::setGridDetail(int points)
{
    // findData returns -1 for a number not on offer, so 6 selects the first item, 8 points.
    const int index = mDetail->findData(points);
    mDetail->setCurrentIndex(index >= 0 ? index : 0);
}

void PreferencesDialog::save() const
{
    const auto defaults = UserDefaults::open();
    // Whole hundredths, so the file holds "0.45" rather than a float's binary spelling.
    defaults->setValue(kShakeSensitivity, std::round(shakeSensitivity() * 100.0) / 100.0);
    defaults->setValue(kMoveScale, moveAndScale());
    defaults->setValue(kStartImage, startImage());
    defaults->setValue(QLatin1String(kGridDetailKey), gridDetail());
    defaults->sync();
}

// Read from the spin box and not the slider, which would lose a value typed between two steps.
double PreferencesDialog::shakeSensitivity() const { return mSpin->value(); }

void PreferencesDialog::setShakeSensitivity(double g) { mSpin->setValue(g); }

bool PreferencesDialog::moveAndScale() const { return mMoveScale->isChecked(); }

void PreferencesDialog::setMoveAndScale(bool on) { mMoveScale->setChecked(on); }

bool PreferencesDialog::startImage() const { return mStartImage->isChecked(); }

void PreferencesDialog::setStartImage(bool on) { mStartImage->setChecked(on); }

void PreferencesDialog::accept()
{
    // Saved before the base class closes the dialog and emits accepted, so whoever reacts to that
    // signal can already read the new settings.
    save();
    QDialog::accept();
}
