#include "engine/render/picture_margins.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture2d.h"

namespace engine::picture_margins {
namespace {

constexpr const char* kIndexName = "picture_margins.txt";

struct Entry {
    int width = 0, height = 0;  // of the whole picture, pixels
    int left = 0, top = 0, boxWidth = 0, boxHeight = 0;
    bool warned = false;  // its mismatch was logged
};

struct Index {
    bool loaded = false;
    std::string root;    // the content root it was read for
    std::string folder;  // where it lies; picture paths below it are looked up by the rest
    std::unordered_map<std::string, Entry> entries;
};

Index& index() {
    static Index i;
    return i;
}

// "W H LEFT TOP BW BH NAME"; false for anything else, or a box outside its picture.
bool parseLine(const std::string& line, std::string& name, Entry& e) {
    int used = 0;
    if (std::sscanf(line.c_str(), "%d %d %d %d %d %d %n", &e.width, &e.height, &e.left, &e.top,
                    &e.boxWidth, &e.boxHeight, &used) != 6 ||
        used <= 0)
        return false;
    name = line.substr(size_t(used));
    return !name.empty() && e.width > 0 && e.height > 0 && e.left >= 0 && e.top >= 0 &&
           e.boxWidth >= 0 && e.boxHeight >= 0 && e.left + e.boxWidth <= e.width &&
           e.top + e.boxHeight <= e.height;
}

void load(Index& i) {
    auto& files = FileUtils::getInstance();
    i = Index{};
    i.loaded = true;
    i.root = files.getContentRoot();
    const std::string path = files.fullPathForFilename(kIndexName);
    if (!files.isFileExist(path)) {
        logWarn("picture margins: no \"%s\" in the content; pictures are drawn whole", kIndexName);
        return;
    }
    i.folder = path.substr(0, path.find_last_of('/') + 1);
    std::istringstream text(files.getStringFromFile(path));
    std::string line, name;
    int number = 0;
    while (std::getline(text, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        Entry e;
        if (!parseLine(line, name, e)) {
            // A damaged index cannot be trusted anywhere: every picture is drawn whole.
            logWarn("picture margins: line %d of \"%s\" is not readable; pictures are drawn whole",
                    number, path.c_str());
            i.entries.clear();
            return;
        }
        i.entries[name] = e;
    }
}

}  // namespace

std::optional<Rect> drawnBox(const Texture2D& texture) {
    const std::string& path = texture.getPath();
    if (path.empty()) return std::nullopt;  // render targets and pictures made in the game
    Index& i = index();
    if (!i.loaded || i.root != FileUtils::getInstance().getContentRoot()) load(i);
    if (i.entries.empty() || path.compare(0, i.folder.size(), i.folder) != 0) return std::nullopt;
    auto it = i.entries.find(path.substr(i.folder.size()));
    if (it == i.entries.end()) return std::nullopt;
    Entry& e = it->second;
    if (e.width != texture.getPixelsWide() || e.height != texture.getPixelsHigh()) {
        // A picture rebuilt without its index, or its smaller set standing in: drawn whole.
        if (!e.warned)
            logWarn(
                "picture margins: \"%s\" is %dx%d, not the %dx%d its margins were measured on; "
                "drawn whole",
                path.c_str(), texture.getPixelsWide(), texture.getPixelsHigh(), e.width, e.height);
        e.warned = true;
        return std::nullopt;
    }
    const float d = texture.getDensity();
    return Rect(e.left / d, e.top / d, e.boxWidth / d, e.boxHeight / d);
}

bool blendKeepsClear(const BlendFunc& blend) {
    // The source adds nothing there whatever its factor; the destination's factor must be one
    // at zero source colour and alpha.
    return blend.dst == BlendFunc::ONE || blend.dst == BlendFunc::ONE_MINUS_SRC_ALPHA ||
           blend.dst == BlendFunc::ONE_MINUS_SRC_COLOR;
}

void reset() {
    index() = Index{};
}

}  // namespace engine::picture_margins
