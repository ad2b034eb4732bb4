// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/PreferencesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the dialog against a settings file in a temporary directory and checks both directions,
// from file to widgets and from widgets to file. UserDefaults is pointed at that file before a
// test makes its dialog, while store and stored reach the same path through QSettings objects of
// their own. A test that needs earlier values must store them before it constructs the dialog.
class PreferencesDialogTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::setFile(file()); }
    void TearDown() override { UserDefaults::setFile(QString()); }

    QString file() const { return dir.filePath(QStringLiteral("settings.ini")); }
    void store(const QString &key, const QVariant &value)
    {
        // The local object is destroyed on return, which writes the value to the file before a
        // dialog is made.
        QSettings settings(file(), QSettings::IniFormat);
        settings.setValue(key, value);
    }
    // A key that is absent gives an invalid QVariant, which is how CancelWritesNothing tells
    // unwritten from false.
    QVariant stored(const QString &key) const { return QSettings(file(), QSettings::IniFormat).value(key); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(PreferencesDialogTest, MissingKeysShowWhatGoopixUses)
{
    PreferencesDialog dialog;
    EXPECT_DOUBLE_EQ(dialog.shakeSensitivity(), 0.4);
    EXPECT_FALSE(dialog.moveAndScale());
    EXPECT_FALSE(dialog.startImage());
}

TEST_F(PreferencesDialogTest, StoredValuesAreShown)
{
    struct Case {
        double stored;
        double shown;
    };
    // Goopix takes 0.05 or less as unset (0.4); the dialog's range is 0.1 to 2 g.
    for (const Case c : {Case{1.3, 1.3}, Case{0.06, 0.1}, Case{0.04, 0.4}, Case{0.0, 0.4}, Case{-1.0, 0.4}, Case{5.0, 2.0}}) {
        store(QStringLiteral("shake_sensitivity"), c.stored);
        store(QStringLiteral("move_scale"), true);
        store(QStringLiteral("tut_image"), true);
        PreferencesDialog dialog;
        EXPECT_NEAR(dialog.shakeSensitivity(), c.shown, 1e-9) << c.stored;
        // The slider counts steps of 0.05 from 0.1, so 0.1 is position 0, 0.4 is 6, 1.3 is 24 and
        // 2.0 is 38.
        EXPECT_EQ(dialog.sensitivitySlider()->value(), qRound((c.shown - 0.1) / 0.05)) << c.stored;
        EXPECT_TRUE(dialog.moveScaleCheckBox()->isChecked());
        EXPECT_TRUE(dialog.startImageCheckBox()->isChecked());
    }
}

TEST_F(PreferencesDialogTest, OkWritesAllThreeAndTheFileReadsPlainly)
{
    PreferencesDialog dialog;
    dialog.show();
    dialog.sensitivitySlider()->setValue(13); // 0.1 + 13 × 0.05
    EXPECT_DOUBLE_EQ(dialog.sensitivitySpinBox()->value(), 0.75);
    // The click goes near the left edge, on the box itself, because the widget may be wider than
    // the area that reacts to the mouse.
    QTest::mouseClick(dialog.moveScaleCheckBox(), Qt::LeftButton, {}, QPoint(5, dialog.moveScaleCheckBox()->height() / 2));
    dialog.startImageCheckBox()->setChecked(true);
    QTest::mouseClick(dialog.buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    EXPECT_EQ(stored(QStringLiteral("shake_sensitivity")).toFloat(), 0.75f);
    EXPECT_TRUE(stored(QStringLiteral("move_scale")).toBool());
    EXPECT_TRUE(stored(QStringLiteral("tut_image")).toBool());
    // QSettings can also keep a value in an encoded form that reads back correctly, so the raw
    // text is checked as well.
    QFile ini(file());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("shake_sensitivity=0.75\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("move_scale=true\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("tut_image=true\n")) << text.toStdString();
}

TEST_F(PreferencesDialogTest, TypedSensitivityMovesTheSliderAndIsKeptToHundredths)
{
    PreferencesDialog dialog;
    dialog.sensitivitySpinBox()->setValue(1.23);
    // 1.13 / 0.05 is 22.6, so the slider goes to 23, a position that stands for 1.25 while the
    // spin box keeps 1.23.
    EXPECT_EQ(dialog.sensitivitySlider()->value(), qRound((1.23 - 0.1) / 0.05));
    EXPECT_DOUBLE_EQ(dialog.sensitivitySpinBox()->value(), 1.23); // the slider's step does not round it
    dialog.accept();
    EXPECT_EQ(stored(QStringLiteral("shake_sensitivity")).toFloat(), 1.23f);
}

TEST_F(PreferencesDialogTest, CancelWritesNothing)
{
    // Storing false first means that a leaked write of the dialog's true would show; the other two
    // keys are left absent, so a write would create them.
    store(QStringLiteral("move_scale"), false);
    PreferencesDialog dialog;
    dialog.show();
    dialog.setMoveAndScale(true);
    dialog.setShakeSensitivity(1.5);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(stored(QStringLiteral("move_scale")).toBool());
    EXPECT_FALSE(stored(QStringLiteral("shake_sensitivity")).isValid());
    EXPECT_FALSE(stored(QStringLiteral("tut_image")).isValid());
}
