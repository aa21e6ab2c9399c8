#pragma once
// XML property-list documents (sprite sheets, particle systems, colour tables):
// dict, array, string, integer, real, true, false, date (kept as text) and data (base64).
// Reading never throws and never crashes on bad input: a missing or malformed document
// gives nullopt and one log line.

#include <optional>
#include <string>

#include "engine/platform/value.h"

namespace engine::plist {

// The root dictionary of the file `name` (resolved through FileUtils); nullopt when the file
// is missing, malformed or its root is not a dict.
std::optional<ValueMap> readFile(const std::string& name);
// The same for a document held in memory.
std::optional<ValueMap> readString(const std::string& xml);
// Any root (dict, array or a single value); nullopt when missing or malformed.
std::optional<Value> readValueFile(const std::string& name);
std::optional<Value> readValueString(const std::string& xml);

// A complete XML plist document for `root`. Null values are left out of dicts and arrays
// (plists have no null); Data is written base64-encoded.
std::string writeString(const Value& root);
// Writes `root` to `path` (as given, not resolved) with an atomic replace; false on failure.
bool writeFile(const Value& root, const std::string& path);

}  // namespace engine::plist
