// Reading layout documents: kinds, properties, tracks, and what happens to bad input.
#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/layout/layout_desc.h"

using namespace engine;

namespace {

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        setLogSink([this](LogLevel, const std::string& s) { lines.push_back(s); });
    }
    ~LogCapture() { setLogSink(nullptr); }
    int count(const std::string& needle) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(needle) != std::string::npos;
        return n;
    }
};

TEST(LayoutDesc, ReadsKindsPropertiesAndTracks) {
    LogCapture log;
    auto d = parseLayout(R"({
      "version": 1, "designSize": [960, 640],
      "root": { "kind": "node", "name": "Scene", "children": [
        { "kind": "button", "name": "btn_ok", "position": [10, 20], "scale": 2, "tag": 7,
          "normal": "a.png", "pressed": {"frame": "b.png", "sheet": "s.plist"},
          "title": {"text": "OK", "fontSize": 30}, "enabled": false,
          "keyframes": { "position": [ {"frame": 30, "value": [1, 2]},
                                       {"frame": 0, "value": [3, 4], "ease": "backOut"} ] } },
        { "kind": "layer", "name": "p", "bgColor": [1, 2, 3], "clipping": true },
        { "kind": "text", "name": "t", "hAlign": "center", "dimensions": [380, 130], "opacity": 900 }
      ]},
      "timeline": { "fps": 60, "animations": [ {"name": "in", "start": 0, "end": 20},
                                               {"name": "out", "start": 40, "end": 35} ] }
    })", "t.csb");
    ASSERT_TRUE(d);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    ASSERT_EQ(d->root.children.size(), 3u);
    const NodeDesc& b = d->root.children[0];
    EXPECT_EQ(b.kind, NodeKind::Button);
    EXPECT_EQ(b.position, Vec2(10, 20));
    EXPECT_EQ(b.scale, Vec2(2, 2));
    EXPECT_EQ(b.tag, 7);
    EXPECT_FALSE(b.enabled);
    EXPECT_EQ(b.pressed, (PictureRef{"b.png", "s.plist"}));
    EXPECT_EQ(b.text.string, "OK");
    ASSERT_EQ(b.tracks.size(), 1u);
    ASSERT_EQ(b.tracks[0].frames.size(), 2u);
    EXPECT_EQ(b.tracks[0].frames[0].frame, 0);   // sorted on load
    EXPECT_EQ(b.tracks[0].frames[0].ease, EaseType::BackOut);
    EXPECT_EQ(d->root.children[1].kind, NodeKind::Panel);
    EXPECT_TRUE(d->root.children[1].clipping);
    EXPECT_EQ(d->root.children[2].text.hAlign, TextHAlign::Center);
    EXPECT_EQ(d->root.children[2].opacity, 255);  // clamped
    ASSERT_EQ(d->animations.size(), 2u);
    EXPECT_EQ(d->animations[1].startIndex, 35);  // reversed range is put in order
    EXPECT_EQ(d->duration, 40);
}

TEST(LayoutDesc, UnknownAndWrongKeysAreSkippedWithOneLineEach) {
    LogCapture log;
    auto d = parseLayout(R"({ "root": { "kind": "sprite", "name": "s", "colour": [1,2,3],
        "position": "left", "_note": "fine", "percent": 5,
        "keyframes": { "wobble": [], "opacity": [ {"frame": 1}, {"frame": 2, "value": 9, "ease": "zigzag"} ] } } })",
                         "u.csb");
    ASSERT_TRUE(d);
    EXPECT_EQ(log.count("'colour'"), 1);
    EXPECT_EQ(log.count("'position'"), 1);
    EXPECT_EQ(log.count("'percent'"), 1);     // a loading-bar key on a sprite
    EXPECT_EQ(log.count("'wobble'"), 1);
    EXPECT_EQ(log.count("zigzag"), 1);
    EXPECT_EQ(log.count("_note"), 0);
    EXPECT_EQ(d->root.position, Vec2(0, 0));
    ASSERT_EQ(d->root.tracks.size(), 1u);
    EXPECT_EQ(d->root.tracks[0].frames.size(), 1u);  // the keyframe without a value went
}

TEST(LayoutDesc, NonLayoutsGiveNullAndOneLine) {
    for (const char* text : {"", "{", "[]", "{\"root\": 5}", "{\"version\": 1}", "\xff\xfe", "nul"}) {
        LogCapture log;
        EXPECT_FALSE(parseLayout(text, "bad.csb")) << text;
        EXPECT_EQ(log.lines.size(), 1u) << text;
        EXPECT_EQ(log.count("bad.csb"), 1) << text;
    }
}

// Picture and sheet names of a layout that point outside the content folder (a device, a
// climb with "..") are left out with one line each; the rest of the layout loads.
TEST(LayoutDesc, NamesOutsideTheContentFolderAreLeftOut) {
    std::ifstream in(std::string(GLIMMER_SOURCE_DIR) + "/tests/fixtures/hostile/escape.csb");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    LogCapture log;
    auto d = parseLayout(text, "escape.csb");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->sheets, std::vector<std::string>{"sheets/ok.plist"});
    ASSERT_EQ(d->root.children.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(d->root.children[i].picture.empty()) << d->root.children[i].name;
    EXPECT_EQ(d->root.children[3].picture.name, "pics/../pics/bowl.png");
    EXPECT_EQ(log.count("outside the content folder"), 4);
}

// A huge document is refused whole; a huge text or child list is cut, one line each.
TEST(LayoutDesc, SizesOfDocumentsTextsAndChildListsAreCapped) {
    {
        LogCapture log;
        EXPECT_FALSE(parseLayout("{\"root\":{}, \"_pad\":\"" + std::string(2 << 20, 'x') + "\"}", "big.csb"));
        EXPECT_EQ(log.lines.size(), 1u);
    }
    std::string many = "{\"root\":{\"name\":\"" + std::string(100000, 'n') + "\", \"children\":[";
    for (int i = 0; i < 5000; ++i) many += std::string(i ? "," : "") + "{\"kind\":\"node\"}";
    many += "]}}";
    LogCapture log;
    auto d = parseLayout(many, "many.csb");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->root.name, "");
    EXPECT_EQ(d->root.children.size(), 4096u);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(LayoutDesc, DeepNestingIsCutOff) {
    auto nested = [](int depth) {
        std::string s = "{\"root\":";
        for (int i = 0; i < depth; ++i) s += "{\"children\":[";
        for (int i = 0; i < depth; ++i) s += "]}";
        return s + "}";
    };
    {   // A tree a little deeper than any screen loads, cut at the deepest node level.
        LogCapture log;
        auto d = parseLayout(nested(70), "deep.csb");
        ASSERT_TRUE(d);
        EXPECT_EQ(log.count("too deeply"), 1);
    }
    // Far deeper documents are refused whole before the JSON reader or printer recurses:
    // a deep tree, and deep values where the reader prints them back ("version") or reads
    // them ("kind", "ease"). 400 KB of brackets crashed the optimised build.
    const std::string deep(200000, '[');
    for (const std::string& text : std::vector<std::string>{nested(5000), "{\"version\":" + deep + ", \"root\":{}}",
          "{\"root\":{\"kind\":" + deep + "}}",
          "{\"root\":{\"timeline\":{\"ease\":" + deep + "}}}",
          std::string("{\"root\":{\"name\":\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"}}")}) {
        LogCapture log;
        auto d = parseLayout(text, "deep.csb");
        if (text.find("\"name\"") != std::string::npos) {   // brackets inside a string count for nothing
            EXPECT_TRUE(d);
            continue;
        }
        EXPECT_FALSE(d) << text.substr(0, 40);
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.count("nested more than"), 1);
    }
}

}  // namespace
