/*
 * Turns the JSON text of a layout into a LayoutDesc tree that callers can share but not change.
 * parseLayout() refuses text that is too long, too deeply nested, not JSON or without a root
 * object; after that, bad parts are dropped with a warning and the rest is kept. A Reader walks
 * the tree: node() settles kind and name, then offers each property to common(), widget() and
 * kindKey() in turn, and common() calls node() again for children. The duration is worked out
 * last, when all keyframes are known.
 */
#include "engine/layout/layout_desc.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

using json = nlohmann::json;

// A new kind counts as a widget unless it is listed here. The answer decides whether node()
// accepts keys such as "enabled" and "bright" on it.
bool isWidgetKind(NodeKind kind) {
    switch (kind) {
        case NodeKind::Node:
        case NodeKind::Sprite:
        case NodeKind::Particle:
        case NodeKind::File: return false;
        default: return true;
    }
}

namespace {

struct KindName {
    const char* name;
    NodeKind kind;
};
// "layer" and "panel" both read as Panel. nodeKindName() uses the same table from kind to name, so
// a kind without an entry could not be read and would be reported as "node".
constexpr KindName kKinds[] = {
    {"node", NodeKind::Node},         {"sprite", NodeKind::Sprite},
    {"layer", NodeKind::Panel},       {"panel", NodeKind::Panel},
    {"button", NodeKind::Button},     {"checkbox", NodeKind::CheckBox},
    {"imageview", NodeKind::ImageView}, {"text", NodeKind::Text},
    {"bmfont", NodeKind::BMFont},     {"loadingbar", NodeKind::LoadingBar},
    {"scrollview", NodeKind::ScrollView}, {"particle", NodeKind::Particle},
    {"file", NodeKind::File},
};

// The index of a name is the numeric value of its TrackProperty: keyframes() casts index to
// property and trackPropertyName() goes the other way. The order must match the enum, and the loop
// in keyframes() has the count 8 written out, so a new name needs that bound raised too.
constexpr const char* kPropertyNames[] = {"position", "scale", "rotation", "skew",
                                          "opacity",  "color", "visible",  "picture"};

// Deeper trees than this are cut off: no real screen comes near it, and it keeps a hostile
// file from exhausting the stack of the recursive build.
constexpr int kMaxDepth = 64;
// The largest real layout is about 20 KB with a few dozen nodes under one parent; these caps
// leave room for fifty times that and keep a hostile file's memory small.
constexpr size_t kMaxLayoutBytes = 1u << 20;
constexpr size_t kMaxChildren = 4096;
constexpr size_t kMaxString = 64u << 10;
// Upper bound for keyframe numbers, animation ends and the duration. Larger values are clamped to
// it, not refused.
constexpr int kMaxFrame = 1000000;
// Default bound of number() and fixed bound of vec2(), so positions, scales and sizes stay within
// a million of zero.
constexpr float kMaxCoord = 1.0e6f;

// NaN would come through std::clamp unchanged, because comparisons with it are false, so it is
// turned into 0 first.
float clampF(double v, float lo, float hi) {
    if (std::isnan(v)) return 0;
    return static_cast<float>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
}
// The clamp has to come before the cast, because converting a double outside the int range is
// undefined. The cast drops the fraction: 2.9 becomes 2, and 300 with the bounds 0 and 255 becomes
// 255.
int clampI(double v, int lo, int hi) {
    if (std::isnan(v)) return lo;
    return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
}

// Holds the file name for the log and the functions that fill the descriptions. A value reader
// returns false for a wrong type or shape, which its caller reports. A value that was understood
// but had to be left out is logged on the spot and returns true, so that it is not reported twice.
class Reader {
public:
    explicit Reader(const std::string& file) : file_(file) {}

    void warn(const std::string& what) { logWarn("layout %s: %s", file_.c_str(), what.c_str()); }
    void wrongType(const std::string& key, const std::string& node) {
        warn("'" + key + "' on '" + node + "' has the wrong type; ignored");
    }

    // Takes whole numbers and fractions alike, and clamps a value outside lo..hi without a
    // warning. On a wrong type `out` keeps what it had.
    bool number(const json& v, float& out, float lo = -kMaxCoord, float hi = kMaxCoord) {
        if (!v.is_number()) return false;
        out = clampF(v.get<double>(), lo, hi);
        return true;
    }
    bool integer(const json& v, int& out, int lo, int hi) {
        if (!v.is_number()) return false;
        out = clampI(v.get<double>(), lo, hi);
        return true;
    }
    bool byte(const json& v, uint8_t& out) {
        int i = 0;
        if (!integer(v, i, 0, 255)) return false;
        out = static_cast<uint8_t>(i);
        return true;
    }
    bool boolean(const json& v, bool& out) {
        if (!v.is_boolean()) return false;
        out = v.get<bool>();
        return true;
    }
    bool string(const json& v, std::string& out) {
        if (!v.is_string()) return false;
        const auto& s = v.get_ref<const std::string&>();
        // Too long a text counts as handled: it becomes empty, and the caller does not report a
        // wrong type on top of this warning.
        if (s.size() > kMaxString) {
            warn("a text of " + std::to_string(s.size()) + " bytes is longer than " +
                 std::to_string(kMaxString) + "; left out");
            out.clear();
            return true;
        }
        out = s;
        return true;
    }
    bool vec2(const json& v, Vec2& out) {
        // Both elements are checked before `out` is written, so [10, "x"] leaves the old vector
        // whole.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
        out = {clampF(v[0].get<double>(), -kMaxCoord, kMaxCoord),
               clampF(v[1].get<double>(), -kMaxCoord, kMaxCoord)};
        return true;
    }
    // A scale: one number for both axes or [sx, sy].
    bool scale(const json& v, Vec2& out) {
        float s = 0;
        // The number 2 becomes {2, 2}; anything else has to be a pair.
        if (number(v, s)) { out = {s, s}; return true; }
        return vec2(v, out);
    }
    bool size(const json& v, Size& out) {
        Vec2 p;
        if (!vec2(v, p)) return false;
        // Negative sides become 0: [-5, 20] reads as 0 by 20.
        out = {std::max(0.0f, p.x), std::max(0.0f, p.y)};
        return true;
    }
    bool color3(const json& v, Color3B& out) {
        if (!v.is_array() || v.size() != 3) return false;
        // Collected here first, so that a bad third channel does not leave `out` half changed.
        uint8_t c[3];
        for (int i = 0; i < 3; ++i) {
            if (!byte(v[i], c[i])) return false;
        }
        out = {c[0], c[1], c[2]};
        return true;
    }
    bool color4(const json& v, Color4B& out) {
        if (!v.is_array() || v.size() != 4) return false;
        uint8_t c[4];
        for (int i = 0; i < 4; ++i) {
            if (!byte(v[i], c[i])) return false;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    // Takes a string, which becomes the name with no sheet, or an object with a required "frame"
    // and an optional "sheet". Other keys of that object are passed over without a warning.
    bool picture(const json& v, PictureRef& out) {
        PictureRef p;
        if (v.is_string()) {
            p.name = v.get<std::string>();
        } else {
            if (!v.is_object()) return false;
            auto f = v.find("frame");
            if (f == v.end() || !f->is_string()) return false;
            p.name = f->get<std::string>();
            auto s = v.find("sheet");
            if (s != v.end() && !string(*s, p.sheet)) return false;
        }
        // Names from a layout stay inside the content folder; a bad one is left out.
        if (!contentName(p.name) || (!p.sheet.empty() && !contentName(p.sheet))) {
            // Clears the whole reference even when only the sheet is bad. It returns true because
            // contentName() has already logged the reason.
            out = {};
            return true;
        }
        out = p;
        return true;
    }
    bool contentName(const std::string& name) {
        // An empty name passes, as there is no path to check.
        if (name.empty() || FileUtils::isContentName(name)) return true;
        warn("picture \"" + name + "\" lies outside the content folder; left out");
        return false;
    }

    void node(const json& v, NodeDesc& n, int depth);
    void timeline(const json& v, LayoutDesc& d);

private:
    bool common(const std::string& key, const json& v, NodeDesc& n, int depth);
    bool widget(const std::string& key, const json& v, NodeDesc& n, bool& typeOk);
    bool kindKey(const std::string& key, const json& v, NodeDesc& n, bool& typeOk);
    void placement(const json& v, NodeDesc& n);
    void audio(const json& v, NodeDesc& n);
    void keyframes(const json& v, NodeDesc& n);
    bool textKey(const std::string& key, const json& v, TextDesc& t, bool& typeOk);

    std::string file_;
};

// Fills `n` in two passes. Kind and name are looked up first so that the order of the keys does
// not matter: the kind decides which keys are valid, and the name appears in the warnings.
void Reader::node(const json& v, NodeDesc& n, int depth) {
    if (auto k = v.find("kind"); k != v.end()) {
        bool found = false;
        if (k->is_string()) {
            for (const auto& e : kKinds) {
                if (*k == e.name) { n.kind = e.kind; found = true; break; }
            }
        }
        if (!found) warn("unknown node kind " + k->dump() + "; read as a plain node");
    }
    if (auto k = v.find("name"); k != v.end() && !string(*k, n.name)) wrongType("name", "?");

    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        // Keys that begin with an underscore are skipped without a warning, so a layout can carry
        // notes of its own there.
        if (key == "kind" || key == "name" || (!key.empty() && key[0] == '_')) continue;
        bool typeOk = true;
        // common() reports its own type errors, so typeOk stays true for its keys. The other two
        // readers clear it and leave the report to the end of this loop.
        bool known = common(key, *it, n, depth);
        // Widget keys are tried for widget kinds alone, so "enabled" on a sprite ends up as an
        // unknown property.
        if (!known && isWidgetKind(n.kind)) known = widget(key, *it, n, typeOk);
        if (!known) known = kindKey(key, *it, n, typeOk);
        if (!known) {
            warn("unknown property '" + key + "' on '" + n.name + "' (" + nodeKindName(n.kind) +
                 "); ignored");
        } else if (!typeOk) {
            wrongType(key, n.name);
        }
    }
}

// Handles the keys that do not depend on the kind. It returns true once the key is recognised,
// even if the value was bad and logged here; false means an unknown key and sends node() on to the
// next reader. hasAnchor and hasSize become true only when a usable value was read.
bool Reader::common(const std::string& key, const json& v, NodeDesc& n, int depth) {
    bool ok = true;
    if (key == "tag") ok = integer(v, n.tag, -2147483647, 2147483647);
    else if (key == "position") ok = vec2(v, n.position);
    else if (key == "anchor") ok = n.hasAnchor = vec2(v, n.anchor);
    else if (key == "size") ok = n.hasSize = size(v, n.size);
    else if (key == "scale") ok = scale(v, n.scale);
    else if (key == "rotation") ok = number(v, n.rotation);
    else if (key == "skew") ok = vec2(v, n.skew);
    else if (key == "visible") ok = boolean(v, n.visible);
    else if (key == "opacity") ok = byte(v, n.opacity);
    else if (key == "color") ok = color3(v, n.color);
    else if (key == "cascadeOpacity") ok = boolean(v, n.cascadeOpacity);
    else if (key == "cascadeColor") ok = boolean(v, n.cascadeColor);
    else if (key == "zOrder") ok = integer(v, n.zOrder, -1000000, 1000000);
    else if (key == "ignoreAnchor") ok = boolean(v, n.ignoreAnchor);
    else if (key == "flip") {
        // Both entries must be booleans before either flag is set.
        ok = v.is_array() && v.size() == 2 && v[0].is_boolean() && v[1].is_boolean();
        if (ok) { n.flipX = v[0].get<bool>(); n.flipY = v[1].get<bool>(); }
    } else if (key == "placement") {
        if ((ok = v.is_object())) placement(v, n);
    } else if (key == "audio") {
        if ((ok = v.is_object())) audio(v, n);
    } else if (key == "keyframes") {
        if ((ok = v.is_object())) keyframes(v, n);
    } else if (key == "children") {
        if ((ok = v.is_array())) {
            // Relies on node() having read the kind beforehand: the JSON library keeps keys
            // sorted, and "children" comes before "kind".
            if (n.kind == NodeKind::File) {
                warn("file node '" + n.name + "' takes no children; they are skipped");
                return true;
            }
            // The root has depth 0, so nodes down to depth 64 are kept. A node at 64 stays but
            // loses its children.
            if (depth >= kMaxDepth) {
                warn("nodes under '" + n.name + "' are nested too deeply; cut off");
                return true;
            }
            if (v.size() > kMaxChildren)
                warn("'" + n.name + "' has " + std::to_string(v.size()) + " children; only the first " +
                     std::to_string(kMaxChildren) + " are read");
            // Reserving up front means that emplace_back() does not have to move subtrees already
            // read. The cap limits the memory set aside, whatever length the list has.
            n.children.reserve(std::min(v.size(), kMaxChildren));
            for (const auto& c : v) {
                // Counts the nodes kept, so entries skipped for not being objects do not use up
                // the limit.
                if (n.children.size() == kMaxChildren) break;
                if (!c.is_object()) { warn("a child of '" + n.name + "' is not a node; skipped"); continue; }
                n.children.emplace_back();
                // The child is filled in place. Its reference stays valid because the recursion
                // adds to the child's own list and not to this one.
                node(c, n.children.back(), depth + 1);
            }
        }
    } else {
        return false;
    }
    if (!ok) wrongType(key, n.name);
    return true;
}

// hasTouchEnabled tells an explicit false from a key that was not given or had a wrong type.
bool Reader::widget(const std::string& key, const json& v, NodeDesc& n, bool& typeOk) {
    if (key == "touchEnabled") typeOk = n.hasTouchEnabled = boolean(v, n.touchEnabled);
    else if (key == "enabled") typeOk = boolean(v, n.enabled);
    else if (key == "bright") typeOk = boolean(v, n.bright);
    else if (key == "swallowTouches") typeOk = boolean(v, n.swallowTouches);
    else return false;
    return true;
}

// Shared by Text nodes, BMFont nodes and button titles. The return value says whether the key
// belongs here, and typeOk whether its value fitted; for a foreign key typeOk is left alone.
bool Reader::textKey(const std::string& key, const json& v, TextDesc& t, bool& typeOk) {
    if (key == "string") typeOk = string(v, t.string);
    else if (key == "font") typeOk = string(v, t.font);
    else if (key == "fontSize") typeOk = number(v, t.fontSize, 1, 512);
    else if (key == "textColor") typeOk = color3(v, t.textColor);
    else if (key == "dimensions") typeOk = size(v, t.dimensions);
    else if (key == "hAlign") {
        // A JSON number or object never equals a string, so this catches a wrong type as well as
        // an unknown word. The alignment then stays as it was.
        typeOk = v == "left" || v == "center" || v == "right";
        if (typeOk) t.hAlign = v == "left" ? TextHAlign::Left : v == "center" ? TextHAlign::Center : TextHAlign::Right;
    } else if (key == "vAlign") {
        typeOk = v == "top" || v == "center" || v == "bottom";
        if (typeOk) t.vAlign = v == "top" ? TextVAlign::Top : v == "center" ? TextVAlign::Center : TextVAlign::Bottom;
    } else return false;
    return true;
}

// Follows the same contract as textKey(). Going by the kind lets one key have different values:
// "direction" is vertical, horizontal or both on a scroll view, but left or right on a loading
// bar.
bool Reader::kindKey(const std::string& key, const json& v, NodeDesc& n, bool& typeOk) {
    switch (n.kind) {
        case NodeKind::Sprite:
            if (key == "picture") { typeOk = picture(v, n.picture); return true; }
            return false;
        case NodeKind::Panel:
        case NodeKind::ScrollView:
            if (key == "bgColor") { typeOk = n.hasBgColor = color3(v, n.bgColor); return true; }
            if (key == "bgOpacity") { typeOk = byte(v, n.bgOpacity); return true; }
            if (key == "clipping") { typeOk = n.hasClipping = boolean(v, n.clipping); return true; }
            // The keys above are shared with scroll views, and a panel's list ends here. Its
            // bgPicture goes into the same `picture` field that a sprite uses, while "bounce" or
            // "innerSize" on a panel is unknown.
            if (n.kind == NodeKind::Panel) {
                if (key == "bgPicture") { typeOk = picture(v, n.picture); return true; }
                return false;
            }
            if (key == "innerSize") { typeOk = n.hasInnerSize = size(v, n.innerSize); return true; }
            if (key == "bounce") { typeOk = boolean(v, n.bounce); return true; }
            if (key == "scrollBar") { typeOk = boolean(v, n.scrollBar); return true; }
            if (key == "scrollBarOpacity") { typeOk = byte(v, n.scrollBarOpacity); return true; }
            if (key == "direction") {
                typeOk = v == "vertical" || v == "horizontal" || v == "both";
                // Stored as a plain number: 0 vertical, 1 horizontal, 2 both.
                if (typeOk) n.scrollDirection = v == "vertical" ? 0 : v == "horizontal" ? 1 : 2;
                return true;
            }
            return false;
        case NodeKind::Button:
            if (key == "normal") { typeOk = picture(v, n.normal); return true; }
            if (key == "pressed") { typeOk = picture(v, n.pressed); return true; }
            if (key == "disabled") { typeOk = picture(v, n.disabled); return true; }
            if (key == "title") {
                // The key is known even if its value is no object, so the result is true with
                // typeOk false.
                if (!(typeOk = v.is_object())) return true;
                n.hasTitle = true;
                for (auto it = v.begin(); it != v.end(); ++it) {
                    // A title is stored in the same TextDesc as a text node, so "text" is renamed
                    // to "string" and "color" fills textColor. Besides these, font and fontSize
                    // get through; alignment and dimensions, which textKey() would accept, are
                    // refused for a title.
                    std::string k = it.key() == "text" ? "string" : it.key();
                    bool ok = true;
                    if (k == "color") ok = color3(*it, n.text.textColor);
                    else if (k != "string" && k != "font" && k != "fontSize") ok = false;
                    else textKey(k, *it, n.text, ok);
                    if (!ok) warn("title '" + it.key() + "' on '" + n.name + "' is not understood; ignored");
                }
                return true;
            }
            return false;
        case NodeKind::CheckBox:
            if (key == "background") { typeOk = picture(v, n.background); return true; }
            if (key == "backgroundSelected") { typeOk = picture(v, n.backgroundSelected); return true; }
            if (key == "cross") { typeOk = picture(v, n.cross); return true; }
            if (key == "backgroundDisabled") { typeOk = picture(v, n.backgroundDisabled); return true; }
            if (key == "crossDisabled") { typeOk = picture(v, n.crossDisabled); return true; }
            if (key == "selected") { typeOk = boolean(v, n.selected); return true; }
            return false;
        case NodeKind::ImageView:
            if (key == "picture") { typeOk = picture(v, n.picture); return true; }
            if (key == "ignoreSize") { typeOk = boolean(v, n.ignoreSize); return true; }
            return false;
        case NodeKind::Text:
            return textKey(key, v, n.text, typeOk);
        // Has its own "fnt" key and takes all the keys of a Text node as well.
        case NodeKind::BMFont:
            if (key == "fnt") { typeOk = string(v, n.text.fnt); return true; }
            return textKey(key, v, n.text, typeOk);
        case NodeKind::LoadingBar:
            if (key == "picture") { typeOk = picture(v, n.picture); return true; }
            if (key == "percent") { typeOk = number(v, n.percent, 0, 100); return true; }
            if (key == "direction") {
                typeOk = v == "left" || v == "right";
                if (typeOk) n.barFromRight = v == "right";
                return true;
            }
            return false;
        case NodeKind::Particle:
            if (key == "plist") { typeOk = string(v, n.plist); return true; }
            return false;
        case NodeKind::File:
            if (key == "file") { typeOk = string(v, n.file); return true; }
            if (key == "animation") { typeOk = string(v, n.animation); return true; }
            if (key == "loop") { typeOk = boolean(v, n.loop); return true; }
            return false;
        case NodeKind::Node:
            return false;
    }
    return false;
}

// Entries stand alone: a bad one is logged and the others still apply. An unknown key skips the
// type report at the end of the loop, so it is logged once.
void Reader::placement(const json& v, NodeDesc& n) {
    PlacementDesc& p = n.placement;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        const json& e = *it;
        bool ok = true;
        if (key == "horizontal") {
            if (e == "none") p.horizontal = EdgeH::None;
            else if (e == "left") p.horizontal = EdgeH::Left;
            else if (e == "center") p.horizontal = EdgeH::Center;
            else if (e == "right") p.horizontal = EdgeH::Right;
            else ok = false;
        } else if (key == "vertical") {
            if (e == "none") p.vertical = EdgeV::None;
            else if (e == "bottom") p.vertical = EdgeV::Bottom;
            else if (e == "center") p.vertical = EdgeV::Center;
            else if (e == "top") p.vertical = EdgeV::Top;
            else ok = false;
        } else if (key == "margin") {
            ok = e.is_object();
            if (ok) {
                for (auto m = e.begin(); m != e.end(); ++m) {
                    // These point at the field and flag of the matching side and stay null for an
                    // unknown one. The flag is set only after the number was read, which tells a
                    // margin of 0 from one that was not given.
                    float* dst = nullptr;
                    bool* has = nullptr;
                    if (m.key() == "left") { dst = &p.left; has = &p.hasLeft; }
                    else if (m.key() == "right") { dst = &p.right; has = &p.hasRight; }
                    else if (m.key() == "top") { dst = &p.top; has = &p.hasTop; }
                    else if (m.key() == "bottom") { dst = &p.bottom; has = &p.hasBottom; }
                    if (!dst || !number(*m, *dst)) {
                        warn("margin '" + m.key() + "' on '" + n.name + "' is not understood; ignored");
                        continue;
                    }
                    *has = true;
                }
            }
        } else if (key == "percentPosition") {
            ok = p.hasPercentPosition = vec2(e, p.percentPosition);
        } else if (key == "percentSize") {
            ok = p.hasPercentSize = vec2(e, p.percentSize);
            // Negative shares become 0, so [-0.5, 1] reads as {0, 1}. A percent position may stay
            // negative.
            if (ok) p.percentSize = {std::max(0.0f, p.percentSize.x), std::max(0.0f, p.percentSize.y)};
        } else {
            warn("unknown placement '" + key + "' on '" + n.name + "'; ignored");
            continue;
        }
        if (!ok) wrongType("placement." + key, n.name);
    }
}

// An empty object still marks the audio as present, with file, loop and volume at their defaults.
// A volume of 1.5 is read as 1.
void Reader::audio(const json& v, NodeDesc& n) {
    n.audio.present = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool ok = true;
        if (it.key() == "file") ok = string(*it, n.audio.file);
        else if (it.key() == "loop") ok = boolean(*it, n.audio.loop);
        else if (it.key() == "volume") ok = number(*it, n.audio.volume, 0, 1);
        else { warn("unknown audio '" + it.key() + "' on '" + n.name + "'; ignored"); continue; }
        if (!ok) wrongType("audio." + it.key(), n.name);
    }
}

// Each key names a property and gives one track. A keyframe that cannot be read is dropped alone,
// and the remaining ones still form the track.
void Reader::keyframes(const json& v, NodeDesc& n) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        int index = -1;
        for (int i = 0; i < 8; ++i) {
            if (it.key() == kPropertyNames[i]) index = i;
        }
        if (index < 0) { warn("unknown keyframe track '" + it.key() + "' on '" + n.name + "'; ignored"); continue; }
        if (!it->is_array()) { wrongType("keyframes." + it.key(), n.name); continue; }
        TrackDesc track;
        track.property = static_cast<TrackProperty>(index);
        for (const auto& k : *it) {
            KeyframeDesc f;
            bool ok = k.is_object();
            // If the entry is not an object, both iterators are set to the end and `ok` cuts the
            // later checks short, so neither is dereferenced.
            auto fr = ok ? k.find("frame") : k.end();
            auto val = ok ? k.find("value") : k.end();
            ok = ok && fr != k.end() && val != k.end() && integer(*fr, f.frame, 0, kMaxFrame);
            if (ok) {
                KeyframeValue& kv = f.value;
                // The value lands in the member that fits the property: vec, number, color, flag
                // or picture. The others keep their defaults, so a KeyframeValue can be read only
                // together with the property of its track.
                switch (track.property) {
                    case TrackProperty::Position:
                    case TrackProperty::Skew: ok = vec2(*val, kv.vec); break;
                    case TrackProperty::Scale: ok = scale(*val, kv.vec); break;
                    case TrackProperty::Rotation: ok = number(*val, kv.number); break;
                    // Kept as a float, so 127.5 survives here, while the plain "opacity" of a node
                    // is cut to a whole byte.
                    case TrackProperty::Opacity: ok = number(*val, kv.number, 0, 255); break;
                    case TrackProperty::Color: ok = color3(*val, kv.color); break;
                    case TrackProperty::Visible: ok = boolean(*val, kv.flag); break;
                    case TrackProperty::Picture: ok = picture(*val, kv.picture); break;
                }
            }
            if (ok) {
                // A bad ease does not cost the keyframe; without the key, the default ease of
                // KeyframeDesc stands.
                if (auto e = k.find("ease"); e != k.end()) {
                    if (!e->is_string() || !easeFromName(e->get<std::string>(), f.ease)) {
                        warn("unknown ease " + e->dump() + " on '" + n.name + "'; linear used");
                        f.ease = EaseType::Linear;
                    }
                }
            }
            if (!ok) { warn("a '" + it.key() + "' keyframe on '" + n.name + "' is not understood; skipped"); continue; }
            track.frames.push_back(f);
        }
        // Keyframes may be written in any order. The stable sort keeps two with the same number in
        // file order, and puts the highest at the back, where lastKeyframe() looks for it.
        std::stable_sort(track.frames.begin(), track.frames.end(),
                         [](const KeyframeDesc& a, const KeyframeDesc& b) { return a.frame < b.frame; });
        // A track without usable keyframes must not be stored, because lastKeyframe() calls back()
        // on the frames of each track.
        if (!track.frames.empty()) n.tracks.push_back(std::move(track));
    }
}

// Reads the duration as given; parseLayout() lengthens it later if needed. The rate is fixed, so
// "fps" is checked but not stored: 60 passes quietly and another number is logged.
void Reader::timeline(const json& v, LayoutDesc& d) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        if (key == "fps") {
            int fps = 60;
            if (!integer(*it, fps, 1, 240)) wrongType("timeline.fps", "");
            else if (fps != 60) warn("timelines run at 60 frames per second; fps " + std::to_string(fps) + " ignored");
        } else if (key == "duration") {
            if (!integer(*it, d.duration, 0, kMaxFrame)) wrongType("timeline.duration", "");
        } else if (key == "animations") {
            if (!it->is_array()) { wrongType("timeline.animations", ""); continue; }
            for (const auto& a : *it) {
                AnimationInfo info;
                bool ok = a.is_object();
                auto nm = ok ? a.find("name") : a.end();
                auto s = ok ? a.find("start") : a.end();
                auto e = ok ? a.find("end") : a.end();
                ok = ok && nm != a.end() && s != a.end() && e != a.end() && string(*nm, info.name) &&
                     integer(*s, info.startIndex, 0, kMaxFrame) && integer(*e, info.endIndex, 0, kMaxFrame);
                if (!ok) { warn("an animation of the timeline is not understood; skipped"); continue; }
                // A range given backwards is turned round: start 40 and end 10 become 10 to 40, so
                // startIndex is never above endIndex in a stored animation.
                if (info.endIndex < info.startIndex) std::swap(info.startIndex, info.endIndex);
                // Keeps the stored names unique. An entry that was skipped above does not claim
                // its name, so a later one may still use it.
                bool dup = std::any_of(d.animations.begin(), d.animations.end(),
                                       [&](const AnimationInfo& o) { return o.name == info.name; });
                if (dup) { warn("animation '" + info.name + "' is given twice; the first is kept"); continue; }
                d.animations.push_back(info);
            }
        } else if (key[0] != '_') {
            warn("unknown timeline property '" + key + "'; ignored");
        }
    }
}

// Gives the highest keyframe number in the subtree, or 0 when nothing is animated. Looking at
// back() is enough because keyframes() has sorted the tracks. The depth limit in common() also
// bounds this recursion.
int lastKeyframe(const NodeDesc& n) {
    int last = 0;
    for (const auto& t : n.tracks) last = std::max(last, t.frames.back().frame);
    for (const auto& c : n.children) last = std::max(last, lastKeyframe(c));
    return last;
}

}  // namespace

const char* nodeKindName(NodeKind kind) {
    for (const auto& e : kKinds) {
        // Two names lead to Panel; passing over "layer" makes the warnings say "panel" whichever
        // word the file used.
        if (e.kind == kind && std::string_view(e.name) != "layer") return e.name;
    }
    return "node";
}

const char* trackPropertyName(TrackProperty property) {
    // There is no range check, so the property must be one of the eight in the table.
    return kPropertyNames[static_cast<int>(property)];
}

namespace {

// Deepest nesting of arrays and objects a layout may use: each node level takes two (its object
// and its "children" array), plus room for timelines and pictures.
constexpr int kMaxJsonNesting = 2 * kMaxDepth + 16;

// The JSON library's reader and the value printer recurse once per nesting level, so a deep
// document is refused before either sees it.
bool nestingWithin(std::string_view text, int limit) {
    // Counts brackets without parsing. Those inside strings are passed over, so a label reading
    // "[[[" adds no depth.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the character after a backslash, so an escaped quote does not end the
            // string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            // Surplus closing brackets can take the count below zero; such text is not valid JSON,
            // and the parser discards it.
            --depth;
        }
    }
    return true;
}

}  // namespace

// Null means that nothing was loaded, and the log says why. Length and nesting are tested before
// the parse because they guard its memory and stack.
std::shared_ptr<const LayoutDesc> parseLayout(std::string_view text, const std::string& fileName) {
    if (text.size() > kMaxLayoutBytes) {
        logWarn("layout %s: %zu bytes, more than a layout may have (%zu); nothing loaded",
                fileName.c_str(), text.size(), kMaxLayoutBytes);
        return nullptr;
    }
    // A node at depth 64 sits 2 + 2 * 64 = 130 levels deep, below the limit of 144. Slightly
    // deeper trees therefore reach the cut-off in common() and keep their upper part, while much
    // deeper ones are refused whole.
    if (!nestingWithin(text, kMaxJsonNesting)) {
        logWarn("layout %s: nested more than %d levels deep; nothing loaded", fileName.c_str(),
                kMaxJsonNesting);
        return nullptr;
    }
    // With exceptions turned off, a syntax error gives a discarded value, tested next, instead of
    // a throw.
    json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        logWarn("layout %s: not a JSON document; nothing loaded", fileName.c_str());
        return nullptr;
    }
    // For a document that is not an object, end() stands for a missing root, so the next test also
    // covers arrays and plain values.
    auto root = doc.is_object() ? doc.find("root") : doc.end();
    if (root == doc.end() || !root->is_object()) {
        logWarn("layout %s: no root node; nothing loaded", fileName.c_str());
        return nullptr;
    }
    auto desc = std::make_shared<LayoutDesc>();
    desc->fileName = fileName;
    Reader r(fileName);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "root") continue;
        if (key == "version") {
            // A version of another type, such as "1" in quotes, also differs from 1 and gets this
            // warning. Reading goes on either way.
            if (*it != 1) r.warn("version " + it->dump() + " is not 1; read as version 1");
        } else if (key == "designSize") {
            // Assigns and tests in one step, so hasDesignSize is true only for a usable size.
            if (!(desc->hasDesignSize = r.size(*it, desc->designSize))) r.wrongType("designSize", "");
        } else if (key == "sheets") {
            if (!it->is_array()) { r.wrongType("sheets", ""); continue; }
            for (const auto& s : *it) {
                // contentName() has already logged a name outside the content folder, so the next
                // branch passes over it quietly.
                if (s.is_string() && r.contentName(s.get<std::string>())) desc->sheets.push_back(s.get<std::string>());
                else if (s.is_string()) continue;
                else r.warn("a sheet name is not a string; skipped");
            }
        } else if (key == "timeline") {
            if (it->is_object()) r.timeline(*it, *desc);
            else r.wrongType("timeline", "");
        } else if (key.empty() || key[0] != '_') {
            r.warn("unknown property '" + key + "' of the document; ignored");
        }
    }
    r.node(*root, desc->root, 0);
    // Needs the finished tree, so it follows node(). The duration grows to cover the keyframes and
    // animations: a given 60 with a last keyframe at 90 and an animation ending at 120 becomes
    // 120. A longer duration from the file is kept.
    int last = lastKeyframe(desc->root);
    for (const auto& a : desc->animations) last = std::max(last, a.endIndex);
    desc->duration = std::max(desc->duration, last);
    return desc;
}

}  // namespace engine
