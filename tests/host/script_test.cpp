// The script language: every command's arguments, and bad lines reported by line number.

#include "engine/host/script.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Feeds script text to parseScript and compares the commands or the error that come back. A Good
// row pairs one line with the command expected from it, whose arguments are sorted by kind:
// numbers, single words, and free text that may hold spaces. The other tests use scripts of
// several lines to check that comments and blank lines still count towards line numbers, and that
// a bad line is reported with its own number and a telling message.
struct Good {
    const char* line;
    ScriptOp op;
    // In the order written, whatever words stand between them: "drag-node sugar 480 300 1.2" gives
    // {480, 300, 1.2} here and {"sugar"} in words. They are compared exactly, so 50.4 must parse
    // to the same double as the literal in the table.
    std::vector<double> numbers;
    std::vector<std::string> words;
    // For commands that take a file or sound name: everything after the command, inner spaces kept
    // and outer ones trimmed, so "  Kids Fun.mp3  " gives "Kids Fun.mp3". Empty for the other
    // commands.
    std::string rest;
};

TEST(ScriptParser, ParsesEveryCommand) {
    const Good cases[] = {
        {"wait 1.5", ScriptOp::Wait, {1.5}, {}, ""},
        {"tap 10 -20", ScriptOp::Tap, {10, -20}, {}, ""},
        {"down 1 2", ScriptOp::Down, {1, 2}, {}, ""},
        {"move 3 4", ScriptOp::Move, {3, 4}, {}, ""},
        {"up", ScriptOp::Up, {}, {}, ""},
        {"background 2.5", ScriptOp::Background, {2.5}, {}, ""},
        {"foreground", ScriptOp::Foreground, {}, {}, ""},
        {"drag 1 2 3 4 0.5", ScriptOp::Drag, {1, 2, 3, 4, 0.5}, {}, ""},
        {"glide 5 6 2", ScriptOp::Glide, {5, 6, 2}, {}, ""},
        {"circle 100 200 50 -1.5 3", ScriptOp::Circle, {100, 200, 50, -1.5, 3}, {}, ""},
        {"rub 10 20 8 30", ScriptOp::Rub, {10, 20, 8, 30}, {}, ""},
        {"back", ScriptOp::Back, {}, {}, ""},
        {"tap-node btn_play", ScriptOp::TapNode, {}, {"btn_play"}, ""},
        {"down-node spoon", ScriptOp::DownNode, {}, {"spoon"}, ""},
        {"glide-node bowl 1", ScriptOp::GlideNode, {1}, {"bowl"}, ""},
        {"drag-node sugar 480 300 1.2", ScriptOp::DragNode, {480, 300, 1.2}, {"sugar"}, ""},
        {"drag-node-to sugar bowl 0.8", ScriptOp::DragNodeTo, {0.8}, {"sugar", "bowl"}, ""},
        {"circle-node bowl 60 3 4", ScriptOp::CircleNode, {60, 3, 4}, {"bowl"}, ""},
        {"rub-node candy 10 40", ScriptOp::RubNode, {10, 40}, {"candy"}, ""},
        {"until-screen MapLayer 10", ScriptOp::UntilScreen, {10}, {"MapLayer"}, ""},
        {"expect-screen HomeLayer", ScriptOp::ExpectScreen, {}, {"HomeLayer"}, ""},
        {"expect-node finger hidden", ScriptOp::ExpectNode, {}, {"finger", "hidden"}, ""},
        {"expect-file candy0.png", ScriptOp::ExpectFile, {}, {}, "candy0.png"},
        {"expect-sound sound/General/all button_sound.mp3",
         ScriptOp::ExpectSound,
         {},
         {},
         "sound/General/all button_sound.mp3"},
        {"expect-no-sound  Kids Fun.mp3  ", ScriptOp::ExpectNoSound, {}, {}, "Kids Fun.mp3"},
        {"expect-outbound more-games", ScriptOp::ExpectOutbound, {}, {"more-games"}, ""},
        {"expect-no-outbound", ScriptOp::ExpectNoOutbound, {}, {}, ""},
        {"screenshot shots/home 1.png", ScriptOp::Screenshot, {}, {}, "shots/home 1.png"},
        {"seed 42", ScriptOp::Seed, {42}, {}, ""},
        {"points design", ScriptOp::Points, {}, {"design"}, ""},
        {"points world", ScriptOp::Points, {}, {"world"}, ""},
        {"check-edges off", ScriptOp::CheckEdges, {}, {"off"}, ""},
        {"expect-colour popup/box 0 -15 255 225 90 30", ScriptOp::ExpectColour, {0, -15, 255, 225, 90, 30},
         {"popup/box"}, ""},
        {"expect-node-inside candy0 box", ScriptOp::ExpectInside, {}, {"candy0", "box"}, ""},
        {"expect-input off", ScriptOp::ExpectInput, {}, {"off"}, ""},
        {"expect-node-offset lid box 0 188 2", ScriptOp::ExpectOffset, {0, 188, 2}, {"lid", "box"}, ""},
        {"expect-node-size candy0/candy 56 50.4 2", ScriptOp::ExpectSize, {56, 50.4, 2}, {"candy0/candy"}, ""},
        {"glide-near mould0 120 -32 0.5", ScriptOp::GlideNear, {120, -32, 0.5}, {"mould0"}, ""},
        {"tap-near box -44 61", ScriptOp::TapNear, {-44, 61}, {"box"}, ""},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so the size check below counts only what this line produced.
        std::vector<ScriptCommand> out;
        ScriptError error;
        ASSERT_TRUE(parseScript(c.line, out, error)) << c.line << ": " << error.message;
        // ASSERT rather than EXPECT, since out[0] below would read past the end of an empty
        // vector. A failure here ends the whole test, and later rows are not tried.
        ASSERT_EQ(out.size(), 1u) << c.line;
        EXPECT_EQ(out[0].op, c.op) << c.line;
        EXPECT_EQ(out[0].numbers, c.numbers) << c.line;
        EXPECT_EQ(out[0].words, c.words) << c.line;
        EXPECT_EQ(out[0].rest, c.rest) << c.line;
        // Lines count from 1, and these rows have no newline at the end, so a last line without
        // one must parse too.
        EXPECT_EQ(out[0].line, 1) << c.line;
    }
}

TEST(ScriptParser, CommentsAndBlankLinesKeepLineNumbers) {
    std::vector<ScriptCommand> out;
    ScriptError error;
    ASSERT_TRUE(parseScript(
        "# start\n\n  wait 1   # a second\ntap 1 2\r\nexpect-sound a#1.mp3 # the sharp stays\n",
        out, error));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].line, 3);
    // The text kept with a command has lost its indentation, its comment and the spaces before
    // that comment.
    EXPECT_EQ(out[0].text, "wait 1");
    EXPECT_EQ(out[1].line, 4);
    // A # inside a word belongs to the name; the one after a space starts a comment. Cutting at
    // the first # would leave just "a".
    EXPECT_EQ(out[2].rest, "a#1.mp3");
}

TEST(ScriptParser, BadLineGivesItsNumber) {
    const struct {
        const char* line;
        // A part of the expected message, looked up with find, so the wording around it may change
        // without breaking the row.
        const char* says;
    } cases[] = {
        {"jump 1 2", "unknown command"},
        {"tap 1", "missing argument"},
        {"tap 1 2 3", "unexpected \"3\""},
        {"tap one 2", "not a number"},
        {"wait -1", "must not be negative"},
        {"rub 1 2 3 4.5", "not a whole number"},
        {"seed -3", "must not be negative"},
        {"expect-node finger gone", "not visible, hidden or absent"},
        {"expect-sound", "missing argument"},
        {"drag 1 2 3 4", "usage: drag X1 Y1 X2 Y2 S"},
        {"wait nan", "not a number"},
        {"points pixels", "not design or world"},
        {"check-edges maybe", "not on or off"},
        {"expect-input maybe", "not on or off"},
        {"expect-colour box 0 0 255 90 1.5 4", "not a whole number"},
        {"expect-node-size box 10 -1 2", "must not be negative"},
        {"wait 1e10", "out of range (at most 3600)"},   // ran 0 frames through an undefined cast
        {"tap 1e300 2", "out of range"},
        {"rub 1 2 3 1e12", "out of range"},
        {"seed 1e20", "out of range"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> out;
        ScriptError error;
        // The bad line sits third, after a good command and a comment. A parser that counted
        // commands, or skipped comments when counting, would report 2. The good line after it
        // checks that the error keeps the number of the line that failed.
        std::string script = std::string("wait 1\n# fine\n") + c.line + "\nwait 2\n";
        // One bad line makes the whole parse fail, even with good commands around it. What out
        // holds afterwards is not checked here.
        EXPECT_FALSE(parseScript(script, out, error)) << c.line;
        EXPECT_EQ(error.line, 3) << c.line;
        EXPECT_NE(error.message.find(c.says), std::string::npos)
            << c.line << " -> " << error.message;
    }
}

}  // namespace
