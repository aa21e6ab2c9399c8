#pragma once
// The parsed form of a layout file (docs/layout-format.md): plain values only, no engine
// objects, so a file is read and checked once and any number of trees and timelines can be
// built from it. parseLayout() never throws and never trusts its input: a document that is
// not a layout gives null and one log line; unknown keys and wrongly typed values are
// skipped with one log line each; numbers are clamped to sane ranges.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math_types.h"
#include "engine/layout/ease.h"

namespace engine {

// A picture: a sprite-frame name or a file path (`name`), optionally from a given sheet.
struct PictureRef {
    std::string name;
    std::string sheet;   // plist of a sprite sheet holding `name`; "" = frame cache, then file
    bool empty() const { return name.empty(); }
    bool operator==(const PictureRef&) const = default;
};

enum class NodeKind {
    Node, Sprite, Panel, Button, CheckBox, ImageView, Text, BMFont, LoadingBar, ScrollView,
    Particle, File
};
bool isWidgetKind(NodeKind kind);
const char* nodeKindName(NodeKind kind);

enum class TrackProperty { Position, Scale, Rotation, Skew, Opacity, Color, Visible, Picture };
const char* trackPropertyName(TrackProperty property);

// The value of one keyframe; which fields count depends on the track's property:
// Position/Scale/Skew use `vec`, Rotation/Opacity use `number`, Color `color`,
// Visible `flag`, Picture `picture`.
struct KeyframeValue {
    Vec2 vec;
    float number = 0;
    Color3B color;
    bool flag = true;
    PictureRef picture;
};

struct KeyframeDesc {
    int frame = 0;
    EaseType ease = EaseType::Linear;   // shapes the way from this keyframe to the next
    KeyframeValue value;
};

struct TrackDesc {
    TrackProperty property = TrackProperty::Position;
    std::vector<KeyframeDesc> frames;   // sorted by frame
};

enum class EdgeH { None, Left, Center, Right };
enum class EdgeV { None, Bottom, Center, Top };

struct PlacementDesc {
    EdgeH horizontal = EdgeH::None;
    EdgeV vertical = EdgeV::None;
    // Margins given in the file; the others are measured from the design layout.
    bool hasLeft = false, hasRight = false, hasTop = false, hasBottom = false;
    float left = 0, right = 0, top = 0, bottom = 0;
    bool hasPercentPosition = false, hasPercentSize = false;
    Vec2 percentPosition, percentSize;
    bool any() const {
        return horizontal != EdgeH::None || vertical != EdgeV::None || hasPercentPosition ||
               hasPercentSize;
    }
};

struct AudioDesc {
    bool present = false;
    std::string file;
    bool loop = false;
    float volume = 1.0f;
};

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextDesc {
    std::string string;
    std::string font;       // TTF file; "" = the engine's default font
    std::string fnt;        // bitmap font name, kept for reference only
    float fontSize = 24;
    Color3B textColor;
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
    Size dimensions;        // 0 x 0 = the text's own size
};

struct NodeDesc {
    NodeKind kind = NodeKind::Node;
    std::string name;
    int tag = -1;
    Vec2 position;
    bool hasAnchor = false;
    Vec2 anchor;
    bool hasSize = false;
    Size size;
    Vec2 scale{1, 1};
    float rotation = 0;
    Vec2 skew;
    bool visible = true;
    uint8_t opacity = 255;
    Color3B color;
    bool cascadeOpacity = true, cascadeColor = false;
    int zOrder = 0;
    bool ignoreAnchor = false;
    bool flipX = false, flipY = false;

    // widgets
    bool hasTouchEnabled = false, touchEnabled = false;
    bool enabled = true, bright = true, swallowTouches = true;

    // pictures: sprite/imageview/loadingbar use `picture`; panels `picture` as background
    PictureRef picture, normal, pressed, disabled;
    PictureRef background, backgroundSelected, cross, backgroundDisabled, crossDisabled;
    bool selected = false;       // checkbox
    bool ignoreSize = true;      // imageview

    // panel / scrollview background
    bool hasBgColor = false;
    Color3B bgColor;
    uint8_t bgOpacity = 255;
    bool clipping = false;
    bool hasClipping = false;

    TextDesc text;               // text, bmfont, and a button's title (text.string)
    bool hasTitle = false;

    float percent = 100;         // loadingbar
    bool barFromRight = false;

    bool hasInnerSize = false;   // scrollview
    Size innerSize;
    int scrollDirection = 0;     // 0 vertical, 1 horizontal, 2 both
    bool bounce = false;
    bool scrollBar = true;
    uint8_t scrollBarOpacity = 100;

    std::string plist;           // particle
    std::string file;            // nested layout
    std::string animation;       // nested animation played on entry
    bool loop = false;

    PlacementDesc placement;
    AudioDesc audio;
    std::vector<TrackDesc> tracks;
    std::vector<NodeDesc> children;
};

struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

struct LayoutDesc {
    std::string fileName;                 // as given to the parser, for log lines
    bool hasDesignSize = false;
    Size designSize;
    std::vector<std::string> sheets;
    NodeDesc root;
    int fps = 60;
    int duration = 0;                     // last frame index of the timeline
    std::vector<AnimationInfo> animations;
};

// Parses one layout document. Null (and one log line naming `fileName`) when the text is
// not JSON or has no root node.
std::shared_ptr<const LayoutDesc> parseLayout(std::string_view text, const std::string& fileName);

}  // namespace engine
