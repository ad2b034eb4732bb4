// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The application's string table: one JSON object (key -> text) per language, in
// <directory>/<language>.json. A text comes from the table of the user's language, else from
// the English table; a key that neither table has reads as the key itself, so a missing text
// shows up on screen instead of vanishing.
class LocalizedStrings {
public:
    static const QString kDirectory;        // ":/strings", compiled into the program
    static const QString kFallbackLanguage; // "en"

    // Reads the tables for language ("de", "de_AT", "de-AT.UTF-8", ...): English first, then
    // the language's own table ("de"), then its regional one ("de_AT") over it.
    LocalizedStrings(const QString &directory, const QString &language);

    QString lookup(const QString &key) const;
    bool contains(const QString &key) const { return mTexts.contains(key); }
    QStringList keys() const;
    // The most specific table that was found, e.g. "de" for "de_AT"; kFallbackLanguage when
    // only English was found; empty when not even English was.
    QString language() const { return mLanguage; }

    // The user's language: the environment variable GOOPIX_LANGUAGE when set, otherwise the
    // system locale.
    static QString currentLanguage();

    // The text of key in the program's table for the current language. Safe from any thread.
    static QString text(const QString &key);
    // The language's own version of a resource file, when there is one: for "de_AT",
    // "dir/HelpScreen.html" becomes "dir/HelpScreen_de_AT.html", else "dir/HelpScreen_de.html",
    // else stays as it is. English is the unmarked file.
    static QString localizedPath(const QString &path, const QString &language);
    static QString localizedPath(const QString &path) { return localizedPath(path, currentLanguage()); }

    // Forgets the shared table, so that the next text() reads the language and the files anew.
    static void reload();

    // One table file; false with a reason when it is missing, is not a JSON object, or holds
    // a value that is not a string (the other entries are still read).
    static bool readTable(const QString &path, QHash<QString, QString> *table, QString *error = nullptr);

    // "de-AT.UTF-8" -> {"de", "de_AT"}: the names of the tables to try, general first.
    static QStringList tableNames(const QString &language);

private:
    QHash<QString, QString> mTexts;
    QString mLanguage;
};
