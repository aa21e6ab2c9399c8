#pragma once
// The runner's script language (docs/scripting.md): one command per line, '#' starts a
// comment, numbers in world points and seconds. A PATH or FILE argument is the rest of the
// line, blanks included; a NAME is one word. Parsing checks every line before anything runs.

#include <string>
#include <vector>

namespace engine {

enum class ScriptOp {
    Wait,
    Tap,
    Down,
    Move,
    Up,
    Drag,
    Glide,
    Circle,
    Rub,
    Back,
    TapNode,
    DownNode,
    GlideNode,
    DragNode,
    DragNodeTo,
    CircleNode,
    RubNode,
    UntilScreen,
    ExpectScreen,
    ExpectNode,
    ExpectFile,
    ExpectSound,
    ExpectNoSound,
    ExpectOutbound,
    ExpectNoOutbound,
    Screenshot,
    Seed,
    ExpectColour,
    ExpectInside,
    ExpectInput,
    ExpectOffset,
    ExpectSize,
    GlideNear,
    TapNear,
    Background,
    Foreground,
    Points,
    CheckEdges,
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int line = 0;                    // 1-based line in the script
    std::string text;                // the line as written, without comment and outer blanks
    std::vector<double> numbers;     // in the order written
    std::vector<std::string> words;  // NAMEs and the choice words (visible, design, on...), in order
    std::string rest;                // the PATH or FILE argument
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Parses a whole script. On the first bad line returns false and fills `error`.
bool parseScript(const std::string& source, std::vector<ScriptCommand>& out, ScriptError& error);
const char* scriptOpName(ScriptOp op);

}  // namespace engine
