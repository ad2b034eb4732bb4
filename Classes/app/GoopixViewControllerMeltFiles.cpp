// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's melt files: the melt on screen saved to one .goopix file, and opened again
// exactly. A file that does not fit changes nothing.
#include "Classes/app/GoopixViewController.h"

#include "Classes/engine/Goopix.h"
#include "Classes/engine/MeltFile.h"
#include "Classes/view/EAGLView.h"
#include "platform/gl/EAGLContext.h"

bool GoopixViewController::saveMeltFile(const QString &path, QString *error)
{
    if (!mMelter) {
        if (error) {
            *error = tr("There is no melt to save.");
        }
        return false;
    }
    if (mMelter->textureDirectory().count() == 0) {
        glView->drawView(); // a new picture's texture is made at its first frame
    }
    MeltFile melt;
    melt.mesh = mMelter->createMeshDirectory();
    melt.texture = mMelter->textureDirectory();
    if (melt.texture.count() == 0) {
        if (error) {
            *error = tr("The picture is not ready yet.");
        }
        return false;
    }
    // The kept photo goes along when it belongs to this very texture.
    if (auto parts = KeptPhoto::parts()) {
        const PropertyList *digest = parts->recipe.value(QStringLiteral("TextureDigest"));
        const PropertyList *pixels = melt.texture.value(QStringLiteral("TextureData"));
        if (digest && pixels && digest->toData() == KeptPhoto::textureDigest(pixels->toData())) {
            melt.photo = std::move(*parts);
        }
    }
    return melt.save(path, error);
}

bool GoopixViewController::openMeltFile(const QString &path, QString *error)
{
    const std::optional<MeltFile> melt = MeltFile::load(path, error);
    if (!melt) {
        return false;
    }
    if (glView->context()) {
        EAGLContext::setCurrentContext(glView->context().get());
    }
    std::shared_ptr<Goopix> engine = Goopix::initWithView(glView, melt->mesh, melt->texture);
    if (!engine) {
        if (error) {
            *error = tr("The melt in this file is damaged.");
        }
        return false;
    }
    if (melt->photo) {
        engine->setKeptParts(std::make_shared<const KeptPhoto::Parts>(*melt->photo), melt->photo->data.size());
    }
    openMelt(std::move(engine));
    return true;
}
