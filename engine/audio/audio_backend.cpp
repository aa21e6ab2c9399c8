/*
 * Logs an unplayable path once, using the set insertion to tell first failures from repeats.
 */
#include "engine/audio/audio_backend.h"

#include "engine/base/log.h"

namespace engine {

void AudioBackend::reportUnplayable(const std::string& path, const std::string& why) {
    if (reported_.insert(path).second)
        logWarn("audio: cannot play \"%s\": %s", path.c_str(), why.c_str());
}

}  // namespace engine
