/*
 * Keeps the one bridge in a function-local static, filled with the desktop answers by the first
 * get() that finds it empty.
 */
#include "game/platform/android/AndroidBridge.h"

#include "engine/base/log.h"
#include "game/platform/desktop/DesktopBridge.h"

namespace {
std::unique_ptr<AndroidBridge>& slot() {
    static std::unique_ptr<AndroidBridge> bridge;
    return bridge;
}
}  // namespace

AndroidBridge& AndroidBridge::get() {
    if (!slot()) slot() = std::make_unique<DesktopBridge>();
    return *slot();
}

// Destroys the bridge held before, so a reference taken from get() must not be kept across this
// call.
void AndroidBridge::install(std::unique_ptr<AndroidBridge> bridge) { slot() = std::move(bridge); }

void AndroidBridge::logUnanswered(const std::string& cls, const std::string& method,
                                  const std::string& signature) {
    engine::logWarn("android: no method %s.%s%s, skipped", cls.c_str(), method.c_str(),
                    signature.c_str());
}
