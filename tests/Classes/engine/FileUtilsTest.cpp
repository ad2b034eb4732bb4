// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/engine/FileUtils.h"

#include "Classes/engine/Goopix.h"
#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/MessageCapture.h"
#include "platform/foundation/PropertyListPrinter.h"
#include "platform/foundation/PythonScript.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Checks the upper-case MD5 digest against fixed values and Python's hashlib, and the storing of
// property lists in the Documents directory. The digest tests need no setup; the store tests use a
// fixture that points the shared Documents override at a temporary directory and puts the old path
// back afterwards.
TEST(FileUtils, MD5ForStringGivesUpperCaseHexOfTheUtf8Bytes)
{
    EXPECT_EQ(FileUtils::MD5ForString(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(FileUtils::MD5ForString(QStringLiteral("The quick brown fox jumps over the lazy dog")),
              QStringLiteral("9E107D9D372BB6826BD81D3542A419D6"));
}

TEST(FileUtils, MD5ForStringAgreesWithHashlib)
{
    // Besides ASCII the texts hold characters of two, three and four UTF-8 bytes, the last a
    // surrogate pair in QString, and 1000 letters that run over many 64-byte MD5 blocks.
    const QStringList texts{QStringLiteral("secretapi_keykeymethodflickr.auth.getFrob"),
                            QStringLiteral("Gr\u00fc\u00dfe \u2713 \U0001F600"), QStringLiteral("\u00e9"),
                            QString(1000, u'x')};
    QStringList arguments;
    for (const QString &text : texts) {
        arguments << text;
    }
    // The script starts at the left margin because Python reads indentation. The texts begin at
    // sys.argv[1], as entry 0 is the script itself.
    const auto result = PythonScript::run(R"(
import hashlib, sys
for text in sys.argv[1:]:
    print(hashlib.md5(text.encode("utf-8")).hexdigest().upper())
)",
                                          arguments);
    ASSERT_TRUE(result.succeeded()) << result.errors.toStdString();
    // The output ends in a newline; without SkipEmptyParts the four texts would give five parts.
    const QStringList expected = QString::fromUtf8(result.output).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString digest = FileUtils::MD5ForString(texts[i]);
        EXPECT_EQ(digest, expected[i]) << i;
        EXPECT_EQ(digest.size(), 32);
        EXPECT_EQ(digest, digest.toUpper());
    }
}

class FileUtilsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        // Saved before it is replaced, so that TearDown can restore it for later tests while mTemp
        // still exists.
        mSavedOverride = DocumentsDirectory::overridePath();
        DocumentsDirectory::setOverride(mTemp.filePath("Documents"));
    }
    void TearDown() override { DocumentsDirectory::setOverride(mSavedOverride); }

    QTemporaryDir mTemp;

private:
    QString mSavedOverride;
};

TEST_F(FileUtilsStore, SharesTheEnginesDocumentStore)
{
    PropertyList token;
    token.insert(QStringLiteral("tokenData"), PropertyList::string(QStringLiteral("72157-abc")));
    ASSERT_TRUE(FileUtils::writeDataToFile(QStringLiteral("flickrData.dat"), token));
    EXPECT_TRUE(QFile::exists(mTemp.filePath("Documents/flickrData.dat")));
    // Writing through one class and reading through the other, in both directions, shows that they
    // agree on folder and format.
    EXPECT_EQ(*Goopix::readDataFromFile(QStringLiteral("flickrData.dat")), token);

    ASSERT_TRUE(Goopix::writeDataToFile(QStringLiteral("other.dat"), PropertyList::array()));
    EXPECT_EQ(*FileUtils::readDataFromFile(QStringLiteral("other.dat")), PropertyList::array());
}

TEST_F(FileUtilsStore, MissingFileAndMissingDirectory)
{
    MessageCapture log;
    EXPECT_FALSE(FileUtils::readDataFromFile(QStringLiteral("flickrData.dat")));
    EXPECT_TRUE(log.warnings().isEmpty());

    // A plain file stands where the parent directory should be. Nothing can be created below it,
    // so the write has to fail.
    QFile blocker(mTemp.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DocumentsDirectory::setOverride(mTemp.filePath("blocker/Documents"));
    EXPECT_FALSE(FileUtils::writeDataToFile(QStringLiteral("flickrData.dat"), PropertyList()));
    // The whole list is compared, so this must be the only warning.
    EXPECT_EQ(log.warnings(), QStringList{QStringLiteral("Documents directory not found!")});
}

} // namespace
