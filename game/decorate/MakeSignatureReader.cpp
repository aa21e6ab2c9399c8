/*
 * Loads the colour lists into a map and parses a colour's text on each request, falling back to
 * black when the lookup fails.
 */
#include "game/decorate/MakeSignatureReader.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/platform/plist.h"
#include "game/framework/NodeHelper.h"

using namespace engine;

const char* const MakeSignatureReader::kFile =
    "PNG/3jelly gum dorp/decoration/pencil/MakeSignature.plist";

MakeSignatureReader* MakeSignatureReader::getInstance() {
    static MakeSignatureReader* instance = new MakeSignatureReader();
    return instance;
}

void MakeSignatureReader::load(const std::string& file) {
    auto map = plist::readFile(file);
    if (!map) logWarn("pen colours: \"%s\" is missing or unreadable", file.c_str());
    // A failed load empties the map, so colours from an earlier file do not linger.
    colours_ = map ? std::move(*map) : ValueMap{};
}

Color3B MakeSignatureReader::colorAt(const std::string& key, int index) const {
    auto it = colours_.find(key);
    if (it == colours_.end() || it->second.getType() != Value::Type::Vector) return {0, 0, 0};
    const ValueVector& list = it->second.asValueVector();
    if (index < 0 || index >= int(list.size())) return {0, 0, 0};
    std::vector<int> rgb = NodeHelper::stringToInt(list[size_t(index)].asString(), ",");
    // Missing parts count as 0 and the rest are clamped: 300 and 20 alone give (255, 20, 0).
    auto part = [&](size_t i) { return uint8_t(i < rgb.size() ? std::clamp(rgb[i], 0, 255) : 0); };
    return {part(0), part(1), part(2)};
}
