/*
 * Checks how picture paths, layouts and counts follow from the chosen kind, the flavour and the
 * files on disk. The fixture points the file helper at an empty temporary tree, so a test decides
 * which files exist by writing them first. FoodData keeps its choices in static state: a test sets
 * a kind, sometimes a flavour, and then asks the getters. The fixture clears the flavour and the
 * icon counts but not the kind, so a test that depends on the kind must set it before asking.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/file_utils.h"
#include "engine/platform/user_default.h"
#include "engine/scene/node.h"
#include "game/framework/StudioLayer.h"
#include "game/data/FilePathUtil.h"
#include "game/data/FoodData.h"

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

// A throwaway content root and writable directory, so file-based rules can be checked.
class FoodDataTest : public ::testing::Test {
protected:
    // The old search paths and root are read before they are replaced, since TearDown puts them
    // back. The process id in the directory name keeps test programs running side by side apart.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("food_data_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "content");
        fs::create_directories(root_ / "writable");
        auto& files = FileUtils::getInstance();
        savedPaths_ = files.getSearchPaths();
        savedRoot_ = files.getContentRoot();
        files.setSearchPaths({});
        files.setContentRoot((root_ / "content").string() + "/");
        files.setWritablePath((root_ / "writable").string());
        // The memo is static and outlives a test. A count left under the same key would be
        // returned without a look at this test's files.
        FoodData::iconNumCache.clear();
        FoodData::flavor = 0;
    }
    void TearDown() override {
        auto& files = FileUtils::getInstance();
        files.setSearchPaths(savedPaths_);
        files.setContentRoot(savedRoot_);
        fs::remove_all(root_);
    }
    // The folders are made first, because a file stream cannot create them. The stream is a
    // temporary that closes at the end of its statement, so the file is complete on return.
    void touch(const std::string& relative) {
        fs::path p = root_ / "content" / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    void setKind(unsigned kind) { FoodData::setFood(kind); }

    fs::path root_;
    std::vector<std::string> savedPaths_;
    std::string savedRoot_;
};

TEST_F(FoodDataTest, SetFoodClearsSlotPicturesAndResetsChoices) {
    auto& files = FileUtils::getInstance();
    for (const char* n : {"candy0.png", "candy2.png"})
        std::ofstream(files.getWritablePath() + n) << "png";
    // Moves these choices away from their defaults, so the checks below show a real reset and not
    // values that were never touched.
    FoodData::flavor = 5;
    FoodData::setSaveFileName("candy2.png");
    FoodData::setLidPath("lid.png");
    FoodData::saveStickPath("candy1", "other.png");

    // Choosing a kind starts over and deletes the saved slot pictures too, so code that still
    // needs one has to read it before this call.
    setKind(1);
    EXPECT_EQ(FoodData::getFood(), 1);
    EXPECT_FALSE(fs::exists(files.getWritablePath() + "candy0.png"));
    EXPECT_FALSE(fs::exists(files.getWritablePath() + "candy2.png"));
    EXPECT_EQ(FoodData::getSaveFileName(), "candy0.png");
    EXPECT_EQ(FoodData::getBoxPath(), "PNG/3jelly gum dorp/decoration/box/box0.png");
    EXPECT_EQ(FoodData::getLidPath(), "");
    EXPECT_EQ(FoodData::flavor, 5u);  // the flavour screen owns the flavour
    EXPECT_EQ(FoodData::getStickPath("candy1"), "PNG/lollipop/6/stick.png");
    FoodData::saveStickPath("candy1", "PNG/lollipop/decoration/stick/stick3.png");
    EXPECT_EQ(FoodData::getStickPath("candy1"), "PNG/lollipop/decoration/stick/stick3.png");
    // Sticks are kept per candy name: the choice made for candy1 leaves candy7 on the default.
    EXPECT_EQ(FoodData::getStickPath("candy7"), "PNG/lollipop/6/stick.png");
}

// One row of expected results per kind, all for flavour 1, banana. Folders are partly shared: kind
// 1 has its own mould but takes the stirring and spoon pictures from the lollipop.
struct KindPaths {
    unsigned kind;
    std::string mixFirst, splatter, drop, spoon, mould, spooned, boxCsb, decorationCandy;
    size_t frozen;
};

TEST_F(FoodDataTest, MakingStepPathsPerKind) {
    const KindPaths table[] = {
        {0, "PNG/lollipop/3/banana_stir1.png", "PNG/mix/banana_splatter.png",
         "PNG/mix/banana_drop.png", "PNG/lollipop/4/spoon0_banana.png",
         "PNG/lollipop/4/mould3_banana.png", "lollipopSpoonedLayer.csb",
         "lollipopBoxDecoration.csb", "PNG/lollipop/6/banana.png", 2},
        {1, "PNG/lollipop/3/banana_stir1.png", "PNG/mix/banana_splatter.png",
         "PNG/mix/banana_drop.png", "PNG/lollipop/4/spoon0_banana.png",
         "PNG/3jelly gum dorp/2/mould3_banana.png", "gum dorpSpoonedLayer.csb",
         "gum dorpBoxDecoration.csb", "PNG/3jelly gum dorp/4/banana1.png", 3},
        {2, "PNG/2chocolate drop/3/chocolate_stir1.png", "PNG/mix/chocolate_splatter.png",
         "PNG/mix/chocolate_drop.png", "PNG/lollipop/4/spoon0_chocolate.png",
         "PNG/2chocolate drop/4/mould2.png", "chocolate dropSpoonedLayer.csb",
         "chocolate dropBoxDecoration.csb", "PNG/2chocolate drop/6/chocolate-drop.png", 3},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.kind);
        setKind(row.kind);
        // Set for kind 2 as well, whose stirring, spoon and splatter pictures must stay chocolate:
        // there the kind outranks the flavour.
        FoodData::setflavor(1);
        EXPECT_EQ(FoodData::getMixPath().front(), row.mixFirst);
        EXPECT_EQ(FoodData::getMixPath().size(), 4u);
        EXPECT_EQ(FoodData::getMixBadPath(), row.splatter);
        EXPECT_EQ(FoodData::getMixDropPath(), row.drop);
        EXPECT_EQ(FoodData::getInSpoonPath(), row.spoon);
        EXPECT_EQ(FoodData::getInMouldPath(), row.mould);
        EXPECT_EQ(FoodData::getSpoonedPath(), row.spooned);
        EXPECT_EQ(FoodData::getDecorationBoxCSB(), row.boxCsb);
        EXPECT_EQ(FoodData::getDecorationCandy(), row.decorationCandy);
        EXPECT_EQ(FoodData::getFrozenPaths().size(), row.frozen);
        // The chocolate drop's bowl holds chocolate whatever the last flavour was.
        const char* liquid = row.kind == 2 ? "PNG/lollipop/2/bowl_chocolate3.png"
                                           : "PNG/lollipop/2/bowl_banana3.png";
        EXPECT_EQ(FoodData::getFlavorInbowlPath()[2], liquid);
        // Unlike the liquid, the particle picture follows the flavour even for kind 2, so banana
        // is expected in all three rows.
        EXPECT_EQ(FoodData::getFlavorParticlePath(), "PNG/lollipop/2/bowl_banana4.png");
    }
}

TEST_F(FoodDataTest, CherrySplattersLikeWatermelonExceptChocolate) {
    // Set once ahead of all kinds, which works because choosing a kind leaves the flavour alone.
    FoodData::setflavor(4);
    for (unsigned kind : {0u, 1u}) {
        setKind(kind);
        EXPECT_EQ(FoodData::getMixBadPath(), "PNG/mix/watermelon_splatter.png");
        EXPECT_EQ(FoodData::getMixDropPath(), "PNG/mix/watermelon_drop.png");
        EXPECT_EQ(FoodData::getMixPath()[0], "PNG/lollipop/3/cherry_stir1.png");
    }
    setKind(2);
    EXPECT_EQ(FoodData::getMixBadPath(), "PNG/mix/chocolate_splatter.png");
}

TEST_F(FoodDataTest, KindOutsideRangeGivesEmptyOrLollipopRules) {
    // The getters have to cope with a kind beyond 0 to 2: lists come back empty, while the mould
    // and stirring paths use the lollipop's folder. Strawberry is flavour 0, set by the fixture.
    FoodData::setFood(7);
    EXPECT_TRUE(FoodData::getAddIngredientsNames().empty());
    EXPECT_TRUE(FoodData::getFrozenPaths().empty());
    EXPECT_EQ(FoodData::getDecorationCandy(), "");
    EXPECT_EQ(FoodData::getInMouldPath(), "PNG/lollipop/4/mould3_strawberry.png");
    EXPECT_EQ(FoodData::getMixPath()[0], "PNG/lollipop/3/strawberry_stir1.png");
    EXPECT_TRUE(FoodData::getDecorationBoxPhysics(0).empty());
    // The result is the bare folder and not an empty string, so a test for emptiness would not
    // notice the unknown kind.
    EXPECT_EQ(FoodData::getDecIconPath("coating"), "ui/Dec_icon/");
}

TEST_F(FoodDataTest, DecorationIconsPerKind) {
    setKind(1);
    EXPECT_EQ(FoodData::getDecIconPath("coating"), "ui/Dec_icon/gummy_coating.png");
    EXPECT_EQ(FoodData::getDecIconPath("box"), "ui/Dec_icon/bag.png");
    EXPECT_EQ(FoodData::getDecIconPath("sticker"), "ui/Dec_icon/tiezhi.png");
    EXPECT_EQ(FoodData::getDecIconPath("unknown"), "ui/Dec_icon/");
    EXPECT_EQ(FoodData::getDecCandyNames(), (std::vector<std::string>{"coating", "candy"}));
    setKind(2);
    EXPECT_EQ(FoodData::getDecBoxNames(),
              (std::vector<std::string>{"box", "lid", "sticker", "extras"}));
}

TEST_F(FoodDataTest, IconListsUseSharedFoldersAndAreCountedOnce) {
    // Kind 2 borrows these icons: candy from the gum drop's folder, extras from the lollipop's.
    // The files exist just there, so a lookup in its own folder would find none.
    setKind(2);
    for (int i = 0; i < 3; ++i) touch("PNG/3jelly gum dorp/decoration/icon/candy/candy" + std::to_string(i) + ".png");
    for (int i = 0; i < 2; ++i) touch("PNG/lollipop/decoration/icon/extras/extras" + std::to_string(i) + ".png");
    auto candy = FoodData::getIconPath("candy");
    ASSERT_EQ(candy.size(), 3u);
    EXPECT_EQ(candy[2], "PNG/3jelly gum dorp/decoration/icon/candy/candy2.png");
    EXPECT_EQ(FoodData::getIconPath("extras").size(), 2u);

    EXPECT_EQ(FoodData::getIconNum("candy"), 3);
    // Adds a fourth file after the first count; a fresh listing would now give 4.
    touch("PNG/3jelly gum dorp/decoration/icon/candy/candy3.png");
    EXPECT_EQ(FoodData::getIconNum("candy"), 3);  // served from the memo, not the listing
    // The key joins the kind's name and the list's name without a separator, so each kind keeps
    // its own count for a list.
    EXPECT_EQ(FoodData::iconNumCache.count("chocolate dropcandy"), 1u);
}

TEST_F(FoodDataTest, SauceIconsInterleaveFruitAndChocolate) {
    setKind(2);
    // Ten files are made but twenty icons are expected: the fruit icons are listed by name, with
    // no such files in the tree.
    for (int i = 0; i < 10; ++i)
        touch("PNG/2chocolate drop/decoration/icon/sauce/sauce" + std::to_string(i) + ".png");
    auto icons = FoodData::getIconPath("sauce");
    ASSERT_EQ(icons.size(), 20u);
    // The checked positions fit runs of five: 0 to 4 fruit, 5 to 9 chocolate 0 to 4, 10 to 14
    // fruit, 15 to 19 chocolate 5 to 9. Position 18 is therefore chocolate 5 + 3 = 8.
    EXPECT_EQ(icons[0], "PNG/sauce/apple.png");
    EXPECT_EQ(icons[5], "PNG/2chocolate drop/decoration/icon/sauce/sauce0.png");
    EXPECT_EQ(icons[13], "PNG/sauce/Kiwi-fruit.png");
    EXPECT_EQ(icons[18], "PNG/2chocolate drop/decoration/icon/sauce/sauce8.png");

    // The number is a position in the icon list, so both getters must keep the same order.
    // Chocolate has one picture, fruit a pair ending in _0 and _1. These files do not exist here;
    // the names are built without looking.
    EXPECT_EQ(FoodData::getDecPath("sauce", 5),
              (std::vector<std::string>{"PNG/2chocolate drop/decoration/sauce/sauce0.png"}));
    EXPECT_EQ(FoodData::getDecPath("sauce", 13),
              (std::vector<std::string>{"PNG/sauce/Kiwi-fruit_0.png", "PNG/sauce/Kiwi-fruit_1.png"}));
    EXPECT_EQ(FoodData::getDecPath("sauce", 18),
              (std::vector<std::string>{"PNG/2chocolate drop/decoration/sauce/sauce8.png"}));
}

TEST_F(FoodDataTest, DecorationPicturesOnlyListFilesThatExist) {
    setKind(0);
    touch("PNG/lollipop/decoration/coating/coating0.png");
    touch("PNG/lollipop/decoration/coating/coating0_1.png");
    touch("PNG/lollipop/decoration/coating/coating1.jpg");
    // Here the disk decides. Number 0 has a second picture ending in _1, number 1 exists as .jpg
    // alone, and number 2 has no file and gives an empty list.
    EXPECT_EQ(FoodData::getDecPath("coating", 0),
              (std::vector<std::string>{"PNG/lollipop/decoration/coating/coating0.png",
                                        "PNG/lollipop/decoration/coating/coating0_1.png"}));
    EXPECT_EQ(FoodData::getDecPath("coating", 1),
              (std::vector<std::string>{"PNG/lollipop/decoration/coating/coating1.jpg"}));
    EXPECT_TRUE(FoodData::getDecPath("coating", 2).empty());
    // Stickers always come from the chocolate drop's folder.
    touch("PNG/2chocolate drop/decoration/sticker/sticker0.png");
    EXPECT_EQ(FoodData::getDecPath("sticker", 0).size(), 1u);
}

TEST_F(FoodDataTest, BowlLayoutIsPreparedPerMakingStep) {
    // Called for the folder it creates; the next statement overwrites the file with a real layout.
    touch("mixLayer/gum dorp.csb");
    // No opacity here is 255 and no scale is 1, so a value left as loaded can be told from one
    // that was reset. The name flavorInbowl occurs twice, inside the bowl and beside it, and both
    // must be handled.
    std::ofstream(root_ / "content/mixLayer/gum dorp.csb") << R"({
      "version": 1, "designSize": [960, 640],
      "root": { "kind": "node", "name": "Scene", "size": [400, 300], "children": [
        { "kind": "node", "name": "bowl", "opacity": 100, "scale": 0.5, "children": [
          { "kind": "node", "name": "flavorInbowl", "opacity": 0, "scale": 0.2 } ] },
        { "kind": "node", "name": "flavorInbowl", "opacity": 10, "scale": 0.3 } ] } })";
    setKind(1);
    using Getter = StudioLayer* (*)();
    struct Case { Getter make; int bowlOpacity; float bowlScale; int flavorOpacity[2]; float flavorScale[2]; };
    // Adding ingredients keeps the loaded values, choosing a flavour resets the bowl and both
    // flavour nodes, and mixing resets the flavour nodes but leaves the bowl as loaded.
    const Case cases[] = {
        {&FoodData::getAddIngredientsMixLayer, 100, 0.5f, {0, 10}, {0.2f, 0.3f}},
        {&FoodData::getChooseFlavorMixLayer, 255, 1, {255, 255}, {1, 1}},
        {&FoodData::getMixMixLayer, 100, 0.5f, {255, 255}, {1, 1}},
    };
    for (const auto& c : cases) {
        // The sums are 100, 510 and 355, so a failure message tells the cases apart.
        SCOPED_TRACE(c.bowlOpacity + c.flavorOpacity[0]);
        engine::RefPtr<StudioLayer> layer(c.make());
        ASSERT_NE(layer->rootNode, nullptr);
        EXPECT_EQ(layer->getContentSize(), (engine::Size{400, 300}));   // not fitted to the screen
        engine::Node* bowl = layer->getNodeByName("bowl");
        // Fetched through their parents, since a search by name alone could not tell the two
        // apart.
        engine::Node* flavors[] = {bowl->getChildByName("flavorInbowl"),
                                   layer->rootNode->getChildByName("flavorInbowl")};
        EXPECT_EQ(bowl->getOpacity(), c.bowlOpacity);
        EXPECT_FLOAT_EQ(bowl->getScale(), c.bowlScale);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(flavors[i]->getOpacity(), c.flavorOpacity[i]);
            EXPECT_FLOAT_EQ(flavors[i]->getScale(), c.flavorScale[i]);
        }
    }
}

TEST_F(FoodDataTest, BoxOutlines) {
    setKind(1);
    EXPECT_EQ(FoodData::getDecorationBoxPhysics(7).size(), 4u);
    EXPECT_FLOAT_EQ(FoodData::getDecorationBoxPhysics(7)[0].x, -149.9f);
    EXPECT_EQ(FoodData::getDecorationBoxPhysics(12).size(), 8u);
    // A box without an outline gives an empty list, for 15 as for -1, so a caller must check
    // before reading the first point.
    EXPECT_TRUE(FoodData::getDecorationBoxPhysics(15).empty());
    EXPECT_TRUE(FoodData::getDecorationBoxPhysics(-1).empty());
    setKind(2);
    // For kind 2 the outlines end at box 9, and 10 is one past the end. Kind 0 has none even for
    // box 0.
    EXPECT_EQ(FoodData::getDecorationBoxPhysics(9).size(), 10u);
    EXPECT_TRUE(FoodData::getDecorationBoxPhysics(10).empty());
    setKind(0);
    EXPECT_TRUE(FoodData::getDecorationBoxPhysics(0).empty());
}

TEST_F(FoodDataTest, RewardFlagPerKindIsStored) {
    auto& settings = engine::UserDefault::getInstance();
    // The store may hold flags from an earlier run, so both keys are removed first; a missing key
    // then reads as false.
    settings.deleteValueForKey("GetAllReward0");
    settings.deleteValueForKey("GetAllReward1");
    setKind(1);
    EXPECT_FALSE(FoodData::isGetAllReward());
    FoodData::saveGetAllReward();
    EXPECT_TRUE(settings.getBoolForKey("GetAllReward1"));
    setKind(0);
    // The key ends in the kind's number, so the flag saved for kind 1 does not show for kind 0.
    EXPECT_FALSE(FoodData::isGetAllReward());
}

TEST_F(FoodDataTest, FileNumTriesSearchPathsWithoutAssetsPrefix) {
    touch("PNG/icons/a.png");
    touch("PNG/icons/b.png");
    auto& files = FileUtils::getInstance();
    // The files lie in content/ directly below the temporary root, and no assets/ folder is
    // created there. Taking assets/ out of this search path gives the folder that holds them.
    files.setSearchPaths({root_.string() + "/assets/content/"});
    EXPECT_EQ(FilePathUtil::getFileNum("PNG/icons"), 2);
    // A folder that does not exist counts as 0 files.
    EXPECT_EQ(FilePathUtil::getFileNum("PNG/none"), 0);
}

}  // namespace
