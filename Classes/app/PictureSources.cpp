// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a picker brings every running mode to rest (the document does so again when the
// picture arrives); a cancel keeps the engine there is.
#include "Classes/app/PictureSources.h"

#include "Classes/document/MeltDocument.h"
#include "Classes/engine/MeltFile.h"
#include "platform/graphics/ImageLoader.h"
#include "platform/ui/ImagePickerController.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRect>

PictureSources::PictureSources(MeltDocument &document, QWidget *screen, ImagePickerControllerDelegate *pickerDelegate,
                               QObject *parent)
    : QObject(parent), mDocument(document), mScreen(screen), mPickerDelegate(pickerDelegate)
{
}

PictureSources::~PictureSources() = default;

KeptPhoto::Source PictureSources::keptSourceFor(const Image &picked, const QVariantMap &editingInfo)
{
    KeptPhoto::Source source;
    if (!editingInfo.contains(QStringLiteral("cropRect"))) {
        // Straight from its source: the file, or the pixels themselves (a camera shot).
        source.file = picked.sourceFile();
        if (source.file.isEmpty()) {
            source.pixels = picked.pixels();
        }
        return source;
    }
    const QImage original = editingInfo.value(QStringLiteral("originalImage")).value<QImage>();
    source.file = editingInfo.value(QStringLiteral("sourceFile")).toString();
    if (source.file.isEmpty()) {
        source.pixels = original;
    }
    source.crop = editingInfo.value(QStringLiteral("cropRect")).toRect();
    source.cropBase = original.size();
    return source;
}

void PictureSources::openPicker(int sourceType)
{
    const auto type = static_cast<ImagePickerController::SourceType>(sourceType);
    if (!ImagePickerController::isSourceTypeAvailable(type)) {
        return;
    }
    emit pickerOpening();
    mPicker = std::make_unique<ImagePickerController>();
    mPicker->setDelegate(mPickerDelegate);
    mPicker->setObserver(mObserver ? mObserver() : nullptr);
    mPicker->setSourceType(type);
    mPicker->setAllowsImageEditing(mAllowEdit);
    mPicker->presentOver(mScreen);
}

void PictureSources::closePicker()
{
    if (mPicker) {
        mPicker->dismiss();
    }
    mPicker.reset();
    emit pickerClosed();
}

void PictureSources::pickerFinished(const Image &image, const QVariantMap &editingInfo)
{
    // A missing picture changes nothing: the old engine stays.
    if (!image.isNull()) {
        openImage(image, keptSourceFor(image, editingInfo));
    }
    closePicker();
}

void PictureSources::pickerCancelled() { closePicker(); }

bool PictureSources::isMeltFile(const QString &path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String(MeltFile::kSuffix), Qt::CaseInsensitive) == 0) {
        return true;
    }
    // A melt renamed is still a melt: no picture format starts like a property list. Only a
    // regular file is looked into; opening a pipe would wait for a writer.
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) && file.read(6) == "bplist";
}

bool PictureSources::openPicture(const QString &path, QString *error)
{
    QString why;
    const std::optional<Image> picture = ImageLoader::load(path, &why);
    if (!picture) {
        if (error) {
            *error = why;
        }
        return false;
    }
    openImage(*picture, keptSourceFor(*picture, {}));
    return true;
}

void PictureSources::openImage(const Image &image, KeptPhoto::Source kept) { mDocument.newPicture(image, std::move(kept)); }
