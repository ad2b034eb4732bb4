// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/sharing/ServiceSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentGuard {
public:
    void set(const char *name, const QByteArray &value)
    {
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
        mSaved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    std::vector<std::pair<const char *, std::optional<QByteArray>>> mSaved;
};

const char *kVariables[] = {"GOOPIX_SERVICE_SETTINGS",   "GOOPIX_SERVICE_API_KEY",     "GOOPIX_SERVICE_SHARED_SECRET",
                            "GOOPIX_SERVICE_API_ADDRESS", "GOOPIX_SERVICE_WEB_ADDRESS", "GOOPIX_PRODUCT_SITE_ADDRESS"};

class ServiceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *name : kVariables)
            env.unset(name);
        env.set("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    }
    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    QTemporaryDir dir;
    EnvironmentGuard env;
};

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

TEST_F(ServiceSettingsTest, DefaultFileIsInTheConfigFolder)
{
    EXPECT_EQ(ServiceSettings::settingsFilePath(), dir.filePath("config") + "/goopix/service.conf");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("config/goopix")));
    writeFile("config/goopix/service.conf", kFile);
    EXPECT_EQ(ServiceSettings::load().apiAddress, "https://api.example.test");
}

TEST_F(ServiceSettingsTest, NamedFileAndEnvironmentOverride)
{
    env.set("GOOPIX_SERVICE_SETTINGS", writeFile("other.conf", kFile).toUtf8());
    env.set("GOOPIX_SERVICE_API_ADDRESS", "http://127.0.0.1:8080//");
    env.set("GOOPIX_SERVICE_SHARED_SECRET", "0000111122223333");
    const ServiceSettings s = ServiceSettings::load();
    EXPECT_EQ(s.apiAddress, "http://127.0.0.1:8080");
    EXPECT_EQ(s.sharedSecret, "0000111122223333");
    EXPECT_EQ(s.apiKey, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(s.webAddress, "https://www.example.test");
}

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

    ServiceSettings partial = ServiceSettings::fromFile(writeFile("partial.conf", "service_api_key=k\n"));
    EXPECT_EQ(partial.apiKey, "k");
    EXPECT_FALSE(partial.isComplete());
}

} // namespace
