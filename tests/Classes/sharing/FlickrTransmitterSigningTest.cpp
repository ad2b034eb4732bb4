// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/sharing/FlickrTransmitter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Python's hashlib, given the signed text of each case, as the independent digest.
QStringList pythonDigests(const QStringList &texts)
{
    // The texts go in as one JSON array on standard input and the digests come back as another in
    // the same order, so a digest is matched to its text by index alone.
    QProcess python;
    python.start("python3", {"-c", "import hashlib, json, sys\n"
                                   "texts = json.load(sys.stdin)\n"
                                   "print(json.dumps([hashlib.md5(t.encode('utf-8')).hexdigest() for t in texts]))\n"});
    python.write(QJsonDocument(QJsonArray::fromStringList(texts)).toJson());
    // The script's json.load reads until its input ends, so without this close it would go on
    // waiting and print nothing.
    python.closeWriteChannel();
    python.waitForFinished(30000);
    QStringList digests;
    // If python3 cannot be started or prints no valid JSON, the parsed array is empty and so is
    // the returned list; the caller notices by comparing sizes.
    for (const QJsonValue &v : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        digests << v.toString();
    return digests;
}

struct SigningCase {
    const char *name;
    // Handed to signature() in this order, which need not be sorted: the upload case gives tags
    // before description.
    FlickrTransmitter::Parameters parameters;
    // The secret and the pairs, sorted by name, as the service computes it.
    QString signedText;
};

const QString kSecret = "fedcba9876543210";
const QString kKey = "0123456789abcdef0123456789abcdef";

// Each signed text is written out by hand as the secret followed by name and value pairs with no
// separators, so frob=f-123456 and perms=write become "frobf-123456permswrite". Nothing here sorts
// the pairs, so a new case must join them in name order itself.
std::vector<SigningCase> cases()
{
    const QString description = FlickrTransmitter::uploadDescription("http://goopix.example/");
    return {
        {"frob request", {{"api_key", kKey}, {"method", "flickr.auth.getFrob"}},
         kSecret + "api_key" + kKey + "methodflickr.auth.getFrob"},
        {"token request, given out of order",
         {{"method", "flickr.auth.getToken"}, {"frob", "72157-abc-1"}, {"api_key", kKey}},
         kSecret + "api_key" + kKey + "frob72157-abc-1methodflickr.auth.getToken"},
        {"authorisation page", {{"api_key", kKey}, {"frob", "f-123456"}, {"perms", "write"}},
         kSecret + "api_key" + kKey + "frobf-123456permswrite"},
        {"photo sizes", {{"api_key", kKey}, {"method", "flickr.photos.getSizes"}, {"photo_id", "5000000001"}},
         kSecret + "api_key" + kKey + "methodflickr.photos.getSizesphoto_id5000000001"},
        {"upload",
         {{"api_key", kKey},
          {"auth_token", "tok-1234567"},
          {"tags", "Goopix iPhone"},
          {"description", description},
          {"content_type", "1"},
          {"title", "Goopix Image"}},
         kSecret + "api_key" + kKey + "auth_tokentok-1234567content_type1description" + description
             + "tagsGoopix iPhonetitleGoopix Image"},
        {"text outside ASCII", {{"api_key", kKey}, {"title", QString::fromUtf8("M\xc3\xa4rchen \xe2\x82\xac")}},
         kSecret + "api_key" + kKey + "title" + QString::fromUtf8("M\xc3\xa4rchen \xe2\x82\xac")},
        {"nothing but the secret", {}, kSecret},
    };
}

TEST(FlickrTransmitterSigning, MatchesHashlibOverTheSortedText)
{
    const auto all = cases();
    QStringList texts;
    for (const auto &c : all)
        texts << c.signedText;
    const QStringList expected = pythonDigests(texts);
    // This has to end the test on a mismatch, because the loop below indexes the digests by case
    // number.
    ASSERT_EQ(expected.size(), qsizetype(all.size())) << "python3 gave no digests";
    const QRegularExpression form("^[0-9A-F]{32}$");
    for (size_t i = 0; i < all.size(); ++i) {
        const QString sig = FlickrTransmitter::signature(kSecret, all[i].parameters);
        EXPECT_TRUE(form.match(sig).hasMatch()) << all[i].name << ": " << sig.toStdString();
        // hexdigest() gives lower-case letters while the client's signature is upper case, hence
        // the conversion.
        EXPECT_EQ(sig, expected[qsizetype(i)].toUpper()) << all[i].name;
    }
}

TEST(FlickrTransmitterSigning, SignatureDependsOnEveryPartAndNotOnTheGivenOrder)
{
    const FlickrTransmitter::Parameters base{{"api_key", kKey}, {"frob", "72157-abc-1"}, {"perms", "write"}};
    const QString sig = FlickrTransmitter::signature(kSecret, base);
    // The same three pairs, handed over as perms, api_key, frob, must give the same signature.
    EXPECT_EQ(FlickrTransmitter::signature(kSecret, {base[2], base[0], base[1]}), sig);
    EXPECT_NE(FlickrTransmitter::signature("0000000000000000", base), sig);
    EXPECT_NE(FlickrTransmitter::signature(kSecret, {base[0], base[1], {"perms", "read"}}), sig);
    // Only a parameter's name differs here, which shows that names are signed as well as values.
    EXPECT_NE(FlickrTransmitter::signature(kSecret, {base[0], base[1], {"permz", "write"}}), sig);
}

TEST(FlickrTransmitterSigning, QueryValuesAreEscapedSoTheyCannotAddParameters)
{
    struct Case {
        QString raw;
        QString inAddress;
    };
    // Letters, digits and - _ . ~ pass unchanged; every other character in the table becomes %XX
    // for each of its UTF-8 bytes, so é, the bytes C3 A9, turns into %C3%A9. A space becomes %20
    // and a plus sign %2B, so the two stay distinct.
    const Case table[] = {
        {"72157623456789012-0a1b2c3d4e5f6a7b-123456", "72157623456789012-0a1b2c3d4e5f6a7b-123456"},
        {"A-Z_a-z.0~9", "A-Z_a-z.0~9"},
        {"x&api_key=evil", "x%26api_key%3Devil"},
        {"a#b+c d%e/f?g", "a%23b%2Bc%20d%25e%2Ff%3Fg"},
        {QString::fromUtf8("\xc3\xa9"), "%C3%A9"},
        {"line\r\nbreak", "line%0D%0Abreak"},
    };
    for (const Case &c : table)
        EXPECT_EQ(FlickrTransmitter::queryValue(c.raw), c.inAddress) << c.raw.toStdString();
}

} // namespace
