#include "engine/render/picture_margins.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"

namespace engine::picture_margins {
namespace {

constexpr const char* kMarginsIndex = "picture_margins.txt";
constexpr const char* kOpaqueIndex = "picture_opaque.txt";

struct Entry {
    int width = 0, height = 0;  // of the whole picture, pixels
    int left = 0, top = 0, boxWidth = 0, boxHeight = 0;
    bool warned = false;  // its mismatch was logged
};

struct Index {
    Index(const char* file, const char* meansWithout) : name(file), without(meansWithout) {}
    const char* name;     // the index file
    const char* without;  // what a missing or damaged index means, for its log line
    bool loaded = false;
    std::string root;    // the content root it was read for
    std::string folder;  // where it lies; picture paths below it are looked up by the rest
    std::unordered_map<std::string, std::vector<Entry>> entries;  // opaque art: a line per box
};

Index& marginsIndex() {
    static Index i{kMarginsIndex, "pictures are drawn whole"};
    return i;
}

Index& opaqueIndex() {
    static Index i{kOpaqueIndex, "what lies under opaque art is drawn whole"};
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
    i = Index{i.name, i.without};
    i.loaded = true;
    i.root = files.getContentRoot();
    const std::string path = files.fullPathForFilename(i.name);
    if (!files.isFileExist(path)) {
        logWarn("picture margins: no \"%s\" in the content; %s", i.name, i.without);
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
            logWarn("picture margins: line %d of \"%s\" is not readable; %s", number,
                    path.c_str(), i.without);
            i.entries.clear();
            return;
        }
        i.entries[name].push_back(e);
    }
}

// The boxes `i` lists for `texture`'s picture, in points of the texture.
std::vector<Rect> boxesOf(Index& i, const Texture2D& texture) {
    const std::string& path = texture.getPath();
    if (path.empty()) return {};  // render targets and pictures made in the game
    if (!i.loaded || i.root != FileUtils::getInstance().getContentRoot()) load(i);
    if (i.entries.empty() || path.compare(0, i.folder.size(), i.folder) != 0) return {};
    auto it = i.entries.find(path.substr(i.folder.size()));
    if (it == i.entries.end()) return {};
    Entry& e = it->second.front();
    if (e.width != texture.getPixelsWide() || e.height != texture.getPixelsHigh()) {
        // A picture rebuilt without its index, or its smaller set standing in: not listed.
        if (!e.warned)
            logWarn("picture margins: \"%s\" is %dx%d, not the %dx%d \"%s\" was measured on; "
                    "taken as not listed there",
                    path.c_str(), texture.getPixelsWide(), texture.getPixelsHigh(), e.width,
                    e.height, i.name);
        e.warned = true;
        return {};
    }
    const float d = texture.getDensity();
    std::vector<Rect> boxes;
    for (const Entry& b : it->second)
        if (b.width == e.width && b.height == e.height)
            boxes.push_back(Rect(b.left / d, b.top / d, b.boxWidth / d, b.boxHeight / d));
    return boxes;
}

}  // namespace

std::vector<Rect> drawnBoxes(const Texture2D& texture) {
    const Rect& measured = texture.getMeasuredBox();
    if (measured.size.width > 0) {
        const float d = texture.getDensity();
        return {Rect(measured.origin.x / d, measured.origin.y / d, measured.size.width / d,
                     measured.size.height / d)};
    }
    return boxesOf(marginsIndex(), texture);
}

std::optional<Rect> drawnBox(const Texture2D& texture) {
    const std::vector<Rect> boxes = drawnBoxes(texture);
    if (boxes.empty()) return std::nullopt;
    Rect all = boxes.front();
    for (const Rect& b : boxes) all = all.unionWithRect(b);
    return all;
}

Rect measureDrawnBox(const Image& image) {
    const int w = image.getWidth(), h = image.getHeight();
    const uint8_t* px = image.getData();
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = px + size_t(y) * size_t(w) * 4;
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x)
            if (row[x * 4 + 3] != 0) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    // All clear (a saved drawing nobody drew on): one clear pixel stands for it, so next to
    // nothing is drawn. Drawn to an edge: whole, since a quad cut short along opaque pixels
    // could fill a pixel on that edge otherwise than before.
    if (right < 0) return w > 0 && h > 0 ? Rect(0, 0, 1, 1) : Rect(0, 0, 0, 0);
    if (left == 0 || top == 0 || right == w - 1 || bottom == h - 1) return Rect(0, 0, 0, 0);
    left = std::max(0, left - 1);
    top = std::max(0, top - 1);
    right = std::min(w - 1, right + 1);
    bottom = std::min(h - 1, bottom + 1);
    const double box = double(right - left + 1) * double(bottom - top + 1);
    if (box > 0.95 * double(w) * double(h)) return Rect(0, 0, 0, 0);
    return Rect(float(left), float(top), float(right - left + 1), float(bottom - top + 1));
}

std::vector<Rect> opaqueBoxes(const Texture2D& texture) {
    return boxesOf(opaqueIndex(), texture);
}

bool blendKeepsClear(const BlendFunc& blend) {
    // The source adds nothing there whatever its factor; the destination's factor must be one
    // at zero source colour and alpha.
    return blend.dst == BlendFunc::ONE || blend.dst == BlendFunc::ONE_MINUS_SRC_ALPHA ||
           blend.dst == BlendFunc::ONE_MINUS_SRC_COLOR;
}

void reset() {
    marginsIndex().loaded = false;
    opaqueIndex().loaded = false;
}

}  // namespace engine::picture_margins
