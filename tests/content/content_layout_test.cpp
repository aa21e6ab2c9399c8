// The dialog layouts, built from content, load with the engine's loader and hold what the
// dialog looks up; their "in" animation pops the panel up from nothing and "out" shrinks it
// away again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/autorelease_pool.h"
#include "engine/layout/button.h"
#include "engine/layout/layout_loader.h"
#include "engine/layout/text.h"
#include "engine/layout/timeline.h"
#include "engine/platform/file_utils.h"
#include "engine/render/gl_context.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

using namespace engine;

namespace {

Node* findByName(Node* node, const std::string& name) {
    if (node->getName() == name) return node;
    for (Node* child : node->getChildren())
        if (Node* hit = findByName(child, name)) return hit;
    return nullptr;
}

class ContentLayouts : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string root = std::string(GLIMMER_BINARY_DIR) + "/content/";
        FileUtils::getInstance().setSearchPaths({root + "studio/"});
        FileUtils::getInstance().setContentRoot(root);
        LayoutLoader::clearCache();
    }
    void TearDown() override {
        LayoutLoader::clearCache();
        AutoreleasePool::instance().drain();
    }
};

TEST_F(ContentLayouts, DialogsHoldTheirWidgetsAndPopInAndOut) {
    struct Case { const char* file; std::vector<const char*> buttons; };
    for (const Case& c : {Case{"pop_yesno.csb", {"btn_yes", "btn_no", "btn_close"}},
                          Case{"pop_ok.csb", {"btn_ok", "btn_close"}}}) {
        SCOPED_TRACE(c.file);
        Node* root = LayoutLoader::createNode(c.file);
        ASSERT_NE(root, nullptr);
        for (const char* name : c.buttons)
            EXPECT_NE(dynamic_cast<Button*>(findByName(root, name)), nullptr) << name;
        EXPECT_NE(dynamic_cast<Text*>(findByName(root, "pop_Text")), nullptr);
        Node* panel = findByName(root, "popup_bg");
        ASSERT_NE(panel, nullptr);

        Timeline* timeline = LayoutLoader::createTimeline(c.file);
        ASSERT_NE(timeline, nullptr);
        ASSERT_TRUE(timeline->isAnimationInfoExists("in"));
        ASSERT_TRUE(timeline->isAnimationInfoExists("out"));
        root->runAction(timeline);
        const auto in = timeline->getAnimationInfo("in");
        const auto out = timeline->getAnimationInfo("out");
        timeline->gotoFrameAndPause(in.startIndex);
        EXPECT_NEAR(panel->getScale(), 0.0f, 1e-3);    // hidden until the dialog shows itself
        timeline->gotoFrameAndPause(in.endIndex);
        EXPECT_NEAR(panel->getScale(), 1.0f, 1e-3);
        timeline->gotoFrameAndPause(out.endIndex);
        EXPECT_NEAR(panel->getScale(), 0.0f, 1e-3);
    }
}

// Drawn for real at a narrow and a wide phone screen, once "in" has finished: the panel is
// centred, its cream inside shows, the green yes/ok button sits low on it, and the shade
// darkens the screen around it. The frames are kept in build/sheets/ for looking at.
TEST_F(ContentLayouts, DialogsDrawCentredOnNarrowAndWideScreens) {
    for (const char* file : {"pop_yesno.csb", "pop_ok.csb"}) {
        for (int w : {960, 1136}) {
            SCOPED_TRACE(std::string(file) + " at " + std::to_string(w));
            const int h = 640;
            std::string error;
            auto context = HeadlessContext::create(w, h, &error);
            if (!context) GTEST_SKIP() << "no headless GL: " << error;
            {
                Renderer renderer(*context);
                Node* root = LayoutLoader::createNode(file);
                ASSERT_NE(root, nullptr);
                root->setContentSize(Size(float(w), float(h)));
                LayoutLoader::doLayout(root);
                Timeline* timeline = LayoutLoader::createTimeline(file);
                ASSERT_NE(timeline, nullptr);
                root->runAction(timeline);
                timeline->gotoFrameAndPause(timeline->getAnimationInfo("in").endIndex);

                const Color4F sky{0.74f, 0.91f, 1.0f, 1.0f};
                renderer.beginFrame(sky);
                root->visit(renderer, AffineTransform::IDENTITY);
                renderer.finish();
                Image frame = renderer.readPixels(0, 0, w, h);
                auto at = [&](int x, int y) { return frame.getPixel(x, h - 1 - y); };

                const Color4B cream = at(w / 2, h / 2 - 10);
                EXPECT_GT(cream.r, 235);
                EXPECT_GT(cream.g, 215);
                EXPECT_GT(cream.b, 195);
                // a green spot of the OK pill beside its letters, or of the yes ball below its tick
                const bool ok = std::string(file) == "pop_ok.csb";
                const Color4B button = ok ? at(w / 2 + 60, h / 2 - 80) : at(w / 2 - 90, h / 2 - 116);
                EXPECT_GT(button.g, button.r + 40);
                const Color4B corner = at(10, 10);
                EXPECT_LT(corner.b, 200);   // the shade, not the bare sky
                for (int x : {w / 2 - 320, w / 2 + 320})   // both sides clear of the panel alike
                    EXPECT_EQ(at(x, h / 2).b, corner.b);

                const std::string dir = std::string(GLIMMER_BINARY_DIR) + "/sheets";
                std::filesystem::create_directories(dir);
                std::string stem = file;
                stem = stem.substr(0, stem.size() - 4);
                frame.saveToFile(dir + "/drawn_" + stem + "_" + std::to_string(w) + "x640.png");
                AutoreleasePool::instance().drain();
                TextureCache::getInstance().removeAllTextures();
            }
        }
    }
}

}  // namespace
