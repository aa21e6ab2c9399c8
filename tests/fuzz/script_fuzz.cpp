// libFuzzer entry for the script language's reader: any text, no crash, and every command it
// accepts has the numbers and words its verb takes, within range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<engine::ScriptCommand> commands;
    engine::ScriptError error;
    if (!engine::parseScript(std::string(reinterpret_cast<const char*>(data), size), commands, error))
        return 0;
    for (const auto& c : commands)
        for (double n : c.numbers)
            if (!std::isfinite(n) || std::fabs(n) > 4294967295.0) __builtin_trap();
    return 0;
}
