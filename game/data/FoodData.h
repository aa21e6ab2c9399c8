#pragma once
// The candy being made right now, and every rule that turns that choice into picture
// paths, layout names, decoration lists and box outlines. Static state only: the map
// sets the kind, the flavour screen the flavour, the decoration screens the rest.
// Only the per-kind reward flag survives a restart (in the settings store).

#include <map>
#include <string>
#include <vector>

#include "engine/base/math_types.h"

class StudioLayer;

// The ten fruit sauces of the chocolate drop's sauce category, in icon order.
extern const std::vector<std::string> DecorationLayerSauceNames;

class FoodData {
public:
    static int foodIndex;                    // 0 lollipop, 1 gum drop, 2 chocolate drop
    static unsigned flavor;                  // index into flavorNames
    static const std::vector<std::string> foodNames;
    static const std::vector<std::string> flavorNames;
    static std::string saveFileName;         // slot picture being decorated ("candy0.png")
    static std::string boxPath;
    static std::string lidPath;              // empty: no lid
    static std::map<std::string, std::string> stickPath;   // slot name -> stick picture
    static std::map<std::string, int> iconNumCache;         // kind name + category -> count

    // Starts a new candy of `kind`: deletes "candy0.png".."candy2.png" from the writable
    // directory and resets the slot, box, lid and stick choices. The flavour is kept.
    static void setFood(const unsigned& kind);
    static int getFood() { return foodIndex; }
    static void setflavor(const unsigned& index) { flavor = index; }

    static std::string& getSaveFileName() { return saveFileName; }
    static void setSaveFileName(const std::string& name) { saveFileName = name; }
    static std::string& getBoxPath() { return boxPath; }
    static void setBoxPath(const std::string& path) { boxPath = path; }
    static std::string& getLidPath() { return lidPath; }
    static void setLidPath(const std::string& path) { lidPath = path; }
    // Stick picture of a slot; the plain stick when the slot has no entry.
    static std::string getStickPath(const std::string& slot);
    static void saveStickPath(const std::string& slot, const std::string& path);

    // Reward flag "GetAllReward<kind>" of the current kind; saving flushes at once.
    static bool isGetAllReward();
    static void saveGetAllReward();

    // Making steps.
    static std::vector<std::string> getAddIngredientsNames();
    static StudioLayer* getAddIngredientsMixLayer();   // the bowl layout, untouched
    static StudioLayer* getChooseFlavorMixLayer();     // every node opaque at scale 1
    static StudioLayer* getMixMixLayer();              // "flavorInbowl" nodes opaque at scale 1
    static std::vector<std::string> getFlavorInbowlPath();
    static std::string getStoveFlamePath();  // the mixing stove's flame, flickering
    // The layouts and pictures the mixing screen shows as it opens, for the screen before.
    static std::vector<std::string> getMixLayoutsShownFirst();
    static std::vector<std::string> getMixPicturesShownFirst();
    static std::string getFlavorParticlePath();
    static std::vector<std::string> getMixPath();
    static std::string getMixBadPath();
    static std::string getMixDropPath();
    static std::string getInSpoonPath();
    static std::string getInMouldPath();
    static std::string getSpoonedPath();
    static std::vector<std::string> getFrozenPaths();
    static std::vector<std::string> getDipPath();
    static std::string getDecorationCandy();
    static std::string getDecorationCSB();
    static std::string getDecorationBoxCSB();

    // Decoration categories and items.
    static std::vector<std::string> getDecCandyNames();
    static std::vector<std::string> getDecBoxNames();
    static std::string getDecIconPath(const std::string& name);
    static std::vector<std::string> getIconPath(const std::string& name);
    // The icons of the first of `lists` (a decoration screen shows them as it opens).
    static std::vector<std::string> getFirstIconPath(const std::vector<std::string>& lists);
    static int getIconNum(const std::string& name);    // memoised per kind and category
    static std::vector<std::string> getDecPath(const std::string& name, int index);
    static std::vector<std::string> getAllDecorationPath();
    // Open outline (walls and floor) of a gift box in the box node's coordinates.
    static std::vector<engine::Vec2> getDecorationBoxPhysics(int box);

private:
    static std::string kindName();           // "" for a kind outside 0..2
    static std::string flavorName();
    static std::string iconDirectory(const std::string& name);
    static std::string decorationDirectory(const std::string& name);
    static std::string mixLayerPath();
};
