// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/ExportAnimationDialog.h"

#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
// Builds the export form, fills it with defaults and the choices kept from last time, and turns
// its controls into an AnimationExportRequest. The file name and the format list follow each
// other: fileEdited() sets the format from the extension, formatChosen() rewrites the extension,
// and both end in updateControls(), which enables the controls that apply. request() only reads
// the controls and can be called repeatedly. When the dialog is accepted, remember() stores part
// of the request under the keys below, which the next dialog reads.
const QString kFolderKey = QStringLiteral("animation_export_folder");
const QString kFormatKey = QStringLiteral("animation_export_format");
const QString kSizingKey = QStringLiteral("animation_export_sizing");
const QString kWidthKey = QStringLiteral("animation_export_width");

// The folder of the last export while it is there; the Pictures folder, or home, otherwise.
QString startFolder(const QSettings &settings)
{
    const QString remembered = settings.value(kFolderKey).toString();
    // An empty path is ruled out first, because QDir takes it for the current directory, which
    // exists.
    if (!remembered.isEmpty() && QDir(remembered).exists()) {
        return remembered;
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath();
}
} // namespace

ExportAnimationDialog::ExportAnimationDialog(double period, QSize photoSize, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Export Animation"));
    auto *form = new QFormLayout;

    const std::unique_ptr<QSettings> settings = UserDefaults::openState();
    mFile = new QLineEdit(QDir(startFolder(*settings)).filePath(QStringLiteral("wobble.webp")));
    auto *browseButton = new QPushButton(tr("&Browse…"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(mFile, 1);
    fileRow->addWidget(browseButton);
    // A row holding a layout has no buddy of its own: the label names the line edit.
    auto *fileLabel = new QLabel(tr("&File:"));
    fileLabel->setBuddy(mFile);
    form->addRow(fileLabel, fileRow);

    mFormat = new QComboBox;
    for (AnimationFormat format : animation_format::kAll) {
        // The format travels as item data and is read back from there. browse() also relies on the
        // order: the position in this list is the position in kAll and in the file dialog's
        // filters.
        mFormat->addItem(animation_format::displayName(format), static_cast<int>(format));
    }
    form->addRow(tr("F&ormat:"), mFormat);

    mScreen = new QRadioButton(tr("As on the &screen"));
    mFull = new QRadioButton(photoSize.isEmpty() ? tr("F&ull resolution (no photo is kept)")
                                                 : tr("F&ull resolution of the photo (%1 × %2)")
                                                       .arg(photoSize.width())
                                                       .arg(photoSize.height()));
    // Stays disabled without a photo; a remembered "full" is then passed over further down and the
    // screen size stays chosen.
    mFull->setEnabled(!photoSize.isEmpty());
    mWidthChoice = new QRadioButton(tr("&Width:"));
    mWidth = new QSpinBox;
    mWidth->setRange(16, 8192);
    mWidth->setValue(640);
    mWidth->setSuffix(tr(" pixels"));
    mScreen->setChecked(true);
    auto *sizeBox = new QVBoxLayout;
    sizeBox->addWidget(mScreen);
    sizeBox->addWidget(mFull);
    auto *widthRow = new QHBoxLayout;
    widthRow->addWidget(mWidthChoice);
    widthRow->addWidget(mWidth, 1);
    sizeBox->addLayout(widthRow);
    form->addRow(tr("Size:"), sizeBox);

    mSeconds = new QDoubleSpinBox;
    mSeconds->setRange(0.2, 60.0);
    mSeconds->setDecimals(2);
    mSeconds->setSingleStep(0.1);
    // The box holds the period to its range and to two decimals: 75 seconds would start as 60.
    mSeconds->setValue(period);
    mSeconds->setSuffix(tr(" s"));
    mSeconds->setToolTip(tr("One wobble, from the melted picture to its rest shape and back"));
    form->addRow(tr("Le&ngth:"), mSeconds);

    mRate = new QComboBox;
    mRate->addItem(tr("25 frames a second"), 25);
    mRate->addItem(tr("30 frames a second"), 30);
    form->addRow(tr("&Rate:"), mRate);

    mQuality = new QSpinBox;
    mQuality->setRange(0, 100);
    mQuality->setValue(80);
    form->addRow(tr("&Quality:"), mQuality);
    mLossless = new QCheckBox(tr("&Lossless (larger)"));
    form->addRow(QString(), mLossless);

    mButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    mButtons->button(QDialogButtonBox::Ok)->setText(tr("&Export"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(mButtons);

    // The last choices, as far as they still make sense (once the buttons share a parent, so
    // that checking one unchecks the others); the format by its extension, which stays.
    const auto remembered = animation_format::fromFileName(QStringLiteral("x.") + settings->value(kFormatKey).toString());
    const int format = remembered ? mFormat->findData(static_cast<int>(*remembered)) : -1;
    if (format >= 0) {
        mFormat->setCurrentIndex(format);
        // Setting the list from code does not emit activated(), so the file name has to be changed
        // here as well.
        mFile->setText(withExtension(mFile->text(), static_cast<AnimationFormat>(mFormat->currentData().toInt())));
    }
    // The spin box limits what was stored: text that is no number reads as 0 and becomes 16.
    mWidth->setValue(settings->value(kWidthKey, 640).toInt());
    const QString sizing = settings->value(kSizingKey).toString();
    if (sizing == QLatin1String("width")) {
        mWidthChoice->setChecked(true);
    } else if (sizing == QLatin1String("full") && mFull->isEnabled()) {
        mFull->setChecked(true);
    }

    connect(browseButton, &QPushButton::clicked, this, &ExportAnimationDialog::browse);
    // textEdited() and activated() are emitted for the user's actions only, not for setText() or
    // setCurrentIndex(). That keeps fileEdited() and formatChosen(), which change each other's
    // control, from setting each other off.
    connect(mFile, &QLineEdit::textEdited, this, &ExportAnimationDialog::fileEdited);
    connect(mFormat, &QComboBox::activated, this, &ExportAnimationDialog::formatChosen);
    connect(mLossless, &QCheckBox::toggled, this, &ExportAnimationDialog::updateControls);
    connect(mWidthChoice, &QRadioButton::toggled, this, &ExportAnimationDialog::updateControls);
    connect(mButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(this, &QDialog::accepted, this, &ExportAnimationDialog::remember);
    connect(mButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Nothing was connected while the stored choices were applied, so the enabled states are
    // worked out once here.
    updateControls();
}

// A name that already fits comes back untouched. A known extension is replaced, while any other
// ending is taken as part of the name: "trip.v2" keeps its ".v2" and gets the extension after it.
QString ExportAnimationDialog::withExtension(const QString &file, AnimationFormat format)
{
    if (animation_format::fromFileName(file) == format) {
        return file;
    }
    const QFileInfo info(file);
    // completeBaseName() drops only the last suffix, so "a.b.webp" leaves "a.b".
    const QString stem = animation_format::fromFileName(file) ? info.completeBaseName() : info.fileName();
    const QString name = stem + QLatin1Char('.') + animation_format::extension(format);
    // QFileInfo reports "." as the folder of a bare name. Such a name stays bare instead of
    // gaining a folder the user did not type; in other cases the folder is put back in front.
    return info.path() == QLatin1String(".") && !file.startsWith(QLatin1String("./")) ? name : QDir(info.path()).filePath(name);
}

void ExportAnimationDialog::browse()
{
    const auto format = static_cast<AnimationFormat>(mFormat->currentData().toInt());
    const QStringList filters = animation_format::fileDialogFilters();
    // Goes in as the filter to start with and comes back as the one the user picked.
    QString selected = filters.value(mFormat->currentIndex());
    const QString file = QFileDialog::getSaveFileName(this, tr("Export Animation"), mFile->text(),
                                                      filters.join(QStringLiteral(";;")), &selected);
    if (file.isEmpty()) {
        return;
    }
    const int chosen = static_cast<int>(filters.indexOf(selected));
    // The extension typed decides first, then the filter picked, then the format the form had.
    // indexOf() gives -1 when the filter returned is not in the list, and kAll must not be indexed
    // with that.
    const AnimationFormat wanted =
        animation_format::fromFileName(file).value_or(chosen >= 0 ? animation_format::kAll[chosen] : format);
    mFile->setText(withExtension(file, wanted));
    // setText() does not emit textEdited(), so the format list is brought in line by hand.
    fileEdited();
}

void ExportAnimationDialog::fileEdited()
{
    // While an extension is only half typed no format is found and the list keeps its choice;
    // request() completes the name in the end.
    if (const auto format = animation_format::fromFileName(mFile->text())) {
        mFormat->setCurrentIndex(mFormat->findData(static_cast<int>(*format)));
    }
    updateControls();
}

void ExportAnimationDialog::formatChosen()
{
    mFile->setText(withExtension(mFile->text(), static_cast<AnimationFormat>(mFormat->currentData().toInt())));
    updateControls();
}

// Disabling a control keeps its value: a ticked lossless box stays ticked while another format is
// chosen and counts again on the return to WebP.
void ExportAnimationDialog::updateControls()
{
    const auto format = static_cast<AnimationFormat>(mFormat->currentData().toInt());
    mLossless->setEnabled(format == AnimationFormat::WebP);
    mQuality->setEnabled(format == AnimationFormat::Mp4 || (format == AnimationFormat::WebP && !mLossless->isChecked()));
    mWidth->setEnabled(mWidthChoice->isChecked());
    mButtons->button(QDialogButtonBox::Ok)->setEnabled(!mFile->text().trimmed().isEmpty());
}

AnimationExportRequest ExportAnimationDialog::request() const
{
    AnimationExportRequest request;
    const auto format = static_cast<AnimationFormat>(mFormat->currentData().toInt());
    // The name may still lack an extension, since typing one is not required, so it is completed
    // here to agree with the format sent along.
    request.destination = withExtension(mFile->text().trimmed(), format);
    request.settings.format = format;
    request.settings.framesPerSecond = mRate->currentData().toInt();
    request.settings.quality = mQuality->value();
    // The tick may be left over from WebP, so the format is checked as well.
    request.settings.lossless = format == AnimationFormat::WebP && mLossless->isChecked();
    request.sizing = mFull->isChecked()          ? AnimationExportRequest::Sizing::FullResolution
                     : mWidthChoice->isChecked() ? AnimationExportRequest::Sizing::Width
                                                 : AnimationExportRequest::Sizing::Screen;
    request.width = mWidth->value();
    request.seconds = mSeconds->value();
    return request;
}

// Length, rate, quality and lossless are not kept; the next dialog starts them from its defaults
// and the current period.
void ExportAnimationDialog::remember() const
{
    const AnimationExportRequest chosen = request();
    const std::unique_ptr<QSettings> settings = UserDefaults::openState();
    // Stored as an absolute path, so that a relative name still leads to the same folder when the
    // program is next started from elsewhere.
    settings->setValue(kFolderKey, QFileInfo(chosen.destination).absolutePath());
    settings->setValue(kFormatKey, animation_format::extension(chosen.settings.format));
    // The constructor looks for "full" and "width"; "screen" matches neither and leaves its
    // default choice in place.
    settings->setValue(kSizingKey, chosen.sizing == AnimationExportRequest::Sizing::FullResolution ? QStringLiteral("full")
                                   : chosen.sizing == AnimationExportRequest::Sizing::Width       ? QStringLiteral("width")
                                                                                                   : QStringLiteral("screen"));
    settings->setValue(kWidthKey, chosen.width);
}
