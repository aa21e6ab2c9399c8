/*
 * Turns the current kind and flavour, held in static members, into file paths, name lists and box
 * outlines. setFood() starts a candy and resets its slot, box, lid and stick choices; the path
 * getters then read foodIndex and flavor afresh at each call, so their results go stale once
 * either changes. Decoration lookups go from a category name through sharedKind() to a folder, and
 * from there to numbered pictures. Many paths are built from the name lists, so the spelling of
 * those names is part of the file layout.
 */
#include "game/data/FoodData.h"

#include <cstdio>

#include "engine/platform/file_utils.h"
#include "engine/platform/user_default.h"
#include "game/data/FilePathUtil.h"

using engine::FileUtils;
using engine::Vec2;

namespace {

const char* const kPlainStick = "PNG/lollipop/6/stick.png";
const char* const kFirstBox = "PNG/3jelly gum dorp/decoration/box/box0.png";
const char* const kSlots[] = {"candy0", "candy1", "candy2"};

// Picture roots per kind, for item icons and for placed decorations.
const char* const kIconRoots[] = {"PNG/lollipop/decoration/icon/",
                                  "PNG/3jelly gum dorp/decoration/icon/",
                                  "PNG/2chocolate drop/decoration/icon/"};
const char* const kDecorationRoots[] = {"PNG/lollipop/decoration/",
                                        "PNG/3jelly gum dorp/decoration/",
                                        "PNG/2chocolate drop/decoration/"};

// These numbers index foodNames, kIconRoots, kDecorationRoots and the comma lists in
// getDecIconPath(), so all of them must keep the same order.
constexpr int kLollipop = 0, kGumDrop = 1, kChocolateDrop = 2;

// foodIndex is public and setFood() takes any unsigned, so code that indexes a per-kind table
// checks here first.
bool knownKind(int kind) { return kind >= 0 && kind <= 2; }

// Keeps empty pieces and always returns at least one: "a,b" gives two pieces, "a," gives "a" and
// "", and an empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char delimiter) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = text.find(delimiter, start)) != std::string::npos; start = at + 1)
        out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

}  // namespace

// The order matters: getIconPath() and getDecPath() both pick sauces by position here, the first
// five and the last five as separate blocks.
const std::vector<std::string> DecorationLayerSauceNames = {
    "apple", "blueberries", "cherry", "chocolate", "grapes",
    "Kiwi-fruit", "oranges", "pineapple", "strawberry", "vanilla"};

int FoodData::foodIndex = 2;
unsigned FoodData::flavor = 0;
// The spelling goes into layout paths and cache keys, for example "mixLayer/gum dorp.csb", so a
// name can change only together with its files.
const std::vector<std::string> FoodData::foodNames = {"lollipop", "gum dorp", "chocolate drop"};
const std::vector<std::string> FoodData::flavorNames = {
    "strawberry", "banana", "grapes", "oranges", "cherry", "raspberry", "chocolate", "watermelon"};
std::string FoodData::saveFileName = "candy0.png";
std::string FoodData::boxPath = kFirstBox;
std::string FoodData::lidPath;
std::map<std::string, std::string> FoodData::stickPath;
std::map<std::string, int> FoodData::iconNumCache;

// An unknown kind gives "", which leaves paths such as "mixLayer/.csb" instead of reading past the
// end of foodNames.
std::string FoodData::kindName() { return knownKind(foodIndex) ? foodNames[foodIndex] : ""; }
std::string FoodData::flavorName() {
    return flavor < flavorNames.size() ? flavorNames[flavor] : "";
}

// iconNumCache needs no reset here, because its keys begin with the kind's name.
void FoodData::setFood(const unsigned& kind) {
    foodIndex = static_cast<int>(kind);
    auto& files = FileUtils::getInstance();
    for (const char* slot : kSlots) {
        std::string path = files.fullPathForFilename(files.getWritablePath() + slot + ".png");
        files.removeFile(path);  // a missing picture is fine: the box simply starts empty
    }
    saveFileName = "candy0.png";
    boxPath = kFirstBox;
    lidPath.clear();
    stickPath.clear();
    // emplace() does not overwrite an existing key, so the clear() above is what lets the plain
    // stick replace an earlier choice.
    for (const char* slot : kSlots) stickPath.emplace(slot, kPlainStick);
}

std::string FoodData::getStickPath(const std::string& slot) {
    auto it = stickPath.find(slot);
    // Covers slots with no entry, including every slot before the first setFood(), when the map is
    // still empty.
    return it == stickPath.end() ? kPlainStick : it->second;
}

void FoodData::saveStickPath(const std::string& slot, const std::string& path) {
    // emplace() would keep an old entry, so it is erased first and the newest stick wins.
    stickPath.erase(slot);
    stickPath.emplace(slot, path);
}

// Gives "GetAllReward0" to "GetAllReward2" for the three kinds. The number is stored in the
// player's settings, so renumbering the kinds would hand a saved reward to another candy.
static std::string rewardKey() {
    char key[32];
    std::snprintf(key, sizeof key, "GetAllReward%zu", static_cast<size_t>(FoodData::foodIndex));
    return key;
}

bool FoodData::isGetAllReward() {
    return engine::UserDefault::getInstance().getBoolForKey(rewardKey(), false);
}

void FoodData::saveGetAllReward() {
    auto& settings = engine::UserDefault::getInstance();
    settings.setBoolForKey(rewardKey(), true);
    settings.flush();
}

// --- making steps ------------------------------------------------------------------

std::vector<std::string> FoodData::getAddIngredientsNames() {
    switch (foodIndex) {
        case kLollipop: return {"water", "sugar"};
        case kGumDrop: return {"water", "sugar", "gelatin"};
        case kChocolateDrop: return {"water", "sugar", "chocolate"};
        default: return {};
    }
}

std::string FoodData::mixLayerPath() { return "mixLayer/" + kindName() + ".csb"; }

std::string FoodData::getStoveFlamePath() { return "PNG/lollipop/3/stove2.png"; }

std::vector<std::string> FoodData::getMixLayoutsShownFirst() { return {"MixLayer.csb", mixLayerPath()}; }

// The three bowl pictures come first, in order, and the flame last.
std::vector<std::string> FoodData::getMixPicturesShownFirst() {
    std::vector<std::string> out = getFlavorInbowlPath();
    out.push_back(getStoveFlamePath());
    return out;
}

std::vector<std::string> FoodData::getFlavorInbowlPath() {
    // The chocolate drop is made with chocolate, whatever flavour the last candy had.
    const std::string flavour = foodIndex == kChocolateDrop ? "chocolate" : flavorName();
    std::vector<std::string> out;
    for (int i = 1; i <= 3; ++i)
        out.push_back("PNG/lollipop/2/bowl_" + flavour + std::to_string(i) + ".png");
    return out;
}

std::string FoodData::getFlavorParticlePath() {
    return "PNG/lollipop/2/bowl_" + flavorName() + "4.png";
}

// Four stirring pictures, numbered from 1. The chocolate drop has its own set; other kinds use the
// lollipop folder by flavour, for example "PNG/lollipop/3/banana_stir1.png".
std::vector<std::string> FoodData::getMixPath() {
    std::vector<std::string> out;
    for (int i = 1; i <= 4; ++i) {
        std::string n = std::to_string(i);
        out.push_back(foodIndex == kChocolateDrop
                          ? "PNG/2chocolate drop/3/chocolate_stir" + n + ".png"
                          : "PNG/lollipop/3/" + flavorName() + "_stir" + n + ".png");
    }
    return out;
}

// The cherry splatter and drop share the watermelon pictures.
static std::string mixFlavor() {
    // The kind is tested before the flavour, so a flavour left over from an earlier candy has no
    // effect on a chocolate drop.
    if (FoodData::foodIndex == kChocolateDrop) return "chocolate";
    std::string f = FoodData::flavor < FoodData::flavorNames.size()
                        ? FoodData::flavorNames[FoodData::flavor] : "";
    // Flavour 4 is cherry, so getMixDropPath() then returns "PNG/mix/watermelon_drop.png" for a
    // lollipop or gum drop.
    return f == "cherry" ? "watermelon" : f;
}

std::string FoodData::getMixBadPath() { return "PNG/mix/" + mixFlavor() + "_splatter.png"; }
std::string FoodData::getMixDropPath() { return "PNG/mix/" + mixFlavor() + "_drop.png"; }

std::string FoodData::getInSpoonPath() {
    return "PNG/lollipop/4/spoon0_" +
           (foodIndex == kChocolateDrop ? std::string("chocolate") : flavorName()) + ".png";
}

std::string FoodData::getInMouldPath() {
    if (foodIndex == kChocolateDrop) return "PNG/2chocolate drop/4/mould2.png";
    if (foodIndex == kGumDrop) return "PNG/3jelly gum dorp/2/mould3_" + flavorName() + ".png";
    // Reached by the lollipop and also by an unknown kind, which has no branch of its own.
    return "PNG/lollipop/4/mould3_" + flavorName() + ".png";
}

std::string FoodData::getSpoonedPath() { return kindName() + "SpoonedLayer.csb"; }
std::string FoodData::getDecorationCSB() { return kindName() + "Decoration.csb"; }
std::string FoodData::getDecorationBoxCSB() { return kindName() + "BoxDecoration.csb"; }

// The pictures are numbered from 0: two for the lollipop, three for the gum drop and the chocolate
// drop. An unknown kind gives an empty list, so callers must not assume a first element.
std::vector<std::string> FoodData::getFrozenPaths() {
    std::vector<std::string> out;
    switch (foodIndex) {
        case kLollipop:
            for (int i = 0; i < 2; ++i)
                out.push_back("PNG/lollipop/5/" + flavorName() + std::to_string(i) + ".png");
            break;
        case kGumDrop:
            for (int i = 0; i < 3; ++i)
                out.push_back("PNG/3jelly gum dorp/3/" + flavorName() + std::to_string(i) + ".png");
            break;
        case kChocolateDrop:
            for (int i = 0; i < 3; ++i)
                out.push_back("PNG/2chocolate drop/5/chocolate" + std::to_string(i) + ".png");
            break;
        default: break;
    }
    return out;
}

// The second path is the same picture that getDecorationCandy() returns for a gum drop, so the two
// must change together.
std::vector<std::string> FoodData::getDipPath() {
    return {"PNG/3jelly gum dorp/4/" + flavorName() + "0.png",
            "PNG/3jelly gum dorp/4/" + flavorName() + "1.png"};
}

std::string FoodData::getDecorationCandy() {
    switch (foodIndex) {
        case kLollipop: return "PNG/lollipop/6/" + flavorName() + ".png";
        case kGumDrop: return "PNG/3jelly gum dorp/4/" + flavorName() + "1.png";
        case kChocolateDrop: return "PNG/2chocolate drop/6/chocolate-drop.png";
        default: return "";
    }
}

// --- decoration ----------------------------------------------------------------------

std::vector<std::string> FoodData::getDecCandyNames() {
    switch (foodIndex) {
        case kLollipop: return {"stick", "coating", "candy", "sprinkle"};
        case kGumDrop: return {"coating", "candy"};
        // "cating" is a lookup key as well as a name: getDecIconPath() and getAllDecorationPath()
        // use the same spelling, and it becomes part of the folder and file names.
        case kChocolateDrop: return {"cating", "sauce", "candy"};
        default: return {};
    }
}

std::vector<std::string> FoodData::getDecBoxNames() {
    switch (foodIndex) {
        case kLollipop: return {"box", "sticker", "extras"};
        case kGumDrop: return {"box", "pencil", "sticker"};
        case kChocolateDrop: return {"box", "lid", "sticker", "extras"};
        default: return {};
    }
}

std::string FoodData::getDecIconPath(const std::string& name) {
    // A value is either one file shared by all kinds or exactly three, in kind order. Two would
    // let the chocolate drop read past the end of the split list.
    static const std::map<std::string, std::string> files = {
        {"stick", "stick.png"},
        {"coating", "loli_coating.png,gummy_coating.png,choco_coating.png"},
        {"candy", "candies.png"},
        {"sprinkle", "sprinkle.png"},
        {"cating", "choco_coating.png"},
        {"sauce", "sauce.png"},
        {"box", "box.png,bag.png,pingzi.png"},
        {"extras", "sidai.png"},
        {"sticker", "tiezhi.png"},
        {"pencil", "tiezhi.png"},
        {"lid", "gaizi.png"},
    };
    auto it = files.find(name);
    // A category without an entry gives the bare folder, not a picture.
    if (it == files.end()) return "ui/Dec_icon/";
    std::vector<std::string> perKind = split(it->second, ',');
    if (perKind.size() == 1) return "ui/Dec_icon/" + perKind[0];
    // With the gum drop, kind 1, "coating" picks the second piece and gives
    // "ui/Dec_icon/gummy_coating.png". An unknown kind gives the folder alone.
    return "ui/Dec_icon/" + (knownKind(foodIndex) ? perKind[foodIndex] : std::string());
}

// Which kind's folder a category lives in: some categories are shared between kinds.
static int sharedKind(const std::string& name) {
    // A chocolate drop's "candy" is read from the gum drop's folders, for icons and placed
    // pictures alike, since both directory functions ask here.
    if (name == "candy" && FoodData::foodIndex == kChocolateDrop) return kGumDrop;
    if (name == "sticker") return kChocolateDrop;
    if (name == "extras") return kLollipop;
    // The fallback keeps the result within 0..2, so callers can index the root tables without a
    // check of their own.
    return knownKind(FoodData::foodIndex) ? FoodData::foodIndex : kLollipop;
}

std::string FoodData::iconDirectory(const std::string& name) {
    // Only the pencil icons are fixed to the lollipop folder; decorationDirectory() still looks
    // for the placed pencil pictures under the current kind.
    if (name == "pencil") return "PNG/lollipop/decoration/icon/pencil";
    return kIconRoots[sharedKind(name)] + name;
}

std::string FoodData::decorationDirectory(const std::string& name) {
    return kDecorationRoots[sharedKind(name)] + name;
}

std::vector<std::string> FoodData::getFirstIconPath(const std::vector<std::string>& lists) {
    // front() on an empty vector is undefined, hence the test.
    return lists.empty() ? std::vector<std::string>{} : getIconPath(lists.front());
}

// The number of files is taken as the number of icons, so the directory must hold nothing but
// icons numbered from 0 without gaps. Three files for "stick" give stick0.png to stick2.png; a
// stray fourth file would add a path to a picture that is not there.
std::vector<std::string> FoodData::getIconPath(const std::string& name) {
    std::string dir = iconDirectory(name);
    int count = FilePathUtil::getFileNum(dir);
    std::vector<std::string> icons;
    for (int i = 0; i < count; ++i) icons.push_back(dir + "/" + name + std::to_string(i) + ".png");
    if (name != "sauce") return icons;

    // Fruit sauces and chocolate sauces alternate in fixed blocks.
    std::vector<std::string> out;
    // With at least eight chocolate icons the positions are 0-4 fruit, 5-12 chocolate, 13-17
    // fruit, and chocolate from 18 on. getDecPath() has these limits written in as numbers, so a
    // change to the blocks must be made in both places.
    for (int k = 0; k < 5; ++k) out.push_back("PNG/sauce/" + DecorationLayerSauceNames[k] + ".png");
    for (size_t i = 0; i < icons.size() && i < 8; ++i) out.push_back(icons[i]);
    for (int k = 5; k < 10; ++k) out.push_back("PNG/sauce/" + DecorationLayerSauceNames[k] + ".png");
    for (size_t i = 8; i < icons.size(); ++i) out.push_back(icons[i]);
    return out;
}

int FoodData::getIconNum(const std::string& name) {
    // The kind's name is part of the key, for example "chocolate dropcandy", because one category
    // can have a different count for each kind.
    std::string key = kindName() + name;
    if (auto it = iconNumCache.find(key); it != iconNumCache.end()) return it->second;
    int n = static_cast<int>(getIconPath(name).size());
    // A count of zero is remembered too, and a cached key is not counted again even if the
    // directory changes.
    iconNumCache[key] = n;
    return n;
}

std::vector<std::string> FoodData::getDecPath(const std::string& name, int index) {
    auto& files = FileUtils::getInstance();
    if (name == "sauce") {
        auto fruit = [](int k) -> std::vector<std::string> {
            const std::string base = "PNG/sauce/" + DecorationLayerSauceNames[k];
            return {base + "_0.png", base + "_1.png"};
        };
        auto chocolate = [](int n) -> std::vector<std::string> {
            return {"PNG/2chocolate drop/decoration/sauce/sauce" + std::to_string(n) + ".png"};
        };
        // Undoes the block order of getIconPath(). Index 6 is chocolate 6 - 5 = 1, index 13 is
        // fruit 13 - 8 = 5 ("Kiwi-fruit"), and index 18 is chocolate 18 - 10 = 8, which carries on
        // after the 0-7 of the first block. Sauce paths are returned without checking that the
        // files exist.
        if (index < 0) return {};
        if (index <= 4) return fruit(index);
        if (index <= 12) return chocolate(index - 5);
        if (index <= 17) return fruit(index - 8);
        return chocolate(index - 10);
    }
    std::string base = decorationDirectory(name) + "/" + name + std::to_string(index);
    // A .png wins over a .jpg of the same number, and only a .png can bring a second "_1" picture.
    // An empty result means that neither file exists.
    if (files.isFileExist(base + ".png")) {
        std::vector<std::string> out{base + ".png"};
        if (files.isFileExist(base + "_1.png")) out.push_back(base + "_1.png");
        return out;
    }
    if (files.isFileExist(base + ".jpg")) return {base + ".jpg"};
    return {};
}

// A gum drop lists its dipped candy in every flavour, a chocolate drop the first picture of each
// coating. Other kinds give an empty list.
std::vector<std::string> FoodData::getAllDecorationPath() {
    std::vector<std::string> out;
    if (foodIndex == kGumDrop) {
        for (const auto& f : flavorNames) out.push_back("PNG/3jelly gum dorp/4/" + f + "1.png");
    } else if (foodIndex == kChocolateDrop) {
        size_t n = getIconPath("cating").size();
        for (size_t i = 0; i < n; ++i) {
            auto pictures = getDecPath("cating", static_cast<int>(i));
            // A coating without a picture is skipped, so a position in the result can be lower
            // than the coating's own index.
            if (!pictures.empty()) out.push_back(pictures.front());
        }
    }
    return out;
}

std::vector<Vec2> FoodData::getDecorationBoxPhysics(int box) {
    using Outline = std::vector<Vec2>;
    // The points of each outline run from the top of the left wall, down and along the floor, to
    // the top of the right wall. The last point is not joined to the first, which leaves the mouth
    // of the box open.
    static const Outline gumTall = {{-149.9f, 182.4f}, {-138.6f, -103.7f}, {129.9f, -95.2f},
                                    {150.9f, 174.5f}};
    static const Outline gumWide = {{-157.9f, 165.5f}, {-103.8f, -148.7f}, {104.0f, -146.8f},
                                    {160.2f, 153.6f}};
    static const Outline gumBag = {{-149.5f, 175.0f}, {-146.6f, 108.8f}, {-110.4f, -37.4f},
                                   {-103.5f, -126.6f}, {87.4f, -129.7f}, {113.4f, -44.9f},
                                   {136.8f, 91.8f}, {133.9f, 172.2f}};
    // The row number is the box number, so the rows cannot be reordered or dropped without
    // changing which outline a box gets.
    static const Outline chocolate[10] = {
        {{-96.3f, 169.6f}, {-78.7f, 130.1f}, {-134.4f, 17.1f}, {-90.9f, -126.2f},
         {73.2f, -140.5f}, {132.1f, -2.8f}, {82.8f, 115.3f}, {98.3f, 171.4f}},
        {{-93.5f, 180.5f}, {-102.0f, -101.8f}, {-32.6f, -138.6f}, {100.7f, -108.2f},
         {94.4f, 180.9f}},
        {{-89.8f, 188.6f}, {-120.7f, 145.0f}, {-110.8f, -120.6f}, {-29.9f, -154.0f},
         {108.5f, -122.3f}, {130.1f, 144.8f}, {94.5f, 184.6f}},
        {{-88.3f, 174.4f}, {-66.6f, 138.2f}, {-124.6f, 46.5f}, {-70.6f, -56.1f},
         {67.5f, -62.3f}, {125.7f, 40.8f}, {78.0f, 119.7f}, {88.3f, 163.9f}},
        {{-96.5f, 177.1f}, {-164.5f, 62.1f}, {-93.8f, -71.0f}, {78.1f, -77.1f},
         {148.7f, -13.5f}, {165.3f, 74.3f}, {106.5f, 171.5f}},
        {{-95.5f, 189.9f}, {-96.1f, -78.0f}, {-4.0f, -97.6f}, {91.5f, -79.0f}, {99.1f, 175.3f}},
        {{-92.7f, 186.3f}, {-116.0f, 147.3f}, {-112.1f, -82.9f}, {-39.7f, -106.0f},
         {79.9f, -105.0f}, {121.9f, -76.8f}, {134.8f, 138.4f}, {91.7f, 178.4f}},
        {{-96.8f, 182.0f}, {-134.3f, 130.7f}, {-130.7f, 72.9f}, {-88.3f, 30.0f},
         {73.0f, 25.1f}, {122.8f, 53.9f}, {144.8f, 112.1f}, {130.3f, 152.0f}, {100.5f, 184.0f}},
        {{-103.8f, 185.1f}, {-122.8f, 165.5f}, {-115.1f, -11.7f}, {-41.7f, -37.5f},
         {56.1f, -34.1f}, {115.4f, -14.2f}, {125.8f, 155.1f}, {103.3f, 180.0f}},
        {{-94.3f, 176.0f}, {-149.3f, 76.9f}, {-147.2f, -36.2f}, {-94.4f, -122.5f},
         {-14.1f, -149.4f}, {32.8f, -147.0f}, {117.5f, -123.6f}, {160.3f, -37.4f},
         {159.3f, 60.2f}, {106.3f, 174.5f}},
    };
    // Must come before the lookups: a negative number would pass the "box <= 9" tests below and
    // index before the start of the chocolate table.
    if (box < 0) return {};
    if (foodIndex == kGumDrop) {
        // Gum drop boxes 0, 1 and 7 are tall, the rest up to 9 wide, and 10 to 14 are bags. A
        // higher number gives no outline.
        if (box == 0 || box == 1 || box == 7) return gumTall;
        if (box <= 9) return gumWide;
        if (box <= 14) return gumBag;
        return {};
    }
    if (foodIndex == kChocolateDrop && box <= 9) return chocolate[box];
    return {};
}
