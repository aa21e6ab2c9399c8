/*
 * Checks the property-list reader and writer, then the conversions of the Value type that carries
 * their data. Documents are either built in memory by wrapping a body in the plist envelope, or
 * written to a TempDir and read back. The tests of bad input put in a capturing log sink before
 * they read, so they can check both the result and the number of lines logged. The Value tests
 * need neither files nor the log.
 */
#include "engine/platform/plist.h"

#include <gtest/gtest.h>

#include <cmath>

#include <climits>

#include <cfloat>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "temp_dir.h"

using namespace engine;

namespace {

// Diverts the log into `lines` while the object lives. The sink holds `this`, so the destructor
// must take it away before `lines` goes. It sets an empty sink, not the previous one, so a capture
// made inside another would leave the outer one without lines once it ends.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        setLogSink([this](LogLevel, const std::string& t) { lines.push_back(t); });
    }
    ~LogCapture() { setLogSink({}); }
};

// Puts the body in as it is, without escaping, so a case can pass broken markup.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>";
}

ValueBytes bytes(std::initializer_list<int> b) {
    ValueBytes out;
    for (int x : b) out.push_back(static_cast<uint8_t>(x));
    return out;
}

// The blobs of 0 to 3 bytes meet the different base64 endings: one byte FF is "/w==", two bytes 00
// 01 are "AAE=", three need no padding. 1 << 40 does not fit in 32 bits, and the spaces around the
// candy text would be lost by a reader that trims strings.
TEST(Plist, EveryTypeSurvivesWriteAndRead) {
    TempDir dir;
    ValueMap inner{{"name", Value("star")}, {"rect", Value("{{0,0},{32,48}}")}};
    ValueMap root{
        {"yes", Value(true)},
        {"no", Value(false)},
        {"int", Value(-42)},
        {"big", Value(int64_t{1} << 40)},
        {"tenth", Value(0.1)},
        {"huge", Value(-2.5e10)},
        {"text", Value("  <candy> & \"drops\" 'é' ")},
        {"empty text", Value("")},
        {"when", Value("2026-12-23T09:00:00Z")},
        {"blob0", Value::fromData({})},
        {"blob1", Value::fromData(bytes({0xFF}))},
        {"blob2", Value::fromData(bytes({0, 1}))},
        {"blob3", Value::fromData(bytes({250, 0, 7}))},
        {"frames",
         Value(ValueVector{Value(inner), Value(1), Value(ValueVector{}), Value(ValueMap{})})},
    };
    std::string path = dir.path() + "all.plist";
    ASSERT_TRUE(plist::writeFile(Value(root), path));
    auto back = plist::readFile(path);
    // An assertion that ends the test, since the lines below dereference the optional.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, root);
    EXPECT_EQ(back->at("frames").asValueVector()[0].asValueMap().at("rect").asString(),
              "{{0,0},{32,48}}");
}

// Layouts a person may type: base64 broken over indented lines ("aGVs" is "hel", "bG8=" is "lo")
// and spaces around a real. The date comes back as its text.
TEST(Plist, ReadsHandWrittenDocument) {
    auto doc = plist::readString(wrap(R"(
      <dict>
        <key>greeting</key><data>
          aGVs
          bG8=
        </data>
        <key>made</key><date>2024-01-02T03:04:05Z</date>
        <key>speed</key><real> 12.5 </real>
        <key>count</key><integer>7</integer>
        <key>on</key><true/>
        <key>list</key><array><string>a</string><false/></array>
      </dict>)"));
    ASSERT_TRUE(doc.has_value());
    const auto& d = *doc;
    ValueBytes hello{'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(d.at("greeting").asData(), hello);
    EXPECT_EQ(d.at("made").asString(), "2024-01-02T03:04:05Z");
    EXPECT_DOUBLE_EQ(d.at("speed").asDouble(), 12.5);
    EXPECT_EQ(d.at("count").asInt(), 7);
    EXPECT_TRUE(d.at("on").asBool());
    ASSERT_EQ(d.at("list").asValueVector().size(), 2u);
    EXPECT_FALSE(d.at("list").asValueVector()[1].asBool());
    // A document whose root is an array is fine as a value but not as a dictionary.
    EXPECT_TRUE(plist::readValueString(wrap("<array><integer>1</integer></array>")).has_value());
}

TEST(Plist, MalformedDocumentsGiveNothingAndOneLogLine) {
    std::string deep;
    // The 5000 arrays are opened and closed in balance, so the depth is the only thing wrong with
    // this document.
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not xml", "hello, candy"},
        {"truncated", wrap("<dict><key>a</key><string>x</str")},
        {"empty", ""},
        {"empty plist", wrap("")},
        {"key without value", wrap("<dict><key>a</key></dict>")},
        {"value without key", wrap("<dict><string>x</string></dict>")},
        {"unknown element", wrap("<dict><key>a</key><colour>red</colour></dict>")},
        {"bad integer", wrap("<dict><key>a</key><integer>12x</integer></dict>")},
        {"empty integer", wrap("<dict><key>a</key><integer></integer></dict>")},
        {"bad real", wrap("<dict><key>a</key><real>fast</real></dict>")},
        {"bad base64", wrap("<dict><key>a</key><data>ab$d</data></dict>")},
        {"array root", wrap("<array/>")},
        {"nested too deep", wrap(deep)},
        {"too large", wrap("<dict><key>a</key><string>" + std::string(5 << 20, 'x') + "</string></dict>")},
    };
    for (const auto& [what, text] : cases) {
        // A new capture per case starts the count at zero. It ends with the iteration, before the
        // one after the loop is set up.
        LogCapture log;
        EXPECT_FALSE(plist::readString(text).has_value()) << what;
        EXPECT_EQ(log.lines.size(), 1u) << what;
    }
    LogCapture log;
    EXPECT_FALSE(plist::readFile("no/such/file.plist").has_value());
    EXPECT_EQ(log.lines.size(), 1u);
}

// A number that is not finite costs only its own entry, unlike the text "fast" above, which costs
// the whole document. "1e999" is spelled like an ordinary number but lies beyond the largest
// double, about 1.8e308.
TEST(Plist, NonFiniteRealsAreLeftOutWithOneLine) {
    for (const char* number : {"nan", "inf", "-infinity", "1e999"}) {
        SCOPED_TRACE(number);
        LogCapture log;
        auto doc = plist::readString(wrap(std::string("<dict><key>volume</key><real>") + number +
                                          "</real><key>kept</key><integer>4</integer></dict>"));
        ASSERT_TRUE(doc.has_value());
        const ValueMap& map = *doc;
        EXPECT_EQ(map.count("volume"), 0u);
        EXPECT_EQ(map.at("kept").asInt(), 4);
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

// Numbers too large for the type asked for clamp to its range, NaN reads as 0: the casts
// they went through were undefined.
TEST(Value, OutOfRangeNumbersClamp) {
    const double nan = std::nan("");
    EXPECT_EQ(Value(1e30).asInt(), INT_MAX);
    EXPECT_EQ(Value(-1e30).asInt(), INT_MIN);
    EXPECT_EQ(Value(1e30).asInt64(), INT64_MAX);
    EXPECT_EQ(Value(int64_t(1) << 40).asInt(), INT_MAX);
    EXPECT_EQ(Value(nan).asInt(), 0);
    // 1e300 is finite as a double but far above FLT_MAX, about 3.4e38; it must clamp and not turn
    // into infinity.
    EXPECT_EQ(Value(1e300).asFloat(), FLT_MAX);
    EXPECT_EQ(Value(nan).asFloat(), 0.0f);
    // Twenty nines exceed even the 64-bit range, so parsing has to cope with the overflow before
    // the value is narrowed to int.
    EXPECT_EQ(Value("99999999999999999999").asInt(), INT_MAX);
}

// Each row gives a value and what asBool, asInt, asDouble and asString make of it. Fractions are
// cut, so 2.75 and "3.5" give 2 and 3. "TRUE" counts as true but is 0 as a number.
TEST(Value, ConvertsLenientlyBetweenKinds) {
    struct Case {
        Value v;
        bool b;
        int i;
        double d;
        std::string s;
    };
    const Case cases[] = {
        {Value(), false, 0, 0.0, ""},
        {Value(true), true, 1, 1.0, "true"},
        {Value(3), true, 3, 3.0, "3"},
        {Value(2.75), true, 2, 2.75, "2.75"},
        {Value(0.1f), true, 0, static_cast<double>(0.1f), "0.10000000149011612"},
        {Value("3.5"), true, 3, 3.5, "3.5"},
        {Value("TRUE"), true, 0, 0.0, "TRUE"},
        {Value("no"), false, 0, 0.0, "no"},
        {Value(ValueVector{Value(1)}), false, 0, 0.0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(c.v.asBool(), c.b);
        EXPECT_EQ(c.v.asInt(), c.i);
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d);
        EXPECT_EQ(c.v.asString(), c.s);
    }
    // Copies are deep: changing a copy's container leaves the original alone.
    Value a(ValueMap{{"k", Value(ValueVector{Value(1)})}});
    Value b = a;
    b = Value(ValueMap{});
    EXPECT_EQ(a.asValueMap().at("k").asValueVector().size(), 1u);
    EXPECT_NE(a, b);
    // Asking for the wrong kind of container gives an empty one, not a failure.
    EXPECT_TRUE(Value(ValueVector{}).asValueMap().empty());
}

}  // namespace
