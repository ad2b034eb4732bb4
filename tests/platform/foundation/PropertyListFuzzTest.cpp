// SPDX-License-Identifier: GPL-3.0-or-later
// Mutated files must never crash the reader, and whatever it accepts must survive a round
// trip through the writer unchanged. Deterministic seed, bounded iterations.
#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/PropertyListReader.h"

#include "PropertyListPrinter.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Builds four valid property lists, three written as binary and one as XML text, damages them at
// random and feeds the results to the reader. Each seed goes through 20000 rounds: mutate() edits
// a copy, the reader refuses it with a message or returns a value, and an accepted value is
// written as binary, read again and compared. One random generator runs through all rounds, so an
// input depends on every draw made before it. Adding a seed or a draw therefore changes the inputs
// that come after it.
std::vector<QByteArray> seeds()
{
    PropertyList mesh = PropertyList::array();
    // In the binary format a count of 15 or more no longer fits the marker byte and gets a
    // separate integer. The 64 numbers here and the 300 data bytes below both take that form.
    for (int k = 0; k < 64; ++k) {
        mesh.append(PropertyList::float32(float(k) * 8.2051287f));
    }
    PropertyList texture;
    texture.insert(QStringLiteral("TextureData"), PropertyList::data(QByteArray(300, '\x7f')));
    texture.insert(QStringLiteral("RenderWidth"), PropertyList::integer(320));
    texture.insert(QStringLiteral("RenderHeight"), PropertyList::integer(239));

    PropertyList rich;
    PropertyList nested = PropertyList::array();
    // Non-ASCII text is stored as UTF-16 in binary files, and the last character needs a surrogate
    // pair there.
    nested.append(PropertyList::string(QStringLiteral("Gr\u00fc\u00dfe \U0001F600")));
    nested.append(PropertyList::dateFromReferenceSeconds(1e6));
    nested.append(PropertyList::boolean(true));
    PropertyList deeper;
    // deeper receives nested as it is now, with three entries. Appending deeper to nested
    // afterwards adds a level and makes no cycle, because containers behave as values.
    deeper.insert(QStringLiteral("x"), nested);
    nested.append(deeper);
    rich.insert(QStringLiteral("MeshData"), mesh);
    rich.insert(QStringLiteral("nested"), nested);
    rich.insert(QStringLiteral("n"), PropertyList::integer(-40));
    rich.insert(QStringLiteral("r"), PropertyList::real(0.25));

    std::vector<QByteArray> files;
    for (const PropertyList &value : {mesh, texture, rich}) {
        files.push_back(*BinaryPropertyListWriter::write(value));
    }
    files.push_back("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><array><integer>1</integer>"
                    "<real>2.5</real><string>t&amp;x</string><data>AAEC</data><date>2024-01-01T00:00:00Z</date>"
                    "<true/><dict/></array><key>b</key><integer>0x10</integer></dict></plist>");
    return files;
}

// The bytes are taken by value, so the seed stays intact. The generator is taken by reference, so
// its state moves on from call to call.
QByteArray mutate(QByteArray bytes, std::mt19937 &random)
{
    static const char interesting[] = {'\x00', '\x01', '\x0f', '\x10', '\x13', '\x22', '\x33', '\x4f', '\x6f',
                                       '\x7f', '\x80', '\xa1', '\xaf', '\xd1', '\xdf', '\xff', '<', '>', '/'};
    // Gives 0 to limit - 1, so pick(6) is 0 to 5. A limit of 0 is raised to give 0, since the
    // distribution requires its lower bound not to exceed the upper.
    auto pick = [&](int limit) { return int(std::uniform_int_distribution<int>(0, std::max(limit - 1, 0))(random)); };
    const int edits = 1 + pick(4);
    // One to four edits. A cut or a removal may leave nothing, and the cases below index into the
    // bytes, so the loop stops once they are empty.
    for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
        switch (pick(6)) {
        case 0: // flip one bit
            bytes[pick(int(bytes.size()))] ^= char(1 << pick(8));
            break;
        case 1: // an interesting byte anywhere
            bytes[pick(int(bytes.size()))] = interesting[pick(int(sizeof(interesting)))];
            break;
        case 2: // an interesting byte in the trailer, where sizes and counts live
            // Counts back from the last byte: with 40 bytes the index lies in 8 to 39, with 10
            // bytes in 0 to 9.
            bytes[int(bytes.size()) - 1 - pick(std::min(32, int(bytes.size())))] = interesting[pick(int(sizeof(interesting)))];
            break;
        case 3: // cut the file
            // The new length is at most size - 1, so at least one byte goes.
            bytes.truncate(pick(int(bytes.size())));
            break;
        case 4: { // repeat a piece
            const int from = pick(int(bytes.size()));
            const int length = 1 + pick(16);
            // mid() stops at the end of the array, so a piece starting near the end is shorter
            // than length.
            bytes.insert(pick(int(bytes.size())), bytes.mid(from, length));
            break;
        }
        default: // drop a piece
            bytes.remove(pick(int(bytes.size())), 1 + pick(8));
            break;
        }
    }
    return bytes;
}

TEST(PropertyListFuzz, MutatedFilesNeverCrashAndAcceptedOnesRoundTrip)
{
    std::mt19937 random(20240517u);
    PropertyListLimits limits;
    limits.maxNodes = 50000; // keeps a mutated file that shares references cheap to refuse
    int accepted = 0;
    int refused = 0;
    for (const QByteArray &seed : seeds()) {
        // An untouched seed must be readable; otherwise refusals of its mutations would say
        // nothing.
        ASSERT_TRUE(PropertyListReader::read(seed, limits));
        for (int i = 0; i < 20000; ++i) {
            const QByteArray input = mutate(seed, random);
            QString error;
            const auto value = PropertyListReader::read(input, limits, &error);
            if (!value) {
                ASSERT_FALSE(error.isEmpty());
                ++refused;
                continue;
            }
            ++accepted;
            const auto written = BinaryPropertyListWriter::write(*value);
            ASSERT_TRUE(written) << describePropertyList(*value);
            const auto back = PropertyListReader::read(*written, limits, &error);
            ASSERT_TRUE(back) << error.toStdString();
            // This relies on equality treating NaN as equal to itself, since a mutated real may
            // well be one. The hex dump is the whole input, enough to reproduce a failure by
            // itself.
            ASSERT_EQ(*back, *value) << input.toHex().toStdString();
        }
    }
    // Both paths of the loop were exercised.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(refused, 100);
}

} // namespace
