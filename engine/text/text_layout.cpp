/*
 * Turns UTF-8 text into pen positions and then into an 8-bit coverage bitmap. layoutText decodes
 * the text, splits it at newlines, wraps each paragraph when a box width is given, and places
 * glyphs from the measured line widths. rasterizeText takes the finished box and glyph list and
 * asks the face for glyphs again, so it needs the same face at the same size for the ink to match
 * the layout.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/font_face.h"

namespace engine {

namespace {

bool isBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// Kerning depends on neighbouring letters, so the width of two joined pieces can differ from the
// sum of their widths. That is why wrapping measures whole candidate lines instead of adding up
// word widths.
float measure(FontFace& face, const std::u32string& line) {
    float w = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (i > 0) w += face.kerning(line[i - 1], line[i]);
        w += face.glyph(line[i]).advance;
    }
    return w;
}

void trimTrailingBlanks(std::u32string& line) {
    while (!line.empty() && isBlank(line.back())) line.pop_back();
}

// Greedy wrapping of one paragraph (no '\n') into lines no wider than `width`.
void wrapParagraph(FontFace& face, const std::u32string& para, float width,
                   std::vector<std::u32string>& lines) {
    // The extra hundredth absorbs float rounding: in a box 100 wide, a line measuring 100.005
    // still counts as fitting.
    const float fit = width + 0.01f;
    std::u32string line;
    auto pushLine = [&](std::u32string l) {
        trimTrailingBlanks(l);
        lines.push_back(std::move(l));
    };
    // A word that cannot fit on a line of its own is split between letters.
    auto placeLongWord = [&](std::u32string word) {
        while (word.size() > 1 && measure(face, word) > fit) {
            // Starting at one letter guarantees progress: even a letter wider than the box gets a
            // line of its own, where taking zero letters would loop forever.
            size_t n = 1;
            while (n < word.size() && measure(face, word.substr(0, n + 1)) <= fit) ++n;
            pushLine(word.substr(0, n));
            word.erase(0, n);
        }
        // The tail stays open as the current line, so the next word can still join it.
        line = std::move(word);
    };
    size_t i = 0;
    while (i < para.size()) {
        // The word is [i, j) and the blanks after it are [j, k); "ab  cd" gives i=0, j=2, k=4 in
        // the first round. A paragraph starting with blanks gives an empty first word.
        size_t j = i;
        while (j < para.size() && !isBlank(para[j])) ++j;
        size_t k = j;
        while (k < para.size() && isBlank(para[k])) ++k;
        std::u32string word = para.substr(i, j - i);
        std::u32string candidate = line + word;
        if (measure(face, candidate) <= fit) {
            line = std::move(candidate);
        } else if (line.empty() || std::all_of(line.begin(), line.end(), isBlank)) {
            // A line of nothing but blanks is not ended here; its blanks stay in front of the word
            // and are split along with it.
            placeLongWord(std::move(candidate));
        } else {
            pushLine(std::move(line));
            placeLongWord(std::move(word));
        }
        // Blanks are appended without a width check. They count when the next word is measured,
        // but pushLine trims them if the line ends here.
        line += para.substr(j, k - j);
        i = k;
    }
    // This runs for an empty paragraph too, so an empty line in the text keeps its height.
    pushLine(std::move(line));
}

}  // namespace

TextLayout layoutText(FontFace& face, const std::string& text, const TextLayoutParams& params) {
    TextLayout out;
    const std::u32string all = decodeUtf8(text);
    std::vector<std::u32string> lines;
    // Empty text yields no lines at all, whereas "a\n" yields two, the second one empty.
    if (!all.empty()) {
        size_t start = 0;
        while (true) {
            size_t nl = all.find(U'\n', start);
            std::u32string para = all.substr(start, nl == std::u32string::npos ? nl : nl - start);
            if (!para.empty() && para.back() == U'\r') para.pop_back();
            if (params.dimensions.width > 0) {
                wrapParagraph(face, para, params.dimensions.width, lines);
            } else {
                trimTrailingBlanks(para);
                lines.push_back(std::move(para));
            }
            if (nl == std::u32string::npos) break;
            start = nl + 1;
        }
    }

    float widest = 0;
    for (const auto& line : lines) {
        out.lineWidths.push_back(measure(face, line));
        widest = std::max(widest, out.lineWidths.back());
    }
    const float lineHeight = params.lineHeight > 0 ? params.lineHeight : face.lineHeight();
    const float fontHeight = face.ascender() - face.descender();
    // The last line adds the font height, not a full line step: 3 lines at a step of 20 with
    // ascender 12 and descender -4 take 2 x 20 + 16 = 56.
    const float textHeight = lines.empty() ? 0 : (lines.size() - 1) * lineHeight + fontHeight;
    out.box.width = params.dimensions.width > 0 ? params.dimensions.width : std::ceil(widest);
    out.box.height = params.dimensions.height > 0 ? params.dimensions.height : std::ceil(textHeight);

    float top = 0;
    if (params.vAlign == TextVAlignment::CENTER) top = (out.box.height - textHeight) * 0.5f;
    else if (params.vAlign == TextVAlignment::BOTTOM) top = out.box.height - textHeight;

    for (size_t li = 0; li < lines.size(); ++li) {
        const std::u32string& line = lines[li];
        float x = 0;
        // Negative when a single letter is wider than the box; centred or right-aligned text then
        // starts left of the box and rasterizeText clips it.
        const float slack = out.box.width - out.lineWidths[li];
        if (params.hAlign == TextHAlignment::CENTER) x = slack * 0.5f;
        else if (params.hAlign == TextHAlignment::RIGHT) x = slack;
        // Whole-pixel baselines and pen starts keep the glyph bitmaps crisp.
        const float baseline = std::round(top + li * lineHeight + face.ascender());
        // Only the line's start is rounded. Later pens keep their fractions until rasterising, so
        // rounding errors do not add up along the line.
        x = std::round(x);
        for (size_t i = 0; i < line.size(); ++i) {
            if (i > 0) x += face.kerning(line[i - 1], line[i]);
            out.glyphs.push_back({line[i], x, baseline});
            x += face.glyph(line[i]).advance;
        }
    }
    return out;
}

CoverageBitmap rasterizeText(FontFace& face, const TextLayout& layout) {
    CoverageBitmap bm;
    bm.width = static_cast<int>(std::ceil(layout.box.width));
    bm.height = static_cast<int>(std::ceil(layout.box.height));
    bm.pixels.assign(static_cast<size_t>(bm.width) * bm.height, 0);
    for (const PlacedGlyph& pg : layout.glyphs) {
        const Glyph& g = face.glyph(pg.codePoint);
        const int x0 = static_cast<int>(std::lround(pg.penX)) + g.left;
        // Rows run downwards, so the glyph's top is subtracted: baseline 12 and top 9 start the
        // bitmap at row 3.
        const int y0 = static_cast<int>(std::lround(pg.baselineY)) - g.top;
        for (int y = 0; y < g.height; ++y) {
            const int by = y0 + y;
            if (by < 0 || by >= bm.height) continue;
            for (int x = 0; x < g.width; ++x) {
                const int bx = x0 + x;
                if (bx < 0 || bx >= bm.width) continue;
                uint8_t& dst = bm.pixels[static_cast<size_t>(by) * bm.width + bx];
                // Taking the maximum keeps overlapping glyphs from erasing each other or
                // overflowing the byte.
                dst = std::max(dst, g.coverage[static_cast<size_t>(y) * g.width + x]);
            }
        }
    }
    return bm;
}

// The bounds start inside out, so maxX stays -1 when no pixel passes. Both ends are inclusive,
// hence the + 1: columns 3 to 7 are 5 wide.
CoverageBitmap::Box CoverageBitmap::inkBounds(uint8_t threshold) const {
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (at(x, y) > threshold) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return {};
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

}  // namespace engine
