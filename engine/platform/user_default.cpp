/*
 * Keeps settings in a map in memory, backed by one plist file in the writable directory. Getters,
 * setters, deletion and flush all pass through ensureLoaded, which fixes the path and reads the
 * file on first use. The writable directory must therefore be set before the first access, or
 * reload called after it changes. Nothing here saves by itself: changes reach the file only
 * through flush.
 */
#include "engine/platform/user_default.h"

#include <unistd.h>

#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/plist.h"

namespace engine {
namespace {

const char kFileName[] = "UserDefault.xml";

}  // namespace

UserDefault& UserDefault::getInstance() {
    static UserDefault instance;
    return instance;
}

void UserDefault::ensureLoaded() {
    if (loaded_) return;
    // Set before the work, so a missing or damaged file is tried and logged once, not on every
    // access.
    loaded_ = true;
    auto& fu = FileUtils::getInstance();
    std::string dir = fu.getWritablePath();
    path_ = dir + kFileName;
    // A process killed in the middle of a save leaves its temp files behind.
    fu.removeLeftoverTempFiles(dir);
    values_.clear();
    // A first run has no file; testing for it here keeps that normal case from being logged as a
    // missing plist.
    if (::access(path_.c_str(), F_OK) != 0) {
        log("UserDefault: no settings at %s yet, using defaults", path_.c_str());
        return;
    }
    // A damaged file has already been reported by the reader; the store starts empty.
    if (auto stored = plist::readFile(path_)) values_ = std::move(*stored);
}

// path_ keeps its old value until the next access runs ensureLoaded.
void UserDefault::reload() {
    loaded_ = false;
    values_.clear();
}

std::string UserDefault::getFilePath() {
    ensureLoaded();
    return path_;
}

// The pointer leads into values_: use it before the store is changed or reloaded.
const Value* UserDefault::find(const std::string& key) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void UserDefault::set(const std::string& key, Value v) {
    ensureLoaded();
    values_[key] = std::move(v);
}

bool UserDefault::getBoolForKey(const std::string& key, bool def) {
    const Value* v = find(key);
    return v ? v->asBool() : def;
}
int UserDefault::getIntegerForKey(const std::string& key, int def) {
    const Value* v = find(key);
    return v ? v->asInt() : def;
}
// Volumes and the like must be real numbers: a NaN or an infinity reads as the default.
float UserDefault::getFloatForKey(const std::string& key, float def) {
    const Value* v = find(key);
    return v && std::isfinite(v->asDouble()) ? v->asFloat() : def;
}
double UserDefault::getDoubleForKey(const std::string& key, double def) {
    const Value* v = find(key);
    // The default covers an absent key or a number that is not finite; a stored string without a
    // number, such as "abc", reads as 0.
    return v && std::isfinite(v->asDouble()) ? v->asDouble() : def;
}
std::string UserDefault::getStringForKey(const std::string& key, const std::string& def) {
    const Value* v = find(key);
    return v ? v->asString() : def;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, Value(value));
}
void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, Value(value));
}
void UserDefault::setFloatForKey(const std::string& key, float value) {
    setDoubleForKey(key, value);
}
// A refused number leaves the earlier value of the key in place.
void UserDefault::setDoubleForKey(const std::string& key, double value) {
    if (!std::isfinite(value)) {
        logWarn("UserDefault: \"%s\" is not set to a number that is not finite", key.c_str());
        return;
    }
    set(key, Value(value));
}
void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, Value(value));
}

void UserDefault::deleteValueForKey(const std::string& key) {
    ensureLoaded();
    values_.erase(key);
}

bool UserDefault::flush() {
    ensureLoaded();
    // Cuts the file name off the path, "/data/UserDefault.xml" giving "/data/", and makes the
    // directory again in case it has gone since loading. If that fails, the write below fails too
    // and gives the result.
    FileUtils::getInstance().createDirectory(
        path_.substr(0, path_.size() - std::strlen(kFileName)));
    return plist::writeFile(Value(values_), path_);
}

}  // namespace engine
