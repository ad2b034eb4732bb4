// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/sharing/ServiceSettings.h"

#include "platform/foundation/KeyValueFile.h"
#include "platform/foundation/MessageCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <sys/stat.h>

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentGuard {
public:
    void set(const char *name, const QByteArray &value)
    {
        // The old value has to be saved before the new one is written, or there would be nothing
        // left to restore.
        remember(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
    }
    ~EnvironmentGuard()
    {
        // Newest first, because one name may be saved more than once. SetUp unsets
        // GOOPIX_SERVICE_SETTINGS and saves the outside value; a test then sets it and saves "not
        // set". Going backwards ends with the outside value, while going forwards would end with
        // the variable unset.
        for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

private:
    void remember(const char *name)
    {
        // An empty optional means that the variable did not exist, which differs from one that
        // existed with an empty value; the destructor unsets the first and writes back the second.
        mSaved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    // Only the pointers to the names are kept, so a name must outlive the guard. String literals
    // and the entries of kVariables do.
    std::vector<std::pair<const char *, std::optional<QByteArray>>> mSaved;
};

// Cleared before each test, so that settings in the shell that runs the tests can't change a
// result. A variable that load() reads but this list lacks would leak in.
const char *kVariables[] = {"GOOPIX_SERVICE_SETTINGS",   "GOOPIX_SERVICE_API_KEY",     "GOOPIX_SERVICE_SHARED_SECRET",
                            "GOOPIX_SERVICE_API_ADDRESS", "GOOPIX_SERVICE_WEB_ADDRESS", "GOOPIX_PRODUCT_SITE_ADDRESS",
                            "GOOPIX_SERVICE_AUTH_FLOW"};

// GoogleTest builds a new fixture for each test, so each starts with an empty folder and an
// environment without service settings, and can write files and set variables without undoing
// them.
class ServiceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *name : kVariables)
            env.unset(name);
        // Moves the default settings file into the temporary folder, so that load() never picks up
        // the user's own.
        env.set("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    }
    // Writes over a file of the same name, which lets the table tests reuse one name for all their
    // rows. The file is closed on return, so the text is on disk before the caller reads it. A
    // folder within the name must already exist.
    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and can't be used in a
        // function that returns a path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    QTemporaryDir dir;
    // Declared after the folder and so destroyed before it: the variables are back to their old
    // values by the time the folder they point to is deleted.
    EnvironmentGuard env;
};

// A complete set without a sign-in flow. It ends with a newline so that a test can append a
// further line. The API address has a trailing slash and the web address has none, which covers
// both forms.
const QByteArray kFile = "service_api_key=0123456789abcdef0123456789abcdef\n"
                         "service_shared_secret=fedcba9876543210\n"
                         "service_api_address=https://api.example.test/\n"
                         "service_web_address=https://www.example.test\n"
                         "product_site_address=https://goopix.example.test/\n";

TEST_F(ServiceSettingsTest, FileGivesAllFiveAndAddressesLoseTheirTrailingSlash)
{
    const ServiceSettings s = ServiceSettings::fromFile(writeFile("service.conf", kFile));
    EXPECT_EQ(s.apiKey, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(s.sharedSecret, "fedcba9876543210");
    EXPECT_EQ(s.apiAddress, "https://api.example.test");
    EXPECT_EQ(s.webAddress, "https://www.example.test");
    // The product site is a full address and stays as written.
    EXPECT_EQ(s.productSiteAddress, "https://goopix.example.test/");
    EXPECT_TRUE(s.isComplete());
}

// The frob sign-in stays unless the settings name OAuth 1.0a; the environment overrides the file.
TEST_F(ServiceSettingsTest, SignInFlowIsNamedOrTheFrobOne)
{
    // The value is compared without regard to case or surrounding spaces, so "  OAuth1 " counts.
    // An empty or unknown name such as "oauth2" gives the frob flow.
    const std::vector<std::pair<QByteArray, bool>> cases{
        {"", false}, {"service_auth_flow=frob\n", false}, {"service_auth_flow=oauth1\n", true},
        {"service_auth_flow=  OAuth1 \n", true}, {"service_auth_flow=oauth2\n", false}, {"service_auth_flow=\n", false}};
    for (const auto &[line, oauth] : cases) {
        const ServiceSettings s = ServiceSettings::fromFile(writeFile("flow.conf", kFile + line));
        EXPECT_EQ(s.usesOAuth1(), oauth) << line.toStdString();
        // The flow is not among the settings that completeness depends on, so even an unknown name
        // leaves the set usable.
        EXPECT_TRUE(s.isComplete());
    }
    env.set("GOOPIX_SERVICE_SETTINGS", writeFile("named.conf", kFile + "service_auth_flow=oauth1\n").toUtf8());
    // Shows first that the named file's flow is taken, so that the change after the next line can
    // only come from the environment variable.
    EXPECT_TRUE(ServiceSettings::load().usesOAuth1());
    env.set("GOOPIX_SERVICE_AUTH_FLOW", "frob");
    EXPECT_FALSE(ServiceSettings::load().usesOAuth1());
}

TEST_F(ServiceSettingsTest, DefaultFileIsInTheConfigFolder)
{
    EXPECT_EQ(ServiceSettings::settingsFilePath(), dir.filePath("config") + "/goopix/service.conf");
    // The folder must be made first, because opening a QFile for writing does not create missing
    // folders.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("config/goopix")));
    writeFile("config/goopix/service.conf", kFile);
    EXPECT_EQ(ServiceSettings::load().apiAddress, "https://api.example.test");
}

TEST_F(ServiceSettingsTest, NamedFileAndEnvironmentOverride)
{
    env.set("GOOPIX_SERVICE_SETTINGS", writeFile("other.conf", kFile).toUtf8());
    // Both slashes go, which shows that addresses from the environment are trimmed like those from
    // the file, and not by just one character.
    env.set("GOOPIX_SERVICE_API_ADDRESS", "http://127.0.0.1:8080//");
    env.set("GOOPIX_SERVICE_SHARED_SECRET", "0000111122223333");
    const ServiceSettings s = ServiceSettings::load();
    EXPECT_EQ(s.apiAddress, "http://127.0.0.1:8080");
    EXPECT_EQ(s.sharedSecret, "0000111122223333");
    // The override works setting by setting: those without a variable keep the file's values.
    EXPECT_EQ(s.apiKey, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(s.webAddress, "https://www.example.test");
}

// No settings file exists here, so load() has to build a complete set from the five variables and
// must not require a file.
TEST_F(ServiceSettingsTest, EnvironmentAloneIsEnough)
{
    env.set("GOOPIX_SERVICE_API_KEY", "k");
    env.set("GOOPIX_SERVICE_SHARED_SECRET", "s");
    env.set("GOOPIX_SERVICE_API_ADDRESS", "http://127.0.0.1:1");
    env.set("GOOPIX_SERVICE_WEB_ADDRESS", "http://127.0.0.1:2");
    env.set("GOOPIX_PRODUCT_SITE_ADDRESS", "http://127.0.0.1:3/");
    const ServiceSettings s = ServiceSettings::load();
    EXPECT_TRUE(s.isComplete());
    EXPECT_EQ(s.webAddress, "http://127.0.0.1:2");
    EXPECT_EQ(s.productSiteAddress, "http://127.0.0.1:3/");
}

TEST_F(ServiceSettingsTest, NothingConfiguredIsIncomplete)
{
    const ServiceSettings s = ServiceSettings::load();
    EXPECT_TRUE(s.apiKey.isEmpty());
    EXPECT_TRUE(s.apiAddress.isEmpty());
    EXPECT_FALSE(s.isComplete());
    EXPECT_FALSE(ServiceSettings::fromFile(dir.filePath("missing.conf")).isComplete());

    // A single setting is read and kept, but isComplete() still says no, so callers must ask it
    // rather than look at one field.
    ServiceSettings partial = ServiceSettings::fromFile(writeFile("partial.conf", "service_api_key=k\n"));
    EXPECT_EQ(partial.apiKey, "k");
    EXPECT_FALSE(partial.isComplete());
}

// The documented format, read by a plain reader: what a hand-written file may hold, and what
// becomes of it. No message ever shows a value.
TEST_F(ServiceSettingsTest, PlainKeyValueLines)
{
    struct Case {
        const char *name;
        QByteArray text;
        const char *apiKey;
        const char *productSite;
        // Matched by position, so they must stand in the order in which the reader reports them.
        QStringList warnings; // fragments, one per expected warning
    };
    // Keys under another section are skipped until [General] returns, with one warning for the
    // section and none for its keys. In the last row the first line is good, but its 20 bytes push
    // the text over the limit, and the whole file is refused, so the key stays empty.
    const Case table[] = {
        {"comments, blank lines, spaces", "# my key\n\n  ; old style\nservice_api_key = abc \nproduct_site_address=https://p.test/\n",
         "abc", "https://p.test/", {}},
        {"Qt's section line and CR LF", "[General]\r\nservice_api_key=abc\r\n", "abc", "", {}},
        {"quoted value", "service_api_key=\"abc def\"\n", "abc def", "", {}},
        {"UTF-8 with a byte-order mark", "\xef\xbb\xbfproduct_site_address=https://b\xc3\xa4r.test/\n", "", "https://b\u00e4r.test/", {}},
        {"Qt's variant form is plain text", "service_api_key=@Variant(\\0\\0\\0\\x7f\\xff\\xff\\xff\\xfe)\n",
         "@Variant(\\0\\0\\0\\x7f\\xff\\xff\\xff\\xfe)", "", {}},
        {"the last of two wins", "service_api_key=one\nservice_api_key=two\n", "two", "", {}},
        {"unknown key", "service_api_key=abc\nservice_api_kye=sekrit-value\n", "abc", "", {"line 2: unknown key “service_api_kye”"}},
        {"not a key=value line", "service_api_key=abc\njust some words\n=nokey\n", "abc", "",
         {"line 2: not a key=value line", "line 3: not a key=value line"}},
        {"other section", "service_api_key=abc\n[Other]\nservice_api_key=ignored\n[General]\nproduct_site_address=x\n", "abc", "x",
         {"line 2: keys under the section [Other] are ignored"}},
        {"not UTF-8", "service_api_key=\xff\xfe\n", "", "", {"not UTF-8 text"}},
        {"too large", "service_api_key=abc\n" + QByteArray(KeyValueFile::kMaxBytes, '#'), "", "", {"larger than 65536 bytes"}},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.name);
        // A new capture for each row, so that the warnings counted below belong to this row alone.
        MessageCapture log;
        const ServiceSettings s = ServiceSettings::fromFile(writeFile("service.conf", c.text));
        EXPECT_EQ(s.apiKey, QString::fromUtf8(c.apiKey));
        EXPECT_EQ(s.productSiteAddress, QString::fromUtf8(c.productSite));
        const QStringList warnings = log.warnings();
        // Must be an ASSERT: the loop below uses the same index for both lists and would run past
        // the end of the shorter one. It also catches a warning on rows that expect none.
        ASSERT_EQ(warnings.size(), c.warnings.size()) << warnings.join('\n').toStdString();
        for (qsizetype i = 0; i < warnings.size(); ++i) {
            EXPECT_TRUE(warnings[i].contains(c.warnings[i])) << warnings[i].toStdString();
            // "sekrit" is part of the value in the unknown-key row, whose warning may name the key
            // but not what follows it.
            EXPECT_FALSE(warnings[i].contains("sekrit")) << "a value was shown";
        }
    }
}

// A pipe or a device in the file's place is refused at once, with a word, and gives no settings.
TEST_F(ServiceSettingsTest, WhatIsNotAFileIsRefusedWithoutWaiting)
{
    const QString fifo = dir.filePath("service.conf");
    // Mode 0600 lets the owner read and write the pipe, so a refusal is due to its kind and not to
    // its permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Each would go wrong if simply read: opening a pipe that has no writer blocks, /dev/zero
    // never ends, and a folder has no text.
    for (const QString &path : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
        MessageCapture log;
        EXPECT_FALSE(ServiceSettings::fromFile(path).isComplete());
        ASSERT_EQ(log.warnings().size(), 1) << path.toStdString();
        EXPECT_TRUE(log.warnings().first().contains("not a file to read")) << log.warnings().first().toStdString();
    }
    // A missing file is an ordinary case, since the environment can supply all the settings, and
    // so it must stay silent, unlike the three paths above.
    MessageCapture log;
    EXPECT_FALSE(ServiceSettings::fromFile(dir.filePath("missing.conf")).isComplete());
    EXPECT_TRUE(log.warnings().isEmpty()) << "no file is no settings, without a word";
}

} // namespace
