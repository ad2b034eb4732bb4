// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/Sha256.h"

#include "PythonScript.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Bytes that differ at every position, so a digest that skips or repeats a piece differs too.
QByteArray pattern(qsizetype size, unsigned seed)
{
    // Left unfilled because the loop below writes every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    unsigned state = seed;
    for (char &c : bytes) {
        // Unsigned overflow wraps by definition, so a size and seed give the same bytes on each
        // run.
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a sequence repeat soonest: with both
        // constants odd, the lowest bit merely alternates.
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

TEST(Sha256Test, PublishedTestVectors)
{
    struct Case {
        QByteArray message;
        const char *digest;
    };
    const std::vector<Case> cases = {
        {QByteArray(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {QByteArrayLiteral("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {QByteArrayLiteral("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {QByteArray(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case &c : cases) {
        // toHex() writes lower case, so the digests in the table must be lower case too.
        EXPECT_EQ(Sha256::hash(c.message).toHex(), QByteArray(c.digest)) << c.message.size() << " bytes";
    }
}

TEST(Sha256Test, AgreesWithQtAcrossBlockBoundaries)
{
    // Around the 64-byte block and the 55/56-byte edge where the length no longer fits the last block.
    for (qsizetype size : {1, 54, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 4096 * 1024 + 200}) {
        // Padding adds one byte and an 8-byte length: 55 bytes fill one block exactly, 56 need a
        // second, and 119 and 120 are the same edge one block later.
        const QByteArray bytes = pattern(size, static_cast<unsigned>(size));
        EXPECT_EQ(Sha256::hash(bytes), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)) << size << " bytes";
    }
}

TEST(Sha256Test, AgreesWithPythonsHashlibOnAPhotoSizedFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("photo.bin"));
    // The 3 extra bytes leave a partly filled last block after the whole ones.
    const QByteArray bytes = pattern(14 * 1024 * 1024 + 3, 9);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Closing writes out what is still buffered, before Python opens the file by its path.
    file.close();
    const PythonScript python = PythonScript::run(
        QStringLiteral("import hashlib, sys\nprint(hashlib.sha256(open(sys.argv[1], 'rb').read()).hexdigest())"), {path});
    ASSERT_TRUE(python.succeeded()) << python.errors.constData();
    // Python's print() ends the digest with a line break, which trimmed() takes off.
    EXPECT_EQ(Sha256::hash(bytes).toHex(), python.output.trimmed());
}

TEST(Sha256Test, ViewsOfPartOfABufferHashOnlyThatPart)
{
    const QByteArray bytes = pattern(1000, 3);
    // The view does not own its bytes, so the buffer has to outlive it. It starts 36 bytes past a
    // 64-byte boundary and ends with a block of 60 bytes, so neither end is aligned.
    const QByteArrayView middle = QByteArrayView(bytes).sliced(100, 700);
    EXPECT_EQ(Sha256::hash(middle), QCryptographicHash::hash(bytes.mid(100, 700), QCryptographicHash::Sha256));
}

} // namespace
