#pragma once
// An Android application layer for tests: it answers every call and remembers the static
// void ones ("class.method"), so a test can check which service pages a screen asked for.

#include <optional>
#include <string>
#include <vector>

#include "game/platform/android/AndroidBridge.h"

class RecordingBridge : public AndroidBridge {
public:
    std::vector<std::string> calls;
    bool callStaticVoid(const std::string& cls, const std::string& method,
                        const std::string&) override {
        calls.push_back(cls + "." + method);
        return true;
    }
    std::optional<bool> callStaticBool(const std::string&, const std::string&,
                                       const std::string&) override {
        return std::nullopt;
    }
    std::optional<float> callStaticFloat(const std::string&, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
    bool callObjectVoid(const std::string&, const std::string&, const std::string&,
                        const std::vector<JavaArg>&) override {
        return true;
    }
    std::optional<std::string> callObjectString(const std::string&, const std::string&,
                                                const std::string&) override {
        return std::nullopt;
    }
};
