// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/LocalizedStrings.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QRegularExpression>

#include <memory>
#include <mutex>

// Builds one hash of interface texts out of layered JSON tables and serves it to the whole
// program. text() creates the shared instance on first use, the constructor reads the tables that
// tableNames() lists, and lookup() answers from the merged result. The shared instance is reached
// only under one mutex, and reload() drops it so that the next text() builds it again.
// localizedPath() uses the same list of names to choose between files and does not touch the
// shared table.
const QString LocalizedStrings::kDirectory = QStringLiteral(":/strings");
const QString LocalizedStrings::kFallbackLanguage = QStringLiteral("en");

namespace {

std::mutex &sharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Whoever touches this pointer must hold sharedMutex(). It stays null until the first text() and
// again after reload().
std::unique_ptr<LocalizedStrings> &sharedTable()
{
    static std::unique_ptr<LocalizedStrings> table;
    return table;
}

} // namespace

LocalizedStrings::LocalizedStrings(const QString &directory, const QString &language)
{
    const QString base = directory.endsWith(u'/') ? directory : directory + u'/';
    if (readTable(base + kFallbackLanguage + QStringLiteral(".json"), &mTexts)) {
        mLanguage = kFallbackLanguage;
    }
    // The list runs from general to regional, and inserting a table overwrites equal keys. For
    // "de_AT" the German texts replace the English ones, then the Austrian ones replace both,
    // while keys found only in English survive.
    for (const QString &name : tableNames(language)) {
        if (name == kFallbackLanguage) {
            continue;
        }
        QHash<QString, QString> table;
        const bool complete = readTable(base + name + QStringLiteral(".json"), &table);
        // A table with some unusable values still counts, as long as it gave at least one text.
        if (complete || !table.isEmpty()) {
            mTexts.insert(table);
            mLanguage = name;
        }
    }
}

QString LocalizedStrings::lookup(const QString &key) const
{
    const auto found = mTexts.constFind(key);
    return found == mTexts.constEnd() ? key : found.value();
}

QStringList LocalizedStrings::keys() const
{
    QStringList list = mTexts.keys();
    list.sort();
    return list;
}

QString LocalizedStrings::currentLanguage()
{
    const QString chosen = qEnvironmentVariable("GOOPIX_LANGUAGE").trimmed();
    return chosen.isEmpty() ? QLocale::system().name() : chosen;
}

// The lock covers both the building and the lookup, so reload() cannot destroy the table in
// between. The mutex is not recursive, so nothing the constructor runs may call text().
QString LocalizedStrings::text(const QString &key)
{
    std::lock_guard<std::mutex> lock(sharedMutex());
    std::unique_ptr<LocalizedStrings> &table = sharedTable();
    if (!table) {
        table = std::make_unique<LocalizedStrings>(kDirectory, currentLanguage());
    }
    return table->lookup(key);
}

// The language goes before the last suffix only: "a.tar.gz" is looked for as "a.tar_de.gz".
QString LocalizedStrings::localizedPath(const QString &path, const QString &language)
{
    const QFileInfo file(path);
    const QString stem = file.path() + u'/' + file.completeBaseName();
    const QString suffix = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    QStringList names = tableNames(language);
    // Walks backwards so that the regional file wins over the general one. For "en_GB" the
    // "_en_GB" file is tried first, then "en" ends the search and the unmarked path is returned.
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        if (*name == kFallbackLanguage) {
            break;
        }
        const QString candidate = stem + u'_' + *name + suffix;
        if (QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return path;
}

void LocalizedStrings::reload()
{
    std::lock_guard<std::mutex> lock(sharedMutex());
    sharedTable().reset();
}

// Entries are added to whatever table already holds, and those read before a bad value was met
// stay in it even when the result is false.
bool LocalizedStrings::readTable(const QString &path, QHash<QString, QString> *table, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error) {
            *error = reason;
        }
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot open %1").arg(path));
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return fail(QStringLiteral("%1: %2 at offset %3").arg(path, parseError.errorString()).arg(parseError.offset));
    }
    if (!document.isObject()) {
        return fail(QStringLiteral("%1: not a JSON object").arg(path));
    }
    const QJsonObject object = document.object();
    QStringList wrong;
    for (auto entry = object.constBegin(); entry != object.constEnd(); ++entry) {
        if (entry.value().isString()) {
            table->insert(entry.key(), entry.value().toString());
        } else {
            wrong.append(entry.key());
        }
    }
    if (!wrong.isEmpty()) {
        return fail(QStringLiteral("%1: not a text: %2").arg(path, wrong.join(u", ")));
    }
    return true;
}

// An empty list means that no usable language was named, which leaves the constructor with English
// alone. A second part that is not a region is dropped: "zh_Hant_TW" gives just "zh", while
// "es_419" gives "es" and "es_419".
QStringList LocalizedStrings::tableNames(const QString &language)
{
    // Drop the encoding and modifier ("de_AT.UTF-8@euro") and accept "-" as well as "_".
    QString name = language.trimmed();
    const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0) {
        name.truncate(cut);
    }
    name.replace(u'-', u'_');
    const QStringList parts = name.split(u'_', Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return {};
    }
    const QString code = parts.first().toLower();
    // "C" and "POSIX" name no language; letters only, so a name can never leave the folder.
    static const QRegularExpression letters(QStringLiteral("^[a-z]{2,3}$"));
    if (!letters.match(code).hasMatch()) {
        return {};
    }
    QStringList names{code};
    if (parts.size() > 1) {
        static const QRegularExpression region(QStringLiteral("^[A-Za-z]{2}$|^[0-9]{3}$"));
        if (region.match(parts.at(1)).hasMatch()) {
            names.append(code + u'_' + parts.at(1).toUpper());
        }
    }
    return names;
}
