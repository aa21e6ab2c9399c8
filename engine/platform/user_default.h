#pragma once
// The key-value settings store: switches, volumes and progress flags kept between runs.
// Values live in memory; flush() writes them all to "<writable>/UserDefault.xml" (an XML
// plist) with an atomic replace, so a crash or kill during a flush leaves the previous file
// whole. The file is read lazily on first use; a missing, truncated or corrupt file gives an
// empty store (every read returns its default) and one log line.
// Main thread only.

#include <string>

#include "engine/platform/value.h"

namespace engine {

class UserDefault {
public:
    static UserDefault& getInstance();

    // Reads give `def` when the key was never set; a value stored under another type converts.
    bool getBoolForKey(const std::string& key, bool def = false);
    int getIntegerForKey(const std::string& key, int def = 0);
    float getFloatForKey(const std::string& key, float def = 0.0f);
    double getDoubleForKey(const std::string& key, double def = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& def = "");

    // Sets take effect in memory at once and reach the disk with the next flush().
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Writes every value to the file; false (and one log line) when the disk refuses.
    bool flush();

    // Forgets the values in memory (unflushed sets are lost) and reads the file of the
    // current writable directory on next use. For hosts that move the writable directory.
    void reload();
    // The file the store reads and flushes; fixed at load time.
    std::string getFilePath();

private:
    UserDefault() = default;
    void ensureLoaded();
    const Value* find(const std::string& key);
    void set(const std::string& key, Value v);

    bool loaded_ = false;
    std::string path_;
    ValueMap values_;
};

}  // namespace engine
