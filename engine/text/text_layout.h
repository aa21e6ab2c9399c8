#pragma once
// Text layout and rasterising on the CPU, for Label and for tests that check where the
// ink lands. Lines break at '\n' and, when a box width is given, between words (a word
// wider than the box breaks between letters). Coordinates are pixels of the text box,
// origin top-left, y down (the row order of the rasterised bitmap).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math_types.h"

namespace engine {

class FontFace;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TextLayoutParams {
    Size dimensions;                 // 0 on an axis = as wide / as tall as the text needs
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    float lineHeight = 0;            // baseline to baseline; 0 = the font's own
};

struct PlacedGlyph {
    char32_t codePoint = 0;
    float penX = 0;                  // pen position on the baseline, in box pixels
    float baselineY = 0;
};

struct TextLayout {
    Size box;                        // the text box (= the Label's content size)
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;   // advance width of each line, in order
};

// Lays out `text` (UTF-8) in `face`.
TextLayout layoutText(FontFace& face, const std::string& text, const TextLayoutParams& params);

// 8-bit coverage of the laid-out text; rows top-down, width x height = box rounded up.
struct CoverageBitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Smallest rectangle (x, y, w, h; y down) holding every pixel above `threshold`;
    // all zero when nothing is inked.
    struct Box { int x = 0, y = 0, w = 0, h = 0; };
    Box inkBounds(uint8_t threshold = 0) const;
};
CoverageBitmap rasterizeText(FontFace& face, const TextLayout& layout);

}  // namespace engine
