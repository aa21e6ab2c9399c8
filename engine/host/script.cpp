/*
 * Turns script text into a list of commands, checking the lines in order. parseScript cuts the
 * source into lines, strips comments and hands each remaining text to parseLine, which finds the
 * verb in one table and reads the arguments as that row's letters demand. Words, numbers and a
 * path go to separate members, so whoever runs a command indexes each by its own order. The first
 * bad line ends the parse with its line number and the reason.
 */
#include "engine/host/script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {
namespace {

// Argument letters: n number, d duration or size (not negative), i count (whole, not
// negative), u seed (whole, not negative), w one word, v visible|hidden|absent, o on|off,
// p design|world, r the rest of the line.
struct Grammar {
    const char* name;
    ScriptOp op;
    // Read left to right, one letter per argument; an 'r' takes all that remains, so it can only
    // come last.
    const char* args;
    const char* usage;
};

// A row gives the verb, its argument letters and the usage text shown in errors. A new command
// also needs a ScriptOp value and a case in ScriptRunner::step, which counts on these letters for
// its indexes.
constexpr Grammar kGrammar[] = {
    {"wait", ScriptOp::Wait, "d", "wait S"},
    {"tap", ScriptOp::Tap, "nn", "tap X Y"},
    {"down", ScriptOp::Down, "nn", "down X Y"},
    {"move", ScriptOp::Move, "nn", "move X Y"},
    {"up", ScriptOp::Up, "", "up"},
    {"drag", ScriptOp::Drag, "nnnnd", "drag X1 Y1 X2 Y2 S"},
    {"glide", ScriptOp::Glide, "nnd", "glide X Y S"},
    {"circle", ScriptOp::Circle, "nndnd", "circle CX CY R TURNS S"},
    {"rub", ScriptOp::Rub, "nndi", "rub CX CY R COUNT"},
    {"back", ScriptOp::Back, "", "back"},
    {"tap-node", ScriptOp::TapNode, "w", "tap-node NAME"},
    {"down-node", ScriptOp::DownNode, "w", "down-node NAME"},
    {"glide-node", ScriptOp::GlideNode, "wd", "glide-node NAME S"},
    {"drag-node", ScriptOp::DragNode, "wnnd", "drag-node NAME X Y S"},
    {"drag-node-to", ScriptOp::DragNodeTo, "wwd", "drag-node-to NAME OTHER S"},
    {"circle-node", ScriptOp::CircleNode, "wdnd", "circle-node NAME R TURNS S"},
    {"rub-node", ScriptOp::RubNode, "wdi", "rub-node NAME R COUNT"},
    {"until-screen", ScriptOp::UntilScreen, "wd", "until-screen NAME TIMEOUT"},
    {"expect-screen", ScriptOp::ExpectScreen, "w", "expect-screen NAME"},
    {"expect-node", ScriptOp::ExpectNode, "wv", "expect-node NAME visible|hidden|absent"},
    {"expect-file", ScriptOp::ExpectFile, "r", "expect-file NAME"},
    {"expect-sound", ScriptOp::ExpectSound, "r", "expect-sound PATH"},
    {"expect-no-sound", ScriptOp::ExpectNoSound, "r", "expect-no-sound PATH"},
    {"expect-outbound", ScriptOp::ExpectOutbound, "w", "expect-outbound KIND"},
    {"expect-no-outbound", ScriptOp::ExpectNoOutbound, "", "expect-no-outbound"},
    {"screenshot", ScriptOp::Screenshot, "r", "screenshot FILE"},
    {"seed", ScriptOp::Seed, "u", "seed N"},
    {"expect-colour", ScriptOp::ExpectColour, "wnniiid", "expect-colour NAME DX DY R G B TOLERANCE"},
    {"expect-node-inside", ScriptOp::ExpectInside, "ww", "expect-node-inside NAME OTHER"},
    {"expect-input", ScriptOp::ExpectInput, "o", "expect-input on|off"},
    {"tap-near", ScriptOp::TapNear, "wnn", "tap-near NAME DX DY"},
    {"glide-near", ScriptOp::GlideNear, "wnnd", "glide-near NAME DX DY S"},
    {"expect-node-size", ScriptOp::ExpectSize, "wddd", "expect-node-size NAME W H TOLERANCE"},
    {"expect-node-offset", ScriptOp::ExpectOffset, "wwnnd", "expect-node-offset NAME OTHER DX DY TOLERANCE"},
    {"background", ScriptOp::Background, "d", "background S"},
    {"foreground", ScriptOp::Foreground, "", "foreground"},
    {"points", ScriptOp::Points, "p", "points design|world"},
    {"check-edges", ScriptOp::CheckEdges, "o", "check-edges on|off"},
};

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Largest value each argument letter takes: coordinates and radii stay far inside what a float
// holds, durations and sizes within an hour of play and far wider than any screen, counts and
// seeds within what an int holds.
double maxFor(char letter) {
    switch (letter) {
        case 'n': return 1.0e6;
        case 'd': return 3600.0;
        case 'i': return 1.0e6;
        default: return 4294967295.0;
    }
}

// Accepts the word only when strtod uses all of it and the value is finite: "1.5" passes, while
// "5s", "nan" and "1e999" fail.
bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Parses one non-empty line; "" on success, else what is wrong.
std::string parseLine(const std::string& text, ScriptCommand& cmd) {
    std::istringstream in(text);
    std::string verb;
    in >> verb;
    const Grammar* g = nullptr;
    for (const auto& candidate : kGrammar) {
        if (verb == candidate.name) g = &candidate;
    }
    if (!g) return "unknown command \"" + verb + "\"";
    cmd.op = g->op;
    std::string usage = std::string("usage: ") + g->usage;
    // For "drag-node ball 10 20 0.5" the letters "wnnd" put ball into words and 10, 20, 0.5 into
    // numbers, so numbers[0] is X although it is the second argument.
    for (const char* a = g->args; *a; ++a) {
        if (*a == 'r') {
            std::string rest;
            // Takes up where the last >> stopped, so the blank after the verb is still there; trim
            // drops it and keeps blanks inside the path.
            std::getline(in, rest);
            rest = trim(rest);
            if (rest.empty()) return "missing argument; " + usage;
            cmd.rest = rest;
            continue;
        }
        std::string word;
        if (!(in >> word)) return "missing argument; " + usage;
        if (*a == 'w') {
            cmd.words.push_back(word);
        } else if (*a == 'v') {
            if (word != "visible" && word != "hidden" && word != "absent")
                return "\"" + word + "\" is not visible, hidden or absent";
            cmd.words.push_back(word);
        } else if (*a == 'o') {
            if (word != "on" && word != "off") return "\"" + word + "\" is not on or off";
            cmd.words.push_back(word);
        } else if (*a == 'p') {
            if (word != "design" && word != "world") return "\"" + word + "\" is not design or world";
            cmd.words.push_back(word);
        } else {
            double v = 0;
            if (!parseNumber(word, v)) return "\"" + word + "\" is not a number; " + usage;
            if (*a != 'n' && v < 0) return "\"" + word + "\" must not be negative; " + usage;
            // The absolute value also bounds negative coordinates: -2000000 is refused just like
            // 2000000.
            if (std::fabs(v) > maxFor(*a))
                return "\"" + word + "\" is out of range (at most " +
                       std::to_string(static_cast<long long>(maxFor(*a))) + "); " + usage;
            // The runner casts counts and seeds to integer types, which would quietly cut 2.5 down
            // to 2.
            if ((*a == 'i' || *a == 'u') && v != std::floor(v))
                return "\"" + word + "\" is not a whole number; " + usage;
            cmd.numbers.push_back(v);
        }
    }
    std::string extra;
    // Leftover words are an error rather than ignored; after an 'r' argument nothing is left to
    // find.
    if (in >> extra) return "unexpected \"" + extra + "\"; " + usage;
    return "";
}

}  // namespace

const char* scriptOpName(ScriptOp op) {
    for (const auto& g : kGrammar) {
        if (g.op == op) return g.name;
    }
    return "?";
}

// On failure `out` still holds the commands before the bad line, so the caller must look at the
// result first. An empty script, or one of comments alone, succeeds with no commands.
bool parseScript(const std::string& source, std::vector<ScriptCommand>& out, ScriptError& error) {
    out.clear();
    std::istringstream in(source);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the numbers match the script as seen in an editor.
        ++number;
        // A '#' starts a comment, except inside a PATH (sound and file names may hold one
        // only after a blank-free start, so a comment needs a blank or the line start before it).
        size_t hash = raw.find('#');
        // In "screenshot a#b.png # menu" the first '#' follows a letter and is skipped, the second
        // follows a blank, so "screenshot a#b.png" is what gets parsed.
        while (hash != std::string::npos && hash > 0 && raw[hash - 1] != ' ' &&
               raw[hash - 1] != '\t')
            hash = raw.find('#', hash + 1);
        std::string text = trim(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (text.empty()) continue;
        ScriptCommand cmd;
        cmd.line = number;
        cmd.text = text;
        std::string problem = parseLine(text, cmd);
        if (!problem.empty()) {
            error = {number, problem};
            return false;
        }
        out.push_back(std::move(cmd));
    }
    return true;
}

}  // namespace engine
