// libFuzzer entry for the layout document reader alone (no engine objects), so it builds
// and runs wherever the reader does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "engine/layout/layout_desc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    auto desc = engine::parseLayout(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.csb");
    if (desc) {
        // The duration must cover every animation the document kept.
        for (const auto& a : desc->animations) {
            if (a.startIndex > a.endIndex || a.endIndex > desc->duration) __builtin_trap();
        }
    }
    return 0;
}
