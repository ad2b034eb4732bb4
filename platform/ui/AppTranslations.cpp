// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/AppTranslations.h"

#include "platform/ui/LocalizedStrings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

// Owns the translators: installing one hands Qt only a pointer, so they have to stay alive here
// until remove().
std::vector<std::unique_ptr<QTranslator>> &installed()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

bool add(const QLocale &locale, const QString &name, const QString &directory)
{
    auto translator = std::make_unique<QTranslator>();
    // The search goes from the full locale to shorter names: for de_AT it tries goopix_de_AT
    // before goopix_de. On failure the translator is freed on return.
    if (!translator->load(locale, name, QStringLiteral("_"), directory)) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    installed().push_back(std::move(translator));
    return true;
}

} // namespace

bool AppTranslations::install(const QString &language)
{
    // Comes before the check for English, so that switching to English also drops the previous
    // language.
    remove();
    const QLocale locale(language);
    // QLocale turns a name it does not recognise into C, so an unknown language counts as success
    // with the source texts.
    if (locale.language() == QLocale::English || locale.language() == QLocale::C) {
        return true;
    }
    // Qt's own first, so that the application's texts win where both have one.
    add(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Only this result is returned; missing Qt texts do not make the installation fail.
    return add(locale, QStringLiteral("goopix"), QString::fromLatin1(kDirectory));
}

bool AppTranslations::install() { return install(LocalizedStrings::currentLanguage()); }

void AppTranslations::remove()
{
    for (const auto &translator : installed()) {
        QCoreApplication::removeTranslator(translator.get());
    }
    installed().clear();
}
