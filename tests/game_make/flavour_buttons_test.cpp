// The flavour buttons of the built content tell their fruits apart by shape, not only by a
// shade of red: no two buttons draw the same outline (the raspberry once looked like a
// second strawberry).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/image.h"

using namespace engine;

namespace {

// The drawing of the fruit on a button: its dark outline strokes inside the cream face.
std::vector<bool> fruitOf(const Image& button) {
    std::vector<bool> mask(static_cast<size_t>(button.getWidth()) * button.getHeight());
    for (int y = 0; y < button.getHeight(); ++y)
        for (int x = 0; x < button.getWidth(); ++x) {
            const int dx = x - 52, dy = y - 52;
            const Color4B c = button.getPixel(x, y);
            const bool outline = std::abs(c.r - 0x5a) + std::abs(c.g - 0x2d) + std::abs(c.b - 0x3c) < 60;
            mask[static_cast<size_t>(y) * button.getWidth() + x] = dx * dx + dy * dy < 40 * 40 && outline;
        }
    return mask;
}

TEST(FlavourButtons, NoTwoFruitsShareAnOutline) {
    const char* flavours[] = {"strawberry", "banana", "grapes", "oranges",
                              "cherry", "raspberry", "chocolate", "watermelon"};
    std::vector<std::vector<bool>> fruits;
    for (const char* f : flavours) {
        Image button;
        ASSERT_TRUE(button.initWithImageFile(GLIMMER_BINARY_DIR "/content/PNG/make/flavor_" + std::string(f) + ".png"))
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
            EXPECT_LT(double(both) / double(either), 0.275) << flavours[a] << " and " << flavours[b];
        }
}

}  // namespace
