// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/script/InputScript.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

// Pins down the script language from both sides: text goes through parse to commands, and commands
// go through format back to text. Some tests check the fields and line numbers that come out of a
// script, a table of bad scripts checks how errors are worded, and the others send values on a
// round trip and expect them back unchanged. The commands share one record type, and a command's
// kind tells which of its fields carry meaning.
TEST(InputScriptTest, ReadsEveryCommand)
{
    QString error;
    // The 14 lines give 12 commands, since a comment line and an empty line yield none. A # also
    // ends a command partway through a line, while the space inside the file name is kept.
    auto script = InputScript::parse(QStringLiteral(
                                         "# a melt\n"
                                         "open /tmp/my photo.jpg\n"
                                         "begin 1:160,230 2:100.5,50\n"
                                         "move 2:110,60   # only the second finger\n"
                                         "end 1:160,230 2:110,60\n"
                                         "accel 0.1 -0.2 -0.98 3.5\n"
                                         "accel 0 0 -1\n"
                                         "tap wave\n"
                                         "answer 1\n"
                                         "wait 0.72\n"
                                         "turn left\n"
                                         "capture out.png\n"
                                         "\n"
                                         "quit\n"),
                                     &error);
    ASSERT_TRUE(script) << error.toStdString();
    const auto &c = script->commands();
    ASSERT_EQ(c.size(), 12u);
    EXPECT_EQ(c[0].kind, InputScript::Kind::Open);
    EXPECT_EQ(c[0].text, QStringLiteral("/tmp/my photo.jpg"));
    EXPECT_EQ(c[0].line, 2);
    ASSERT_EQ(c[1].touches.size(), 2u);
    EXPECT_EQ(c[1].touches[1].id, 2);
    EXPECT_EQ(c[1].touches[1].x, 100.5f);
    EXPECT_EQ(c[2].kind, InputScript::Kind::Move);
    // A move may name just the fingers that moved; finger 1 is not filled in from the begin line.
    ASSERT_EQ(c[2].touches.size(), 1u);
    EXPECT_EQ(c[4].sample.timestamp, 3.5);
    // The sum 3.5 + 0.01 is rounded, so it is compared to within a few last places, unlike the 3.5
    // that was written out.
    EXPECT_DOUBLE_EQ(c[5].sample.timestamp, 3.51) << "the previous timestamp + 0.01";
    EXPECT_EQ(c[5].sample.z, -1.0);
    EXPECT_EQ(c[6].text, QStringLiteral("wave"));
    EXPECT_EQ(c[7].index, 1);
    EXPECT_EQ(c[8].seconds, 0.72);
    EXPECT_EQ(c[9].text, QStringLiteral("left"));
    EXPECT_EQ(c[10].text, QStringLiteral("out.png"));
    EXPECT_EQ(c[11].kind, InputScript::Kind::Quit);
}

TEST(InputScriptTest, ErrorsNameTheLine)
{
    // message is the beginning of the expected error, not the whole of it, so an entry can stop
    // where the rest of the wording is not being tested.
    struct Bad {
        const char *script;
        const char *message;
    };
    const Bad cases[] = {
        {"wait 1\nfly away\n", "line 2: unknown command"},
        {"begin 1:abc,3\n", "line 1: bad touch"},
        {"begin 1:3\n", "line 1: bad touch"},
        {"begin\n", "line 1: “begin” needs"},
        {"accel 1 2\n", "line 1: “accel” needs"},
        {"accel 1 2 x\n", "line 1: bad number"},
        {"wait -1\n", "line 1: “wait” needs"},
        {"wait soon\n", "line 1: “wait” needs"},
        {"tap button\n", "line 1: “tap” needs one of"},
        {"answer yes\n", "line 1: “answer” needs"},
        {"turn around\n", "line 1: “turn” needs"},
        {"open\n", "line 1: “open” needs"},
        {"begin 1:1,1 1:2,2\n", "line 1: finger 1 is listed twice"},
        {"# fine\n\nquit now\n", "line 3: “quit” takes nothing"},
        {"undo 2\n", "line 1: “undo” takes nothing"},
        {"wait 1\nredo all\n", "line 2: “redo” takes nothing"},
        {"export-animation\n", "line 1: “export-animation” needs a file name"},
        {"export-animation loop.gif 0\n", "line 1: the animation's length must be more than 0"},
        // Coordinates beyond any screen, and numbers that are finite in double but not in float.
        {"move 1:1e39,1e39\n", "line 1: touch “1:1e39,1e39” lies beyond ±1000000 points"},
        {"begin 1:160,-3e38\n", "line 1: touch “1:160,-3e38” lies beyond"},
        {"begin 2:1000000.5,0\n", "line 1: touch “2:1000000.5,0” lies beyond"},
        {"end 1:inf,2\n", "line 1: bad touch"},
        {"end 1:nan,2\n", "line 1: bad touch"},
        {"begin 99999999999:1,2\n", "line 1: bad touch"},
        {"accel 1e300 0 -1\n", "line 1: “1e300” g is beyond any accelerometer"},
        {"accel 0 0 -1 inf\n", "line 1: bad number"},
        {"wait 1e300\n", "line 1: “wait” needs a number of seconds up to 86400"},
        {"brush 50\n", "line 1: “brush” needs a size and a strength"},
        {"brush 20 100\n", "line 1: “brush” needs a size and a strength in per cent, each 25 to 400"},
        {"brush 100 401\n", "line 1: “brush” needs"},
        {"brush nan 100\n", "line 1: “brush” needs"},
        {"detail 3\n", "line 1: “detail” needs 8, 4 or 2"},
        {"detail\n", "line 1: “detail” needs"},
        {"protect everything\n", "line 1: “protect” needs one of: paint, free, off"},
        {"mirror up-down\n", "line 1: “mirror” needs one of: off, left-right, four-way"},
        {"begin -1:10,20*0\n", "line 1: bad touch “-1:10,20*0”: a finger's gain is 0.01 to 100"},
        {"begin -1:10,20*x\n", "line 1: bad touch “-1:10,20*x”: a finger's gain"},
    };
    for (const Bad &bad : cases) {
        // A new string for each case, so an error left by the one before cannot pass for this
        // one's.
        QString error;
        EXPECT_FALSE(InputScript::parse(QString::fromUtf8(bad.script), &error)) << bad.script;
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(bad.message))) << bad.script << " gave " << error.toStdString();
    }
}

TEST(InputScriptTest, UndoAndRedoReadAndWriteBack)
{
    QString error;
    auto script = InputScript::parse(QStringLiteral("undo\nredo   # again\n"), &error);
    ASSERT_TRUE(script) << error.toStdString();
    ASSERT_EQ(script->commands().size(), 2u);
    EXPECT_EQ(script->commands()[0].kind, InputScript::Kind::Undo);
    EXPECT_EQ(script->commands()[1].kind, InputScript::Kind::Redo);
    // format gives the bare command, without a line end and without the comment that stood behind
    // it.
    EXPECT_EQ(InputScript::format(script->commands()[0]), QStringLiteral("undo"));
    EXPECT_EQ(InputScript::format(script->commands()[1]), QStringLiteral("redo"));
}

// The tool settings: brush, grid detail, protect brush and mirror, read and written back.
TEST(InputScriptTest, ToolSettingsReadAndWriteBack)
{
    QString error;
    auto script = InputScript::parse(QStringLiteral("brush 50 212.5\ndetail 4\nprotect paint\nprotect free\nmirror four-way\nmirror off\n"),
                                     &error);
    ASSERT_TRUE(script) << error.toStdString();
    const auto &c = script->commands();
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].kind, InputScript::Kind::Brush);
    EXPECT_EQ(c[0].size, 50.0);
    EXPECT_EQ(c[0].strength, 212.5);
    EXPECT_EQ(c[1].kind, InputScript::Kind::Detail);
    // index and text serve several commands: index holds the detail here and the choice of an
    // answer elsewhere, while text holds the mode of protect and mirror as the word that was
    // written.
    EXPECT_EQ(c[1].index, 4);
    EXPECT_EQ(c[2].kind, InputScript::Kind::Protect);
    EXPECT_EQ(c[3].text, QStringLiteral("free"));
    EXPECT_EQ(c[4].kind, InputScript::Kind::Mirror);
    EXPECT_EQ(c[4].text, QStringLiteral("four-way"));
    QStringList lines;
    for (const auto &command : c) {
        lines << InputScript::format(command);
    }
    // Joined with line ends, the formatted commands must equal the script but for its last line
    // end; 212.5 keeps its fraction and 50 gains none.
    EXPECT_EQ(lines.join(QLatin1Char('\n')),
              QStringLiteral("brush 50 212.5\ndetail 4\nprotect paint\nprotect free\nmirror four-way\nmirror off"));
}

TEST(InputScriptTest, FormattedCommandsReadBackExactly)
{
    InputScript::Command accel;
    accel.kind = InputScript::Kind::Accel;
    // These values have no short exact decimal form. A double may need 17 significant digits and a
    // float 9 to come back unchanged, so a format that wrote fewer would fail here.
    accel.sample = AccelerationSample{0.1, -1.0 / 3.0, 0.7071067811865476, 12.345678901234567};
    InputScript::Command move;
    move.kind = InputScript::Kind::Move;
    move.touches = {Touch{3, 123.456789f, 0.1f, 0, 0}};
    InputScript::Command wait;
    wait.kind = InputScript::Kind::Wait;
    wait.seconds = 0.01;
    const QString text = InputScript::format(accel) + "\n" + InputScript::format(move) + "\n" + InputScript::format(wait) + "\n";
    QString error;
    auto script = InputScript::parse(text, &error);
    ASSERT_TRUE(script) << error.toStdString();
    const auto &c = script->commands();
    EXPECT_EQ(c[0].sample.x, accel.sample.x);
    EXPECT_EQ(c[0].sample.y, accel.sample.y);
    EXPECT_EQ(c[0].sample.z, accel.sample.z);
    EXPECT_EQ(c[0].sample.timestamp, accel.sample.timestamp);
    EXPECT_EQ(c[1].touches[0].x, 123.456789f);
    EXPECT_EQ(c[1].touches[0].y, 0.1f);
    EXPECT_EQ(c[2].seconds, 0.01);
}

// The mouse's fingers carry their gain, so that a recorded drag replays to the same melt.
TEST(InputScriptTest, AFingersGainReadsAndWritesBack)
{
    InputScript::Command move;
    move.kind = InputScript::Kind::Begin;
    // 1 / 0.35f takes nine digits, 2.85714293, to read back as the same float. The second finger
    // has the default gain of 1, which is left out of the text and comes back as 1.
    move.touches = {Touch{-1, 100.0f, 200.0f, 0, 0, 1.0f / 0.35f}, Touch{2, 5.0f, 6.0f, 0, 0}};
    const QString line = InputScript::format(move);
    EXPECT_EQ(line, QStringLiteral("begin -1:100,200*2.85714293 2:5,6"));
    QString error;
    auto script = InputScript::parse(line, &error);
    ASSERT_TRUE(script) << error.toStdString();
    EXPECT_EQ(script->commands()[0].touches[0].gain, 1.0f / 0.35f);
    EXPECT_EQ(script->commands()[0].touches[1].gain, 1.0f);
}

// export-animation FILE [SECONDS]: the file may hold spaces; a last word that is a number is the
// loop's length.
TEST(InputScriptTest, ExportAnimationTakesAFileAndAnOptionalLength)
{
    struct Case {
        const char *line;
        const char *file;
        double seconds;
    };
    // Extra spaces before the file name and before the length fall away, while those inside the
    // name stay. In the last case the comment is cut off; the last word left, b/c.gif, is not a
    // number, so there is no length.
    const Case cases[] = {
        {"export-animation loop.webp", "loop.webp", 0.0},
        {"export-animation loop.gif 2.5", "loop.gif", 2.5},
        {"export-animation  my wobble.mp4   1", "my wobble.mp4", 1.0},
        {"export-animation /tmp/a b/c.gif # a comment", "/tmp/a b/c.gif", 0.0},
    };
    for (const Case &c : cases) {
        QString error;
        auto script = InputScript::parse(QString::fromUtf8(c.line), &error);
        ASSERT_TRUE(script) << c.line << ": " << error.toStdString();
        ASSERT_EQ(script->commands().size(), 1u);
        const InputScript::Command &command = script->commands().front();
        EXPECT_EQ(command.kind, InputScript::Kind::ExportAnimation);
        EXPECT_EQ(command.text, QString::fromUtf8(c.file));
        // 0 means that no length was given. It cannot be mixed up with a real one, because a 0
        // written in a script is refused as an error.
        EXPECT_EQ(command.seconds, c.seconds);
        // The way back matters too: format must write a name with spaces, with or without a
        // length, so that parse splits it at the same place.
        auto again = InputScript::parse(InputScript::format(command), &error);
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_EQ(again->commands().front().text, command.text);
        EXPECT_EQ(again->commands().front().seconds, command.seconds);
    }
}

// The edges of what a script may hold are written back as they were read: the largest
// coordinates and the sign of a zero (found by the script parser's fuzz target).
TEST(InputScriptTest, EdgeValuesReadBackToTheBit)
{
    InputScript::Command move;
    move.kind = InputScript::Kind::Move;
    // Exactly 1000000 is still allowed in either direction. The second finger's zeros differ only
    // in sign.
    move.touches = {Touch{1, -1.0e6f, 1.0e6f, 0, 0}, Touch{2, -0.0f, 0.0f, 0, 0}};
    InputScript::Command accel;
    accel.kind = InputScript::Kind::Accel;
    accel.sample = AccelerationSample{-0.0, 1000.0, -1000.0, -0.0};
    QString error;
    auto script = InputScript::parse(InputScript::format(move) + "\n" + InputScript::format(accel) + "\n", &error);
    ASSERT_TRUE(script) << error.toStdString();
    const auto &c = script->commands();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(c[0].touches[0].x), std::bit_cast<std::uint32_t>(-1.0e6f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(c[0].touches[0].y), std::bit_cast<std::uint32_t>(1.0e6f));
    // signbit is needed because -0.0f == 0.0f holds; a format that dropped the minus would pass a
    // check for equality.
    EXPECT_TRUE(std::signbit(c[0].touches[1].x)) << InputScript::format(move).toStdString();
    EXPECT_FALSE(std::signbit(c[0].touches[1].y));
    EXPECT_TRUE(std::signbit(c[1].sample.x)) << InputScript::format(accel).toStdString();
    EXPECT_TRUE(std::signbit(c[1].sample.timestamp));
    EXPECT_EQ(c[1].sample.z, -1000.0);
}
