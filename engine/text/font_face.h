#pragma once
// FontFace: one TrueType font at one pixel size, with its glyphs rasterised on first use
// and kept for the rest of the run. Faces are shared: every Label of the same
// (font file, size) uses the same face and the same glyph cache.
// FreeType stays inside font_face.cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// One rasterised glyph: an 8-bit coverage bitmap, rows top-down.
struct Glyph {
    int width = 0, height = 0;   // bitmap size in pixels
    int left = 0;                // pen x to the bitmap's left edge
    int top = 0;                 // baseline to the bitmap's top row (up positive)
    float advance = 0;           // pen advance in pixels
    std::vector<uint8_t> coverage;
};

class FontFace {
public:
    // The face for (font, size in pixels); null when the font cannot be read (one log line
    // per font file). `font` is resolved with resolveFontPath.
    static FontFace* get(const std::string& font, float size);
    // Full path of a font name: an absolute path is used as given; otherwise the name, with and
    // without ".ttf" and under "fonts/", through FileUtils (the fonts shipped in the content);
    // only when the content lacks it, the system DejaVu folder (one log line); "" when nothing
    // matches. An empty name is the default font.
    static std::string resolveFontPath(const std::string& font);
    // The name of the font used when a name cannot be resolved ("DejaVuSans").
    static const char* defaultFontPath();

    ~FontFace();

    // The glyph of a code point (the font's missing-glyph box when it has none); never null.
    const Glyph& glyph(char32_t codePoint);
    float kerning(char32_t left, char32_t right) const;  // pixels to add between the two
    float ascender() const { return ascender_; }         // baseline to the top of the line
    float descender() const { return descender_; }       // baseline to the bottom (negative)
    float lineHeight() const { return lineHeight_; }     // baseline to baseline
    float size() const { return size_; }
    const std::string& path() const { return path_; }

private:
    struct Impl;
    FontFace() = default;
    std::unique_ptr<Impl> impl_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::string path_;
    float size_ = 0, ascender_ = 0, descender_ = 0, lineHeight_ = 0;
};

// Decodes UTF-8; bytes that are not valid UTF-8 become U+FFFD.
std::u32string decodeUtf8(const std::string& text);

}  // namespace engine
