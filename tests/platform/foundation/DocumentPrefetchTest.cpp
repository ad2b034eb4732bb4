// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/DocumentPrefetch.h"

#include "platform/foundation/DocumentStore.h"
#include "platform/foundation/DocumentsDirectory.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points the Documents directory at a temporary folder, writes small dictionaries there through
// the store, starts a prefetch and checks what comes out of it. Files are named to the prefetch by
// bare name but taken by full path, so the override must be in place before either. One test takes
// results directly; the other changes the file after the start and reads through the store, which
// must not hand out the outdated copy.
class DocumentPrefetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        DocumentsDirectory::setOverride(folder.path());
    }
    void TearDown() override { DocumentsDirectory::setOverride(QString()); }

    static PropertyList list(const QString &text)
    {
        PropertyList dictionary = PropertyList::dictionary();
        dictionary.insert(QStringLiteral("text"), PropertyList::string(text));
        return dictionary;
    }
    static QString textOf(const std::optional<PropertyList> &read)
    {
        // A failed read and a dictionary without "text" both give a null string, so callers that
        // must tell them apart check the optional as well.
        return read && read->value(QStringLiteral("text")) ? read->value(QStringLiteral("text"))->toString() : QString();
    }
    QString path(const QString &name) const { return folder.filePath(name); }

    // Deletes the folder with its files when the fixture is destroyed, which is after TearDown has
    // lifted the override.
    QTemporaryDir folder;
};

} // namespace

TEST_F(DocumentPrefetchTest, AReadTakesThePrefetchedFileOnceAndItIsWhatTheFileHolds)
{
    ASSERT_TRUE(DocumentStore::writeDataToFile(QStringLiteral("a.dat"), list(QStringLiteral("first"))));
    DocumentPrefetch::start({QStringLiteral("a.dat"), QStringLiteral("missing.dat")});

    const std::optional<DocumentPrefetch::Result> read = DocumentPrefetch::take(path(QStringLiteral("a.dat")));
    ASSERT_TRUE(read);
    EXPECT_EQ(textOf(read->list), QStringLiteral("first"));
    EXPECT_FALSE(DocumentPrefetch::take(path(QStringLiteral("a.dat")))) << "handed out once";

    // A missing file is prefetched as missing, with the store's own reason.
    const std::optional<DocumentPrefetch::Result> missing = DocumentPrefetch::take(path(QStringLiteral("missing.dat")));
    // There are two levels here: the outer optional says that a prefetch was made for this path,
    // the inner list whether it could be read.
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->list);
    EXPECT_TRUE(missing->error.contains(QStringLiteral("missing.dat"))) << missing->error.toStdString();
}

TEST_F(DocumentPrefetchTest, AFileThatChangedAfterItWasPrefetchedIsReadAgain)
{
    struct Case {
        const char *what;
        bool existsFirst;
        bool replace; // else remove
    };
    // In "made" the prefetch may have recorded that the file is missing, and that answer must go
    // stale just like old content.
    for (const Case c : {Case{"replaced", true, true}, Case{"made", false, true}, Case{"removed", true, false}}) {
        // A name for each case keeps one case's prefetched result from reaching the next.
        const QString name = QStringLiteral("%1.dat").arg(QLatin1String(c.what));
        if (c.existsFirst) {
            ASSERT_TRUE(DocumentStore::writeDataToFile(name, list(QStringLiteral("old"))));
        }
        // Whether the prefetch reads before, during or after the change, what the store gives
        // afterwards is the file as it is then.
        DocumentPrefetch::start({name});
        if (c.replace) {
            ASSERT_TRUE(DocumentStore::writeDataToFile(name, list(QStringLiteral("new"))));
        } else {
            ASSERT_TRUE(QFile::remove(path(name)));
        }
        // Through the store, as the engine reads it: the file as it is now.
        QString error;
        const std::optional<PropertyList> read = DocumentStore::readDataFromFile(name, &error);
        EXPECT_EQ(textOf(read), c.replace ? QStringLiteral("new") : QString()) << c.what;
        // The text alone cannot show that a removed file gave nothing, so the presence of a result
        // is checked too.
        EXPECT_EQ(read.has_value(), c.replace) << c.what << " " << error.toStdString();
    }
}
