/*
 * Resolves font names to files, opens each pair of file and size once through FreeType, and serves
 * glyph bitmaps and kerning in pixels. get() resolves the name, looks in a static table of faces
 * and only on a miss loads the bytes and builds a face; failures are remembered so they are logged
 * once. glyph() fills a cache inside each face on demand. These tables change without locking, so
 * calls belong on one thread. decodeUtf8() stands apart from the faces and yields code points of
 * the kind glyph() takes.
 */
#include "engine/text/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

constexpr const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";

FT_Library library() {
    // The initialiser runs once, so a failed start is logged once and leaves null for the rest of
    // the run.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            logError("text: FreeType could not start");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

bool isFile(const std::string& path) {
    // With the error_code overload an unreadable path gives false instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// FT_New_Memory_Face does not copy the data, so bytes has to outlive face. The destructor body
// runs before the members are destroyed, which closes the face while its bytes still exist.
struct FontFace::Impl {
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // FreeType reads the face from them
    FT_Face face = nullptr;
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

// A font file's bytes, read once through FileUtils (a disk file or the package's content
// source alike) and shared by every size of it; null when unreadable.
std::shared_ptr<const std::vector<uint8_t>> fontBytes(const std::string& path) {
    static std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto bytes = std::make_shared<const std::vector<uint8_t>>(FileUtils::getInstance().getDataFromFile(path));
    // An empty read is not cached, so a later call tries the file again.
    if (bytes->empty()) return nullptr;
    cache.emplace(path, bytes);
    return bytes;
}

}  // namespace

const char* FontFace::defaultFontPath() { return "DejaVuSans"; }

std::string FontFace::resolveFontPath(const std::string& font) {
    const std::string name = font.empty() ? defaultFontPath() : font;
    // The game's own absolute paths (tests, tools) are used as given.
    if (name[0] == '/') return isFile(name) ? name : "";
    // Fonts ship in the content's "fonts/" folder and are found like any content file.
    FileUtils& fu = FileUtils::getInstance();
    // Drops the folders, so "ui/Foo.ttf" is also tried as "fonts/Foo.ttf" and in the system
    // folder.
    const std::string base = std::filesystem::path(name).filename().string();
    for (const std::string& candidate :
         {name, name + ".ttf", "fonts/" + name, "fonts/" + name + ".ttf", "fonts/" + base}) {
        if (FileUtils::isContentName(candidate) && fu.isFileExist(candidate))
            return fu.fullPathForFilename(candidate);
    }
    // A desktop build run without its content still has the system's DejaVu folder.
    for (const std::string& candidate : {std::string(kDejaVuDir) + base,
                                         std::string(kDejaVuDir) + base + ".ttf"}) {
        if (isFile(candidate)) {
            static std::set<std::string> told;
            if (told.insert(base).second)
                logWarn("text: font \"%s\" is not in the content; using the system's copy", name.c_str());
            return candidate;
        }
    }
    return "";
}

FontFace* FontFace::get(const std::string& font, float size) {
    static std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces;
    static std::set<std::string> failed;

    std::string path = resolveFontPath(font);
    if (path.empty()) {
        if (failed.insert(font).second) logWarn("text: no font \"%s\", using DejaVuSans", font.c_str());
        path = resolveFontPath(defaultFontPath());
        if (path.empty()) return nullptr;  // told above; text stays blank
    }
    // Written as !(size > 0) so that NaN also falls back to 12.
    if (!(size > 0) || size > 1024) size = 12;
    // Faces are keyed by size in 1/64 pixel, the unit FreeType works in.
    auto key = std::make_pair(path, static_cast<int>(std::lround(size * 64)));
    // A size of 12.3 gives 787.2, rounded to key 787, so the face is really 787 / 64 = 12.296875
    // pixels; sizes that round to the same key share one face.
    if (auto it = faces.find(key); it != faces.end()) return it->second.get();
    // A path that failed once gives null for every size not already loaded, without another read
    // or log line.
    if (failed.count(path)) return nullptr;

    FT_Library lib = library();
    FT_Face ftFace = nullptr;
    std::shared_ptr<const std::vector<uint8_t>> bytes = fontBytes(path);
    if (!lib || !bytes ||
        FT_New_Memory_Face(lib, bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &ftFace) != 0) {
        failed.insert(path);
        logError("text: cannot read font \"%s\"", path.c_str());
        return nullptr;
    }
    // Width 0 means the same as the height, and at 72 dpi one point is one pixel, so the key
    // serves directly as the pixel size in 1/64 units.
    if (FT_Set_Char_Size(ftFace, 0, key.second, 72, 72) != 0) {
        // No Impl owns the face yet, so it is closed by hand here.
        FT_Done_Face(ftFace);
        failed.insert(path);
        logError("text: font \"%s\" has no scalable outlines", path.c_str());
        return nullptr;
    }
    std::unique_ptr<FontFace> face(new FontFace());
    face->impl_ = std::make_unique<Impl>();
    face->impl_->bytes = std::move(bytes);
    face->impl_->face = ftFace;
    face->path_ = path;
    face->size_ = key.second / 64.0f;
    const FT_Size_Metrics& m = ftFace->size->metrics;
    face->ascender_ = m.ascender / 64.0f;
    face->descender_ = m.descender / 64.0f;
    face->lineHeight_ = m.height / 64.0f;
    FontFace* raw = face.get();
    faces.emplace(key, std::move(face));
    return raw;
}

FontFace::~FontFace() = default;

// The reference stays valid as more glyphs are added, because unordered_map does not move its
// elements when it grows. A glyph that fails to load is cached too, as an empty one with no
// advance.
const Glyph& FontFace::glyph(char32_t codePoint) {
    if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face face = impl_->face;
    FT_UInt index = FT_Get_Char_Index(face, codePoint);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.advance = slot->advance.x / 64.0f;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // A glyph without a grey bitmap, such as a space, keeps its advance and stays zero by
        // zero.
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer) {
            g.width = static_cast<int>(bm.width);
            g.height = static_cast<int>(bm.rows);
            g.coverage.resize(static_cast<size_t>(g.width) * g.height);
            for (int y = 0; y < g.height; ++y) {
                // Rows in FreeType's buffer are pitch bytes apart, which can exceed the width, so
                // each is copied separately to pack coverage tightly.
                const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
                std::copy(row, row + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(y) * g.width);
            }
        }
    }
    return glyphs_.emplace(codePoint, std::move(g)).first->second;
}

float FontFace::kerning(char32_t left, char32_t right) const {
    FT_Face face = impl_->face;
    if (!FT_HAS_KERNING(face)) return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                       FT_KERNING_DEFAULT, &delta) != 0)
        return 0;
    return delta.x / 64.0f;
}

std::u32string decodeUtf8(const std::string& text) {
    // Smallest code point allowed for 0 to 3 continuation bytes. It rejects overlong forms: C0 80
    // decodes to 0, below 0x80.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Also catches a sequence cut off by the end: E2 82 alone has extra = 2 and n = 2, and 0 +
        // 2 >= 2. For ASCII the limit is raised by one, so the last byte passes.
        if (extra < 0 || i + extra >= n + (extra == 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For E2 82 AC it is 0x0F, giving 2, then
        // 0x82, then 0x20AC.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra && ok; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so valid text right after it survives: E2 41 42 becomes
            // U+FFFD, "A", "B".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

}  // namespace engine
