// Text layout and rasterising: sizes, wrapping, alignment and fonts, checked on the
// coverage bitmap (where the ink lands), without a GL context.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/content_source.h"
#include "engine/platform/file_utils.h"
#include "engine/text/font_face.h"
#include "engine/text/text_layout.h"

using namespace engine;

namespace {

FontFace& sans(float size = 24) {
    FontFace* f = FontFace::get("DejaVuSans", size);
    EXPECT_NE(f, nullptr);
    return *f;
}

CoverageBitmap::Box ink(const std::string& text, const TextLayoutParams& p, Size* box = nullptr) {
    TextLayout layout = layoutText(sans(), text, p);
    if (box) *box = layout.box;
    return rasterizeText(sans(), layout).inkBounds(40);
}

}  // namespace

TEST(TextLayout, BoxGrowsWithTheStringAndWithLines) {
    TextLayoutParams p;
    Size one = layoutText(sans(), "Hi", p).box;
    Size longer = layoutText(sans(), "Hi there, candy maker", p).box;
    Size two = layoutText(sans(), "Hi\nthere", p).box;
    Size empty = layoutText(sans(), "", p).box;
    EXPECT_GT(one.width, 0);
    EXPECT_GT(longer.width, one.width * 4);
    EXPECT_EQ(longer.height, one.height);
    EXPECT_NEAR(two.height - one.height, sans().lineHeight(), 1.0f);
    EXPECT_EQ(empty, Size(0, 0));

    // The ink of a plain string stays inside its box.
    Size box;
    CoverageBitmap::Box b = ink("Hello, Wo", p, &box);
    EXPECT_GE(b.x, 0);
    EXPECT_LE(b.x + b.w, box.width);
    EXPECT_GT(b.h, 12);
}

TEST(TextLayout, WrapsWordsToTheBoxWidth) {
    TextLayoutParams p;
    p.dimensions = Size(120, 0);
    const std::string text = "sugar water gelatin and a little bit of chocolate";
    TextLayout layout = layoutText(sans(), text, p);
    ASSERT_GE(layout.lineWidths.size(), 3u);
    for (float w : layout.lineWidths) EXPECT_LE(w, 120.01f);
    EXPECT_EQ(layout.box.width, 120);
    EXPECT_NEAR(layout.box.height,
                (layout.lineWidths.size() - 1) * sans().lineHeight() + sans().ascender() - sans().descender(), 1.0f);

    // Every letter is kept, in order, and no line starts with a blank.
    std::u32string letters;
    float lastBaseline = -1;
    for (const PlacedGlyph& g : layout.glyphs) {
        if (g.baselineY != lastBaseline) {
            EXPECT_NE(g.codePoint, U' ');
            lastBaseline = g.baselineY;
        }
        if (g.codePoint != U' ') letters.push_back(g.codePoint);
    }
    std::u32string expected;
    for (char c : text) if (c != ' ') expected.push_back(static_cast<char32_t>(c));
    EXPECT_EQ(letters, expected);

    CoverageBitmap bm = rasterizeText(sans(), layout);
    EXPECT_LE(bm.inkBounds(40).x + bm.inkBounds(40).w, 120);

    // A word wider than the box breaks between letters instead of overflowing.
    TextLayout word = layoutText(sans(), "Supercalifragilistic", p);
    EXPECT_GE(word.lineWidths.size(), 2u);
    for (float w : word.lineWidths) EXPECT_LE(w, 120.01f);
}

TEST(TextLayout, AlignmentPlacesTheInkInTheBox) {
    struct Case { TextHAlignment h; TextVAlignment v; float expectX; float expectY; };  // ink centre, y down
    const float W = 300, H = 120;
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, -1, -1},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, W / 2, H / 2},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, -2, -2},
        {TextHAlignment::CENTER, TextVAlignment::TOP, W / 2, -1},
        {TextHAlignment::RIGHT, TextVAlignment::CENTER, -2, H / 2},
    };
    for (const Case& c : cases) {
        TextLayoutParams p;
        p.dimensions = Size(W, H);
        p.hAlign = c.h;
        p.vAlign = c.v;
        Size box;
        CoverageBitmap::Box b = ink("Mmm", p, &box);
        SCOPED_TRACE(testing::Message() << int(c.h) << "/" << int(c.v));
        EXPECT_EQ(box, Size(W, H));
        ASSERT_GT(b.w, 0);
        const float cx = b.x + b.w / 2.0f, cy = b.y + b.h / 2.0f;
        if (c.expectX == -1) EXPECT_LE(b.x, 4);
        else if (c.expectX == -2) EXPECT_GE(b.x + b.w, W - 4);
        else EXPECT_NEAR(cx, c.expectX, 3);
        // Vertical: a line's ink sits between its top and baseline, so top/bottom are loose.
        if (c.expectY == -1) EXPECT_LE(b.y, 10);
        else if (c.expectY == -2) EXPECT_GE(b.y + b.h, H - 10);
        else EXPECT_NEAR(cy, c.expectY, 5);
    }

    // Each line is aligned on its own.
    TextLayoutParams p;
    p.dimensions = Size(W, 0);
    p.hAlign = TextHAlignment::RIGHT;
    TextLayout two = layoutText(sans(), "a\nlonger line", p);
    ASSERT_EQ(two.lineWidths.size(), 2u);
    EXPECT_NEAR(two.glyphs.front().penX + two.lineWidths[0], W, 1.0f);
    EXPECT_NEAR(two.glyphs[1].penX + two.lineWidths[1], W, 1.0f);
}

TEST(TextLayout, LineHeightSpacesTheBaselines) {
    TextLayoutParams p;
    p.lineHeight = 50;
    TextLayout layout = layoutText(sans(), "A\nA\nA", p);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(layout.glyphs[1].baselineY - layout.glyphs[0].baselineY, 50);
    EXPECT_FLOAT_EQ(layout.glyphs[2].baselineY - layout.glyphs[1].baselineY, 50);
    EXPECT_NEAR(layout.box.height, 100 + sans().ascender() - sans().descender(), 1.0f);
}

// On a phone the content is a package without paths: the shipped font is read through the
// content source, never from a folder of the system.
TEST(FontFace, AShippedFontIsReadThroughTheContentSource) {
    struct OneFont : engine::ContentSource {
        std::vector<uint8_t> bytes;
        bool isFile(const std::string& n) const override { return n == "fonts/Package.ttf"; }
        bool isFolder(const std::string& n) const override { return n == "fonts"; }
        std::optional<std::vector<uint8_t>> read(const std::string& n) const override {
            if (!isFile(n)) return std::nullopt;
            return bytes;
        }
        int countFiles(const std::string& n) const override { return isFolder(n) ? 1 : 0; }
    };
    auto source = std::make_shared<OneFont>();
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    source->bytes.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(source->bytes.empty());
    FileUtils& files = FileUtils::getInstance();
    files.setContentSource(source);
    EXPECT_EQ(FontFace::resolveFontPath("Package"), "fonts/Package.ttf");
    FontFace* face = FontFace::get("Package", 20);
    files.setContentSource(nullptr);
    ASSERT_NE(face, nullptr);
    EXPECT_GT(face->glyph(U'A').width, 0);
}

TEST(FontFace, NamesPathsAndSharedFaces) {
    const std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    EXPECT_EQ(FontFace::resolveFontPath(regular), regular);
    EXPECT_EQ(FontFace::resolveFontPath("no such font"), "");
    EXPECT_EQ(FontFace::resolveFontPath("/no/such/font.ttf"), "");

    // Fonts shipped with the content are found through the content folder, before the system's.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("glimmer-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "fonts");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", dir / "fonts/Candy.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(regular, dir / "fonts/DejaVuSans.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    FileUtils& files = FileUtils::getInstance();
    const auto searchPaths = files.getSearchPaths();
    const std::string root = files.getContentRoot();
    files.setContentRoot(dir.string());
    EXPECT_EQ(FontFace::resolveFontPath("Candy"), (dir / "fonts/Candy.ttf").string());
    EXPECT_EQ(FontFace::resolveFontPath("fonts/Candy.ttf"), (dir / "fonts/Candy.ttf").string());
    EXPECT_EQ(FontFace::resolveFontPath("DejaVuSans"), (dir / "fonts/DejaVuSans.ttf").string());
    EXPECT_EQ(FontFace::resolveFontPath(""), (dir / "fonts/DejaVuSans.ttf").string());
    // A name climbing out of the content is not looked up there.
    EXPECT_EQ(FontFace::resolveFontPath("../../Candy"), "");
    // Without the content's copy, the system folder is the fallback.
    EXPECT_EQ(FontFace::resolveFontPath("DejaVuSans-Bold"), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    files.setContentRoot(root);
    files.setSearchPaths(searchPaths);
    std::filesystem::remove_all(dir);

#ifdef GLIMMER_BINARY_DIR
    // The built content carries every font the layouts name, and their licence.
    const std::filesystem::path content = std::filesystem::path(GLIMMER_BINARY_DIR) / "content";
    if (std::filesystem::exists(content / "studio")) {
        for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "NOTICE.txt"})
            EXPECT_TRUE(std::filesystem::is_regular_file(content / "fonts" / font)) << font;
        files.setContentRoot(content.string());
        EXPECT_EQ(FontFace::resolveFontPath("DejaVuSans-Bold"), (content / "fonts/DejaVuSans-Bold.ttf").string());
        files.setContentRoot(root);
    }
#endif

    EXPECT_EQ(FontFace::get("DejaVuSans", 24), FontFace::get(regular, 24));
    EXPECT_NE(FontFace::get("DejaVuSans", 24), FontFace::get("DejaVuSans", 30));
    EXPECT_GT(FontFace::get("DejaVuSans", 30)->lineHeight(), FontFace::get("DejaVuSans", 24)->lineHeight());

    // Bold puts more ink on the same letters.
    auto inkSum = [](FontFace& f) {
        CoverageBitmap bm = rasterizeText(f, layoutText(f, "WWW", {}));
        long sum = 0;
        for (uint8_t v : bm.pixels) sum += v;
        return sum;
    };
    EXPECT_GT(inkSum(*FontFace::get("DejaVuSans-Bold", 24)), inkSum(sans()) * 11 / 10);

    // An unknown font falls back to the default, warning once per name.
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string& t) { lines.push_back(t); });
    FontFace* a = FontFace::get("Comic Candy", 24);
    FontFace* b = FontFace::get("Comic Candy", 24);
    setLogSink({});
    EXPECT_EQ(a, &sans());
    EXPECT_EQ(b, a);
    EXPECT_EQ(lines.size(), 1u);

    // A file that is not a font is refused with one line, and the refusal is remembered.
    lines.clear();
    setLogSink([&](LogLevel, const std::string& t) { lines.push_back(t); });
    EXPECT_EQ(FontFace::get(GLIMMER_SOURCE_DIR "/CMakeLists.txt", 20), nullptr);
    EXPECT_EQ(FontFace::get(GLIMMER_SOURCE_DIR "/CMakeLists.txt", 22), nullptr);
    setLogSink({});
    EXPECT_EQ(lines.size(), 1u);
}

TEST(Utf8, DecodesAndReplacesBadBytes) {
    struct Case { std::string in; std::u32string out; };
    const Case cases[] = {
        {"abc", U"abc"},
        {"cr\xC3\xA8me", U"cr\u00E8me"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x8D\xAD", U"\U0001F36D"},
        {"a\xFF" "b", U"a\uFFFD" "b"},
        {"\xC3", U"\uFFFD"},                 // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},       // overlong
        {"\xE2\x82", U"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << c.in;
}
