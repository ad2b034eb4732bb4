// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/LocalizedStrings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QResource>
#include <QSet>
#include <QTemporaryDir>

#include "SourceTree.h"

#include <gtest/gtest.h>

namespace {

// Every key that the main screen and the sharing screens look up.
const char *const kUsedKeys[] = {
    "UndoQuestion",         // undo dialog
    "Yes",                  // undo dialog, upload-complete alert
    "No",                   // undo dialog, upload-complete alert
    "SavedMessage",         // after the album save
    "ShowInFolder",         // after the album save: opens the album folder
    "Ok",                   // saved, already uploading, authentication, authorisation failed
    "AlreadyUploading",
    "ReadyForFlickrUpload",
    "OkWait",
    "FlickrAuthentication",
    "FlickrUploadComplete",
    "FlickrUploadFailed",
    "Oh",
    "MailSubject",          // the mail link
    "MailBody1",
    "MailBody2",
    "AuthorizationFailed",  // return from the authorisation page without a token
};

// The tables in these languages must each hold all of kUsedKeys and pass the mail text check. A
// table in the folder but not named here is still compared with the English key set in
// AllTablesParseAndShareOneKeySet.
const char *const kLanguages[] = {"en", "de"};

QString stringsDirectory()
{
    // This is the folder in the source tree, so the tests that use it need no registered
    // resources.
    return sourceDirectory() + QStringLiteral("/resources/strings");
}

// Parsed independently of the class under test.
QJsonObject readJsonObject(const QString &path, QString *problem)
{
    // A good file leaves *problem as it was, so callers pass an empty string and check it after
    // each call. Any failure sets it and gives back an empty object.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("cannot open");
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        *problem = error.errorString();
    } else if (!document.isObject()) {
        *problem = QStringLiteral("not an object");
    }
    // A document that failed to parse, or that holds an array, gives an empty object here, so one
    // return serves the good and the bad cases.
    return document.object();
}

// ASSERT_TRUE can only be used in a function that returns void. When it fails it ends this helper,
// not the test that called it.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(contents);
}

// Sets GOOPIX_LANGUAGE for the length of a scope and puts the old state back at its end. The
// shared table is reloaded on both occasions, because it does not follow the variable by itself.
class EnvironmentLanguage {
public:
    explicit EnvironmentLanguage(const QByteArray &value)
        : mHad(qEnvironmentVariableIsSet("GOOPIX_LANGUAGE")), mOld(qgetenv("GOOPIX_LANGUAGE"))
    {
        // Null and empty differ here: QByteArray{} removes the variable, while a value such as "
        // " sets it, blanks and all.
        if (value.isNull()) {
            qunsetenv("GOOPIX_LANGUAGE");
        } else {
            qputenv("GOOPIX_LANGUAGE", value);
        }
        // The reload has to come after the change of the variable, or the shared table would be
        // read for the previous language.
        LocalizedStrings::reload();
    }
    ~EnvironmentLanguage()
    {
        if (mHad) {
            qputenv("GOOPIX_LANGUAGE", mOld);
        } else {
            qunsetenv("GOOPIX_LANGUAGE");
        }
        // Without this second reload the next test would still see the texts of this scope's
        // language.
        LocalizedStrings::reload();
    }

private:
    // Kept beside the old value so that a variable that was not set is removed again, instead of
    // being left behind with an empty text.
    bool mHad;
    QByteArray mOld;
};

} // namespace

TEST(StringTableFiles, EveryUsedKeyHasATextInEveryLanguage)
{
    for (const char *language : kLanguages) {
        QString problem;
        const QJsonObject table = readJsonObject(stringsDirectory() + u'/' + QLatin1String(language) + QStringLiteral(".json"), &problem);
        // An unreadable table ends the test here, since each key would otherwise be reported as
        // missing.
        ASSERT_TRUE(problem.isEmpty()) << language << ": " << problem.toStdString();
        for (const char *key : kUsedKeys) {
            const QJsonValue value = table.value(QLatin1String(key));
            EXPECT_TRUE(value.isString()) << language << " lacks " << key;
            // A missing key turns into an empty string and fails both checks. A text made only of
            // blanks fails this one alone.
            EXPECT_FALSE(value.toString().trimmed().isEmpty()) << language << " has an empty " << key;
        }
    }
}

TEST(StringTableFiles, AllTablesParseAndShareOneKeySet)
{
    QString problem;
    const QJsonObject english = readJsonObject(stringsDirectory() + QStringLiteral("/en.json"), &problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    // QJsonObject gives its keys sorted, so the tables may list their texts in different orders
    // and still compare equal.
    const QStringList englishKeys = english.keys();

    const QStringList files = QDir(stringsDirectory()).entryList({QStringLiteral("*.json")}, QDir::Files);
    // With fewer than two files the loop would compare English with itself at most and prove
    // nothing.
    ASSERT_GE(files.size(), 2);
    for (const QString &name : files) {
        const QJsonObject table = readJsonObject(stringsDirectory() + u'/' + name, &problem);
        ASSERT_TRUE(problem.isEmpty()) << name.toStdString() << ": " << problem.toStdString();
        // The whole key lists must match, so a partial table in this folder, such as a de_AT.json
        // with a few regional texts, would fail, as would a key that is missing in English.
        EXPECT_EQ(table.keys(), englishKeys) << name.toStdString();
        for (auto entry = table.constBegin(); entry != table.constEnd(); ++entry) {
            EXPECT_TRUE(entry.value().isString()) << name.toStdString() << ": " << entry.key().toStdString();
        }
    }
}

// The mail texts go into a "mailto:" query unescaped where URL characters are legal, so an
// "&" would end the body early, a "#" would cut the link and a "%" would be read as an escape.
TEST(StringTableFiles, MailTextsKeepTheMailLinkIntact)
{
    for (const char *language : kLanguages) {
        // A table or key that is not there reads as an empty text and passes;
        // EveryUsedKeyHasATextInEveryLanguage is the test that catches it.
        QString problem;
        const QJsonObject table = readJsonObject(stringsDirectory() + u'/' + QLatin1String(language) + QStringLiteral(".json"), &problem);
        for (const char *key : {"MailSubject", "MailBody1", "MailBody2"}) {
            const QString text = table.value(QLatin1String(key)).toString();
            // A "+" is refused as well, because some programs read it as a blank inside a query.
            for (const QChar bad : {u'&', u'#', u'%', u'+'}) {
                EXPECT_FALSE(text.contains(bad)) << language << " " << key << " contains " << char(bad.unicode());
            }
        }
    }
}

TEST(LocalizedStrings, ReadsTheProgramTablesForEachLanguage)
{
    const LocalizedStrings german(stringsDirectory(), QStringLiteral("de_DE"));
    // language() names the table that was found, not the language asked for: "de_DE" gives "de".
    EXPECT_EQ(german.language(), QStringLiteral("de"));
    EXPECT_EQ(german.lookup(QStringLiteral("Yes")), QStringLiteral("Ja"));
    EXPECT_EQ(german.lookup(QStringLiteral("No")), QStringLiteral("Nein"));

    const LocalizedStrings english(stringsDirectory(), QStringLiteral("en_GB"));
    EXPECT_EQ(english.language(), QStringLiteral("en"));
    // The English text equals its key, which is also what a missing key would give. The contains()
    // checks below tell the two apart.
    EXPECT_EQ(english.lookup(QStringLiteral("Yes")), QStringLiteral("Yes"));
    for (const char *key : kUsedKeys) {
        EXPECT_TRUE(german.contains(QLatin1String(key))) << key;
        EXPECT_TRUE(english.contains(QLatin1String(key))) << key;
    }
}

TEST(LocalizedStrings, MissingKeyReadsAsTheKeyItself)
{
    const LocalizedStrings table(stringsDirectory(), QStringLiteral("de"));
    EXPECT_EQ(table.lookup(QStringLiteral("NoSuchKey")), QStringLiteral("NoSuchKey"));
    EXPECT_EQ(table.lookup(QString()), QString());

    // Here even the English table is missing, so there is nothing to fall back on: language() is
    // empty and each lookup gives its key.
    QTemporaryDir empty;
    const LocalizedStrings nothing(empty.path(), QStringLiteral("de"));
    EXPECT_TRUE(nothing.language().isEmpty());
    EXPECT_EQ(nothing.lookup(QStringLiteral("UndoQuestion")), QStringLiteral("UndoQuestion"));
}

TEST(LocalizedStrings, FallsBackFromRegionToLanguageToEnglish)
{
    QTemporaryDir dir;
    // "A" is in all three tables, "B" in two and "C" in English only, so each answer shows which
    // table it came from. For de_AT they are "a-at", "b-de" and "c-en".
    writeFile(dir.filePath("en.json"), R"({"A": "a-en", "B": "b-en", "C": "c-en", "E": ""})");
    writeFile(dir.filePath("de.json"), R"({"A": "a-de", "B": "b-de"})");
    writeFile(dir.filePath("de_AT.json"), R"({"A": "a-at"})");

    // language is the name asked for, table the name that language() must report, and a, b and c
    // the texts expected for the keys "A", "B" and "C".
    struct Case {
        const char *language;
        const char *table;
        const char *a, *b, *c;
    } cases[] = {
        {"de_AT", "de_AT", "a-at", "b-de", "c-en"},
        {"de-at.UTF-8", "de_AT", "a-at", "b-de", "c-en"},
        {"de_CH", "de", "a-de", "b-de", "c-en"},
        {"de", "de", "a-de", "b-de", "c-en"},
        {"fr_FR", "en", "a-en", "b-en", "c-en"},
        {"C", "en", "a-en", "b-en", "c-en"},
        {"", "en", "a-en", "b-en", "c-en"},
    };
    for (const Case &c : cases) {
        const LocalizedStrings table(dir.path(), QString::fromLatin1(c.language));
        // The most specific table that exists gives its name: de_CH has none of its own and
        // reports "de", while fr_FR has neither and reports "en".
        EXPECT_EQ(table.language(), QString::fromLatin1(c.table)) << c.language;
        EXPECT_EQ(table.lookup("A"), QString::fromLatin1(c.a)) << c.language;
        EXPECT_EQ(table.lookup("B"), QString::fromLatin1(c.b)) << c.language;
        EXPECT_EQ(table.lookup("C"), QString::fromLatin1(c.c)) << c.language;
        // A text that is present but empty stays empty; only a missing key shows the key.
        EXPECT_EQ(table.lookup("E"), QString()) << c.language;
        EXPECT_EQ(table.lookup("D"), QStringLiteral("D")) << c.language;
    }
}

TEST(LocalizedStrings, TableNamesStayInsideTheFolder)
{
    // The general name comes before the regional one, and English is not added for other
    // languages. Case and separator are normalised, and an encoding or "@" suffix is dropped. "AT"
    // and "419" count as regions but "Latn" and "../x" do not, so only the language part of those
    // names remains. A name without a usable language part gives an empty list.
    const struct {
        const char *language;
        QStringList names;
    } cases[] = {
        {"de", {"de"}},
        {"de_AT", {"de", "de_AT"}},
        {"DE-at", {"de", "de_AT"}},
        {"en_US.UTF-8@euro", {"en", "en_US"}},
        {"es_419", {"es", "es_419"}},
        {"sr_Latn_RS", {"sr"}},
        {"C", {}},
        {"POSIX", {}},
        {"../../etc/passwd", {}},
        {"de_../x", {"de"}},
        {"", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LocalizedStrings::tableNames(QString::fromLatin1(c.language)), c.names) << c.language;
    }
}

TEST(LocalizedStrings, BrokenTablesAreReportedAndReadAsFarAsPossible)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("mixed.json"), R"({"A": 1, "B": "b", "C": null})");
    writeFile(dir.filePath("array.json"), R"(["A", "B"])");
    writeFile(dir.filePath("broken.json"), R"({"A": "a",)");

    QHash<QString, QString> table;
    QString error;
    // The result is false as soon as one value is not a string, yet the good texts are still
    // delivered: "A" and "C" are left out and "B" stays.
    EXPECT_FALSE(LocalizedStrings::readTable(dir.filePath("mixed.json"), &table, &error));
    EXPECT_EQ(table, (QHash<QString, QString>{{"B", "b"}}));
    EXPECT_TRUE(error.contains("A")) << error.toStdString();

    // Three ways to get nothing at all: valid JSON that is not an object, an object cut off after
    // its first entry, and a file that was not written. Even the complete "A" entry of broken.json
    // is not delivered.
    for (const char *name : {"array.json", "broken.json", "missing.json"}) {
        QHash<QString, QString> none;
        // Cleared for each file, so that the name found in the message cannot come from the round
        // before.
        error.clear();
        EXPECT_FALSE(LocalizedStrings::readTable(dir.filePath(name), &none, &error)) << name;
        EXPECT_TRUE(none.isEmpty()) << name;
        EXPECT_TRUE(error.contains(name)) << error.toStdString();
    }

    // A damaged German table still gives its good texts, over the English ones.
    writeFile(dir.filePath("en.json"), R"({"A": "a-en", "B": "b-en"})");
    writeFile(dir.filePath("de.json"), R"({"A": 7, "B": "b-de"})");
    const LocalizedStrings german(dir.path(), QStringLiteral("de"));
    // The number 7 is no text, so the German table has no "A" to lay over the English one.
    EXPECT_EQ(german.lookup("A"), QStringLiteral("a-en"));
    EXPECT_EQ(german.lookup("B"), QStringLiteral("b-de"));
}

TEST(LocalizedStrings, LocalizedPathPicksTheLanguagesOwnFile)
{
    QTemporaryDir dir;
    // The choice depends on which names exist, so the contents do not matter. Page_en.html is
    // there to show that it is passed over for en_GB.
    for (const char *name : {"Page.html", "Page_de.html", "Page_de_CH.html", "Page_fr.html", "Page_en.html"}) {
        writeFile(dir.filePath(name), "<p></p>");
    }
    const QString page = dir.filePath("Page.html");
    const struct {
        const char *language;
        const char *file;
    } cases[] = {
        {"de_CH", "Page_de_CH.html"},
        {"de_AT", "Page_de.html"},
        {"de", "Page_de.html"},
        {"fr_FR.UTF-8", "Page_fr.html"},
        {"en_GB", "Page.html"},     // English is the unmarked page
        {"it", "Page.html"},
        {"C", "Page.html"},
        {"../x", "Page.html"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LocalizedStrings::localizedPath(page, QString::fromLatin1(c.language)),
                  dir.filePath(QString::fromLatin1(c.file))) << c.language;
    }
    // No Other.html was written in any language, so the path comes back unchanged, even though it
    // names no file.
    EXPECT_EQ(LocalizedStrings::localizedPath(dir.filePath("Other.html"), "de"), dir.filePath("Other.html"));

    // The help page of the program has its German version.
    const QString help = sourceDirectory() + QStringLiteral("/resources/pages/HelpScreen.html");
    EXPECT_EQ(LocalizedStrings::localizedPath(help, "de_DE"),
              sourceDirectory() + QStringLiteral("/resources/pages/HelpScreen_de.html"));
}

TEST(LocalizedStrings, CurrentLanguageComesFromTheEnvironmentOrTheSystem)
{
    {
        // Each guard has its own block, so the variable is restored before the next guard saves
        // it.
        EnvironmentLanguage language("de_CH");
        EXPECT_EQ(LocalizedStrings::currentLanguage(), QStringLiteral("de_CH"));
    }
    {
        EnvironmentLanguage language(QByteArray{});
        EXPECT_EQ(LocalizedStrings::currentLanguage(), QLocale::system().name());
    }
    {
        // A value of blanks counts as no value, and the system's language is used as if the
        // variable were not set.
        EnvironmentLanguage language("   ");
        EXPECT_EQ(LocalizedStrings::currentLanguage(), QLocale::system().name());
    }
}

// The shared table reads the program's compiled-in resources. The test program does not link
// them, so the fixture compiles the source folder's tables with rcc and registers them at ":/".
class CompiledStrings : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // GoogleTest calls this once, before the first test of the suite. If the tables can
        // already be read as resources, there is nothing to build and sDir stays null.
        if (QFile::exists(LocalizedStrings::kDirectory + QStringLiteral("/en.json"))) {
            return;
        }
        sDir = new QTemporaryDir;
        QString qrc = QStringLiteral("<RCC><qresource prefix=\"/\">\n");
        QDirIterator files(stringsDirectory(), {QStringLiteral("*.json")}, QDir::Files);
        while (files.hasNext()) {
            const QString file = files.next();
            // The alias places en.json at ":/strings/en.json". Without it the resource would be
            // named after the file's path on disk.
            qrc += QStringLiteral("<file alias=\"strings/%1\">%2</file>\n").arg(files.fileName(), file);
        }
        qrc += QStringLiteral("</qresource></RCC>\n");
        writeFile(sDir->filePath("strings.qrc"), qrc.toUtf8());
        const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/rcc");
        // execute() waits for rcc to end. It gives a negative number if rcc cannot be started or
        // crashes, so the check for 0 covers those cases as well as errors that rcc reports.
        const int status = QProcess::execute(rcc, {QStringLiteral("--binary"), sDir->filePath("strings.qrc"),
                                                   QStringLiteral("-o"), sDir->filePath("strings.rcc")});
        ASSERT_EQ(status, 0) << rcc.toStdString();
        ASSERT_TRUE(QResource::registerResource(sDir->filePath("strings.rcc")));
    }

    // Static because the set-up runs before any fixture object exists. The registered strings.rcc
    // lies in this folder, so the folder must outlast the tests that read from it.
    static QTemporaryDir *sDir;
};

QTemporaryDir *CompiledStrings::sDir = nullptr;

TEST_F(CompiledStrings, TextFollowsTheLanguageOverride)
{
    {
        EnvironmentLanguage language("de");
        EXPECT_EQ(LocalizedStrings::text("Yes"), QStringLiteral("Ja"));
        // "Oh" is a telling key: its English text "Oh well" differs from the key, so a text that
        // was found cannot be mistaken for a missing one.
        EXPECT_EQ(LocalizedStrings::text("Oh"), QStringLiteral("Schade"));
    }
    {
        EnvironmentLanguage language("de_AT.UTF-8");
        EXPECT_EQ(LocalizedStrings::text("No"), QStringLiteral("Nein"));
    }
    {
        EnvironmentLanguage language("en");
        EXPECT_EQ(LocalizedStrings::text("Yes"), QStringLiteral("Yes"));
        EXPECT_EQ(LocalizedStrings::text("Oh"), QStringLiteral("Oh well"));
    }
    {
        // There is no Japanese table, so the English text appears; a key that English lacks as
        // well gives the key.
        EnvironmentLanguage language("ja_JP");
        EXPECT_EQ(LocalizedStrings::text("Oh"), QStringLiteral("Oh well"));
        EXPECT_EQ(LocalizedStrings::text("NotAKey"), QStringLiteral("NotAKey"));
    }
}

TEST_F(CompiledStrings, SharedTableIsKeptUntilReloaded)
{
    EnvironmentLanguage language("de");
    EXPECT_EQ(LocalizedStrings::text("Yes"), QStringLiteral("Ja"));
    // Changes the variable behind the guard's back, without a reload, so "Ja" must still come from
    // the table already read. At the end the guard restores the value from before the test, not
    // "de".
    qputenv("GOOPIX_LANGUAGE", "en");
    EXPECT_EQ(LocalizedStrings::text("Yes"), QStringLiteral("Ja"));
    LocalizedStrings::reload();
    EXPECT_EQ(LocalizedStrings::text("Yes"), QStringLiteral("Yes"));
}
