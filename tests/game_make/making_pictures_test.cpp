// Pictures of the built content that carry the making story from screen to screen: the
// flavour buttons tell their fruits apart by shape, not only by a shade of red (the raspberry
// once looked like a second strawberry), and the fridge holds the three candies the
// spooning step made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "game/data/FoodData.h"

using namespace engine;

namespace {

// The drawing of the fruit on a button: its dark outline strokes inside the cream face.
std::vector<bool> fruitOf(const Image& button) {
    std::vector<bool> mask(static_cast<size_t>(button.getWidth()) * button.getHeight());
    for (int y = 0; y < button.getHeight(); ++y)
        for (int x = 0; x < button.getWidth(); ++x) {
            const int dx = x - 52, dy = y - 52;
            const Color4B c = button.getPixel(x, y);
            const bool outline =
                std::abs(c.r - 0x5a) + std::abs(c.g - 0x2d) + std::abs(c.b - 0x3c) < 60;
            mask[static_cast<size_t>(y) * button.getWidth() + x] =
                dx * dx + dy * dy < 40 * 40 && outline;
        }
    return mask;
}

TEST(FlavourButtons, NoTwoFruitsShareAnOutline) {
    const char* flavours[] = {"strawberry", "banana",    "grapes",    "oranges",
                              "cherry",     "raspberry", "chocolate", "watermelon"};
    std::vector<std::vector<bool>> fruits;
    for (const char* f : flavours) {
        Image button;
        ASSERT_TRUE(button.initWithImageFile(GLIMMER_BINARY_DIR "/content/PNG/make/flavor_" +
                                             std::string(f) + ".png"))
            << f;
        fruits.push_back(fruitOf(button));
    }
    for (size_t a = 0; a < fruits.size(); ++a)
        for (size_t b = a + 1; b < fruits.size(); ++b) {
            size_t both = 0, either = 0;
            for (size_t i = 0; i < fruits[a].size() && i < fruits[b].size(); ++i) {
                both += fruits[a][i] && fruits[b][i];
                either += fruits[a][i] || fruits[b][i];
            }
            ASSERT_GT(either, 0u);
            EXPECT_LT(double(both) / double(either), 0.275)
                << flavours[a] << " and " << flavours[b];
        }
}

}  // namespace

namespace {

// The spooning step fills three moulds, so the fridge's candy pictures show three candies,
// one over each cup of the tray (centres 75, 210, 345 across, 85 down), apart from each
// other, and the lollipops keep their sticks below them.
TEST(FreezingTray, EveryFreezingPictureHoldsTheTraysThreeCandies) {
    for (unsigned kind : {0u, 1u, 2u}) {
        SCOPED_TRACE(kind);
        FoodData::foodIndex = static_cast<int>(kind);
        unsigned grapes = 2;
        FoodData::setflavor(grapes);
        for (const std::string& name : FoodData::getFrozenPaths()) {
            SCOPED_TRACE(name);
            Image picture;
            ASSERT_TRUE(picture.initWithImageFile(GLIMMER_BINARY_DIR "/content/" + name));
            for (int x : {75, 210, 345}) EXPECT_EQ(picture.getPixel(x, 85).a, 255) << x;
            for (int x : {142, 277}) EXPECT_EQ(picture.getPixel(x, 85).a, 0) << x;  // the gaps
            for (int x : {75, 210, 345})
                EXPECT_EQ(picture.getPixel(x, 200).a, kind == 0 ? 255 : 0) << x;
        }
    }
}

}  // namespace
