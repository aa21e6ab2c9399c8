// Black bands at the edges of a screenshot: what counts as one and how it is told.

#include "engine/host/edge_bands.h"

#include <gtest/gtest.h>

#include "engine/render/image.h"

using namespace engine;

namespace {

// A 6 x 4 picture, bright all over, then painted black in the rectangles given.
struct Paint {
    // Pixels, with y counted down from the top row. picture() does no clipping, so each case keeps
    // x + w within 6 and y + h within 4.
    int x, y, w, h;
    uint8_t level;  // grey level painted
};

Image picture(std::initializer_list<Paint> paints) {
    Image image(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) image.setPixel(x, y, {200, 180, 90, 255});
    // Painted in list order, so rectangles may overlap, as the bottom row and the two side columns
    // do at their shared corners.
    for (const Paint& p : paints)
        for (int y = p.y; y < p.y + p.h; ++y)
            for (int x = p.x; x < p.x + p.w; ++x) image.setPixel(x, y, {p.level, p.level, p.level, 255});
    return image;
}

TEST(EdgeBands, FindsWholeBlackLinesFromEachEdge) {
    // Bands are given as top, bottom, left, right. Grey level 8 still counts as black and 9 does
    // not, which pins the limit from both sides. The all-black picture puts its 4 rows in top and
    // leaves the other three at 0, so no line is counted twice.
    const struct {
        const char* what;
        Image image;
        EdgeBands bands;
    } cases[] = {
        {"bright all over", picture({}), {}},
        {"two rows at the top", picture({{0, 0, 6, 2, 0}}), {2, 0, 0, 0}},
        {"a row at the bottom, a column each side",
         picture({{0, 3, 6, 1, 0}, {0, 0, 1, 4, 0}, {5, 0, 1, 4, 0}}), {0, 1, 1, 1}},
        {"near black counts", picture({{0, 0, 6, 1, 8}}), {1, 0, 0, 0}},
        {"dark grey is a colour", picture({{0, 0, 6, 1, 9}}), {}},
        {"one drawn pixel breaks the row", picture({{1, 0, 5, 1, 0}}), {}},
        {"black inside is no band", picture({{2, 1, 2, 2, 0}}), {}},
        {"all black is one band", picture({{0, 0, 6, 4, 0}}), {4, 0, 0, 0}},
        {"empty picture", Image(), {}},
    };
    for (const auto& c : cases) {
        EdgeBands b = findBlackEdgeBands(c.image);
        EXPECT_EQ(b.top, c.bands.top) << c.what;
        EXPECT_EQ(b.bottom, c.bands.bottom) << c.what;
        EXPECT_EQ(b.left, c.bands.left) << c.what;
        EXPECT_EQ(b.right, c.bands.right) << c.what;
    }
}

TEST(EdgeBands, DescribesEachEdgeOnce) {
    EXPECT_EQ(EdgeBands{}.describe(), "");
    EXPECT_FALSE(EdgeBands{}.any());
    // The 0 for left drops out of the text, and the 1 for bottom takes the singular "row".
    EdgeBands b{40, 1, 0, 212};
    EXPECT_TRUE(b.any());
    EXPECT_EQ(b.describe(), "40 black rows at the top, 1 black row at the bottom, "
                            "212 black columns at the right");
}

}  // namespace
