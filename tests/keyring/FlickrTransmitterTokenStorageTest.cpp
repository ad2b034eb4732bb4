// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyringTestSupport.h"

#include "Classes/sharing/FlickrTransmitterTestService.h"
#include "Classes/sharing/FlickrTransmitter.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/DocumentsDirectory.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

namespace {

// The token storage of the photo-service client against the keyring that the wrapper gives:
// the credential store first, the older plain file "flickrData.dat" as a fallback that is taken
// over and removed, and never a token in a plain file.
class TokenStorage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(documents.isValid());
        DocumentsDirectory::setOverride(documents.path());
        service = QStringLiteral("goopix-test-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    }
    void TearDown() override { DocumentsDirectory::setOverride(QString()); }

    std::shared_ptr<CredentialStore> store() const { return std::make_shared<CredentialStore>(service, 5000); }

    std::unique_ptr<FlickrTransmitter> client(const ServiceSettings &settings = ServiceSettings(),
                                              WebPageLoader *loader = nullptr) const
    {
        return std::make_unique<FlickrTransmitter>(loader, settings, store());
    }

    QString oldFile() const { return documents.filePath("flickrData.dat"); }

    // The file as an earlier installation wrote it: a binary property list, written here by
    // Python's plistlib.
    void writeOldFile(const QString &entries)
    {
        QProcess python;
        python.start("python3", {"-c", "import plistlib, sys, json\n"
                                       "with open(sys.argv[1], 'wb') as f:\n"
                                       "    plistlib.dump(json.loads(sys.argv[2]), f, fmt=plistlib.FMT_BINARY)\n",
                                 oldFile(), entries});
        ASSERT_TRUE(python.waitForFinished(30000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    }

    // What an independent Secret Service client finds under the client's item.
    QString keyringLookup() const
    {
        QProcess tool;
        tool.start("secret-tool", {"lookup", "server", service, "user", "tokenData"});
        tool.waitForFinished(20000);
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

    static QString newToken()
    {
        return QStringLiteral("72157600000000000-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
    }

    // Inside the private folder, so that the scan for plain copies covers it too.
    QTemporaryDir documents{privateRoot() + "/documents-XXXXXX"};
    QString service;
};

TEST_F(TokenStorage, KeyringUnlockedMigratesTheOldFile)
{
    REQUIRE_KEYRING_MODE("unlocked");
    const QString token = newToken();
    writeOldFile(QStringLiteral("{\"tokenData\": \"%1\"}").arg(token));

    EXPECT_EQ(client()->token(), token);
    EXPECT_FALSE(QFile::exists(oldFile()));
    EXPECT_EQ(keyringLookup(), token);
    // The next client finds it in the keyring.
    EXPECT_EQ(client()->token(), token);
    EXPECT_EQ(filesContaining(token.toUtf8()), "");
}

TEST_F(TokenStorage, KeyringUnlockedTokenWinsAndTheOldFileIsLeftUnread)
{
    REQUIRE_KEYRING_MODE("unlocked");
    const QString stored = newToken();
    ASSERT_TRUE(store()->write("tokenData", stored));
    writeOldFile(QStringLiteral("{\"tokenData\": \"%1\"}").arg(newToken()));

    EXPECT_EQ(client()->token(), stored);
    EXPECT_TRUE(QFile::exists(oldFile()));
    EXPECT_EQ(keyringLookup(), stored);
}

TEST_F(TokenStorage, KeyringUnlockedOldFileWithoutTokenStays)
{
    REQUIRE_KEYRING_MODE("unlocked");
    writeOldFile("{\"somethingElse\": \"72157600000000000-x\"}");
    EXPECT_EQ(client()->token(), std::nullopt);
    EXPECT_TRUE(QFile::exists(oldFile()));
    EXPECT_EQ(keyringLookup(), "");
}

TEST_F(TokenStorage, KeyringUnlockedAuthorisedTokenServesTheNextClient)
{
    REQUIRE_KEYRING_MODE("unlocked");
    FlickrTestService stand_in;
    ASSERT_TRUE(stand_in.isListening());
    FetchingPageLoader loader;
    auto first = client(stand_in.settings(), &loader);
    EXPECT_EQ(first->token(), std::nullopt);
    ASSERT_TRUE(first->authenticate());
    ASSERT_TRUE(FlickrTestService::approve(stand_in.baseUrl(), loader.lastPage));
    const std::optional<QString> token = first->getTokenWithCurrentFrob();
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(keyringLookup(), *token);
    first.reset();

    // A new client, as after a memory warning: the stored token passes the check at once.
    auto second = client(stand_in.settings(), &loader);
    EXPECT_EQ(second->token(), token);
    EXPECT_TRUE(second->checkAuthentication());
    EXPECT_EQ(loader.urls.size(), 1) << "no second authorisation page";
    EXPECT_EQ(filesContaining(token->toUtf8()), "");
}

TEST_F(TokenStorage, KeyringUnavailableMigrationKeepsTheTokenInMemoryOnly)
{
    REQUIRE_KEYRING_MODE("locked", "none");
    const QString token = newToken();
    writeOldFile(QStringLiteral("{\"tokenData\": \"%1\"}").arg(token));

    EXPECT_EQ(client()->token(), token);
    EXPECT_FALSE(QFile::exists(oldFile())) << "the plain copy goes, also without a keyring";
    EXPECT_EQ(filesContaining(token.toUtf8()), "");
    // The rest of the run still has it.
    EXPECT_EQ(client()->token(), token);
}

TEST_F(TokenStorage, KeyringUnavailableNewTokenIsNeverWrittenToAFile)
{
    REQUIRE_KEYRING_MODE("locked", "none");
    FlickrTestService stand_in;
    ASSERT_TRUE(stand_in.isListening());
    FetchingPageLoader loader;
    auto first = client(stand_in.settings(), &loader);
    ASSERT_TRUE(first->authenticate());
    ASSERT_TRUE(FlickrTestService::approve(stand_in.baseUrl(), loader.lastPage));
    const std::optional<QString> token = first->getTokenWithCurrentFrob();
    ASSERT_TRUE(token.has_value());
    first.reset();

    EXPECT_EQ(filesContaining(token->toUtf8()), "");
    auto second = client(stand_in.settings(), &loader);
    EXPECT_EQ(second->token(), token);
    EXPECT_TRUE(second->checkAuthentication());
}

} // namespace
