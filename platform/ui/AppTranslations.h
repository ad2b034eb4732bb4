// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Qt's translation system for the interface: the application's own texts (from the .ts files
// in resources/translations, compiled in) and Qt's texts for its standard dialogs, both in the
// user's language. The string tables (LocalizedStrings) carry the rest and follow the same
// language.
class AppTranslations {
public:
    static constexpr const char *kDirectory = ":/i18n";

    // Installs the translators for `language` ("de", "de_AT", ...), replacing any installed
    // before; English needs none. True when the application's own texts were found.
    static bool install(const QString &language);
    static bool install();
    // Back to the texts in the source.
    static void remove();
};
