// Damaged layout files: every fixture, cut, flipped and with its values swapped for
// values of the wrong type or out of range, must load or fail quietly and never crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "layout_exercise.h"
#include "layout_fixture.h"

using namespace engine;
using engine::test::LayoutTest;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string fixture(const std::string& name) {
    return readFile(std::string(GLIMMER_SOURCE_DIR) + "/tests/fixtures/layouts/" + name);
}

const char* kFixtures[] = {"screen.csb", "fridge.csb", "broken.csb", "self_nest.csb"};

class LayoutMutationTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        setLogSink([](LogLevel, const std::string&) {});
    }
    void TearDown() override {
        setLogSink(nullptr);
        LayoutTest::TearDown();
    }
};

// Byte-level damage, seeded so a failure repeats.
TEST_F(LayoutMutationTest, DamagedBytesNeverCrash) {
    uint32_t seed = 12345;
    auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
    for (const char* name : kFixtures) {
        const std::string original = fixture(name);
        ASSERT_FALSE(original.empty()) << name;
        for (int i = 0; i < 150; ++i) {
            std::string s = original;
            switch (i % 5) {
                case 0: s.resize(next() % s.size()); break;
                case 1: for (int k = 0; k < 4; ++k) s[next() % s.size()] ^= char(1 << (next() % 8)); break;
                case 2: s.erase(next() % s.size(), next() % 40); break;
                case 3: { size_t at = next() % s.size(); s.insert(at, s.substr(next() % s.size(), 60)); break; }
                case 4: s[next() % s.size()] = "{}[]\":,0-e"[next() % 10]; break;
            }
            engine::test::exerciseLayout(s);
        }
    }
}

// Value-level damage: each value of the main fixture in turn becomes one of a set of
// hostile values, keeping the rest of the document intact.
TEST_F(LayoutMutationTest, HostileValuesNeverCrash) {
    using json = nlohmann::json;
    const json doc = json::parse(fixture("screen.csb"));
    const json hostile[] = {nullptr, json::object(), json::array(), "x", 1e39, -1e39, -1, 2147483648.0,
                            json::array({1e30, -1e30}), json::array({-5, -5, -5})};
    std::vector<json::json_pointer> paths;
    std::function<void(const json&, const json::json_pointer&)> walk = [&](const json& v, const json::json_pointer& p) {
        paths.push_back(p);
        if (v.is_object()) for (auto it = v.begin(); it != v.end(); ++it) walk(*it, p / it.key());
        if (v.is_array()) for (size_t i = 0; i < v.size(); ++i) walk(v[i], p / i);
    };
    walk(doc, json::json_pointer());
    ASSERT_GT(paths.size(), 200u);
    size_t k = 0;
    for (const auto& p : paths) {
        if (p.empty()) continue;
        json d = doc;
        d[p] = hostile[k++ % std::size(hostile)];
        engine::test::exerciseLayout(d.dump());
    }
}

// Replays a fuzzer's corpus or crash files through the whole loader in this build (with
// its sanitizers): LAYOUT_FUZZ_CORPUS=dir-or-file. Skipped when unset.
TEST_F(LayoutMutationTest, ReplaysAFuzzCorpus) {
    const char* where = std::getenv("LAYOUT_FUZZ_CORPUS");
    if (!where) GTEST_SKIP() << "LAYOUT_FUZZ_CORPUS not set";
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    if (fs::is_directory(where)) {
        for (const auto& e : fs::directory_iterator(where)) files.push_back(e.path());
    } else {
        files.push_back(where);
    }
    for (const auto& f : files) engine::test::exerciseLayout(readFile(f.string()));
}

}  // namespace
