// libFuzzer entry for the plist reader and what the game makes of its documents: particle
// emitters and the settings store (both read numbers that must stay in range).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/particles/particle_config.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/plist.h"
#include "engine/platform/user_default.h"
#include "quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto doc = engine::plist::readString(text)) {
        engine::parseParticleConfig(*doc, "fuzz.plist");
        for (const auto& [key, value] : *doc) {
            (void)value.asInt();
            (void)value.asFloat();
            (void)value.asString();
        }
    }
    // The same bytes as the settings file of the writable directory.
    static const std::string dir = [] {
        std::string d = "/tmp/glimmer-plist-fuzz-" + std::to_string(::getpid()) + "/";
        engine::FileUtils::getInstance().setWritablePath(d);
        return d;
    }();
    std::ofstream(dir + "UserDefault.xml", std::ios::binary).write(text.data(), std::streamsize(size));
    auto& settings = engine::UserDefault::getInstance();
    settings.reload();
    for (const char* key : {"musicVolume", "effectVolume", "game_sound", "level", "Lanched"}) {
        (void)settings.getFloatForKey(key, 0.5f);
        (void)settings.getIntegerForKey(key, 1);
        (void)settings.getBoolForKey(key, false);
    }
    return 0;
}
