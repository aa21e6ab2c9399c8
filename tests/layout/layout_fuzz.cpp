// libFuzzer entry for the layout loader: any bytes, no crash, no leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "layout_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        engine::FileUtils::getInstance().setSearchPaths({std::string(GLIMMER_SOURCE_DIR) + "/tests/fixtures/layouts/"});
        return true;
    }();
    (void)once;
    engine::test::exerciseLayout(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
