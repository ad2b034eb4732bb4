// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyringTestSupport.h"

#include "platform/foundation/CredentialStore.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QUuid>

namespace {

// Exercises CredentialStore against the keyring state that the test mode names, which each test
// demands first. Texts go in under a service name made unique per test, and are mostly read back
// through a second store of the same service, so the answer does not rest on what the writing
// object remembers. With an unlocked keyring, one test also looks the entry up with a separate
// program. With a locked or absent one, a write has to fail quickly yet leave the text readable
// within the process and absent from the private folder.
QString uniqueText(const char *what)
{
    return QStringLiteral("%1-%2").arg(what, QUuid::createUuid().toString(QUuid::Id128));
}

// An independent Secret Service client lists the items with an attribute (QtKeychain files an item
// under "server" = service and "user" = key) with their secrets.
QString secretToolSearch(const QString &attribute, const QString &value)
{
    QProcess tool;
    tool.start("secret-tool", {"search", "--all", "--unlock", attribute, value});
    // The two channels are joined because the caller looks for the secret and for an attribute
    // line, whichever channel each is printed on.
    tool.waitForFinished(20000);
    return QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
}

TEST(KeyringUnlocked, WriteReadOverwriteRemove)
{
    REQUIRE_KEYRING_MODE("unlocked");
    CredentialStore store(uniqueText("service"));
    const QString key = "tokenData";
    EXPECT_EQ(store.read(key), std::nullopt);

    const QString first = uniqueText("first");
    EXPECT_TRUE(store.write(key, first)) << store.lastError().toStdString();
    EXPECT_EQ(CredentialStore(store.service()).read(key), first);

    const QString second = uniqueText("second");
    EXPECT_TRUE(store.write(key, second));
    EXPECT_EQ(CredentialStore(store.service()).read(key), second);

    EXPECT_TRUE(store.remove(key));
    EXPECT_EQ(CredentialStore(store.service()).read(key), std::nullopt);
    EXPECT_TRUE(store.remove(key)) << "removing a missing entry leaves none behind";
}

TEST(KeyringUnlocked, ServicesAreSeparate)
{
    REQUIRE_KEYRING_MODE("unlocked");
    CredentialStore a(uniqueText("a")), b(uniqueText("b"));
    ASSERT_TRUE(a.write("tokenData", "from-a-123456"));
    EXPECT_EQ(b.read("tokenData"), std::nullopt);
    EXPECT_EQ(a.read("tokenData"), "from-a-123456");
}

TEST(KeyringUnlocked, EntryIsInTheSecretServiceAndNotInAnyPlainFile)
{
    REQUIRE_KEYRING_MODE("unlocked");
    CredentialStore store(uniqueText("goopix"));
    // A fresh token means that a hit in the file scan can only come from this write.
    const QString token = uniqueText("72157600000000000");
    ASSERT_TRUE(store.write("tokenData", token));

    const QString listing = secretToolSearch("server", store.service());
    EXPECT_TRUE(listing.contains(token)) << listing.toStdString();
    EXPECT_TRUE(listing.contains("attribute.user = tokenData")) << listing.toStdString();
    EXPECT_EQ(filesContaining(token.toUtf8()), "");
}

TEST(KeyringUnlocked, TextsOutsideAsciiSurvive)
{
    REQUIRE_KEYRING_MODE("unlocked");
    CredentialStore store(uniqueText("service"));
    // The special characters take two, three and four bytes in UTF-8. The last lies beyond U+FFFF
    // and is a surrogate pair in a QString.
    const QString text = QString::fromUtf8("t\xc3\xb6ken-\xe2\x82\xac-\xf0\x9f\x93\xb7 with spaces");
    ASSERT_TRUE(store.write("tokenData", text));
    EXPECT_EQ(CredentialStore(store.service()).read("tokenData"), text);
}

// No keyring service, or a locked keyring: a written text lives in this process only.
TEST(KeyringUnavailable, WrittenTextStaysInMemoryOnly)
{
    REQUIRE_KEYRING_MODE("locked", "none");
    CredentialStore store(uniqueText("service"), 5000);
    const QString token = uniqueText("72157600000000000");

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(store.write("tokenData", token));
    EXPECT_FALSE(store.lastError().isEmpty());
    EXPECT_FALSE(store.lastError().contains(token));
    // The limit is in milliseconds: without a usable keyring the write must give up, not wait on
    // an unlock prompt.
    EXPECT_LT(clock.elapsed(), 5000);

    // Every store of the same service sees it for the rest of the run.
    EXPECT_EQ(CredentialStore(store.service()).read("tokenData"), token);
    EXPECT_EQ(CredentialStore(uniqueText("other")).read("tokenData"), std::nullopt);
    EXPECT_EQ(filesContaining(token.toUtf8()), "");

    // The removal has to reach the text held in memory too, since the next read goes through a new
    // store.
    store.remove("tokenData");
    EXPECT_EQ(CredentialStore(store.service()).read("tokenData"), std::nullopt);
}

TEST(KeyringUnavailable, ReadsAsNoEntry)
{
    REQUIRE_KEYRING_MODE("locked", "none");
    CredentialStore store(uniqueText("service"), 5000);
    EXPECT_EQ(store.read("tokenData"), std::nullopt);
}

} // namespace
