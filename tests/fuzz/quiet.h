#pragma once
// Fuzz targets run millions of inputs: the engine's log lines would drown the fuzzer's own.
#include <string>

#include "engine/base/log.h"

inline void quietLog() {
    static const bool once = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)once;
}
