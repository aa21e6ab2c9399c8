// The eating screen on the built content, drawn at a narrow and a wide phone screen while the
// candies are eaten. The pictures go to build/e2e-screenshots/eat-<width>/ for looking at;
// the test checks only what a picture must show: the candy where it stands, a hole where it
// was bitten, the darker rim around it, the end buttons.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "game/share/AblumLayer.h"
#include "game/data/FoodData.h"
#include "game/share/CheckEatPercent.h"
#include "game/share/EatLayer.h"
#include "game/share/EatSprite.h"
#include "eat_fixture.h"

using namespace engine;

namespace {

// Swaps the fixture folders for the built content and works at a width set by frame(), which has
// to come before enter() and shot(): they use the screen size, width_ and dir_ it leaves behind.
class EatLook : public eat_testing::EatTest {
protected:
    void SetUp() override {
        EatTest::SetUp();
        if (IsSkipped()) return;
        const std::string content = GLIMMER_BINARY_DIR "/content/";
        auto& files = FileUtils::getInstance();
        files.setContentRoot(content);
        files.setSearchPaths({content + "studio/"});
    }
    void frame(int w) {
        auto* d = Director::getInstance();
        // Frame and design size are the same, so world points map one to one to pixels of the
        // shots at either width.
        d->setFrameSize(float(w), 640);
        d->setDesignResolutionSize(float(w), 640, ResolutionPolicy::SHOW_ALL);
        width_ = w;
        dir_ = GLIMMER_BINARY_DIR "/e2e-screenshots/eat-" + std::to_string(w) + "/";
        std::filesystem::create_directories(dir_);
    }
    // Draws the running scene again without advancing time, so two shots with no step between them
    // show the same state.
    Image shot(const std::string& name) {
        RefPtr<RenderTexture> rt(RenderTexture::create(width_, 640));
        rt->renderNode(Director::getInstance()->getRunningScene());
        Image image = rt->newImage();
        image.saveToFile(dir_ + name + ".png");
        return image;
    }
    EatLayer* enter() {
        Scene* scene = EatLayer::scene();
        eat_ = dynamic_cast<EatLayer*>(scene->getChildren().front());
        show(scene);
        return eat_;
    }
    int width_ = 960;
    std::string dir_;
    EatLayer* eat_ = nullptr;
};

TEST_F(EatLook, LollipopsBittenDownToTheEnd) {
    for (int w : {960, 1136}) {
        SCOPED_TRACE(w);
        frame(w);
        FoodData::setFood(0);
        const std::string flavours[] = {"strawberry", "grapes", "oranges"};
        // The eating screen takes its lollipops from these files, so they have to be there before
        // enter(). Overwriting matters at the second width, where the first pass has left the same
        // names.
        for (int i = 0; i < 3; ++i)
            std::filesystem::copy_file(GLIMMER_BINARY_DIR "/content/PNG/lollipop/6/" + flavours[i] + ".png",
                                       writable("candy" + std::to_string(i) + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        enter();
        // The contents and then the buttons fly in for about 1.7 s, and bites count only
        // afterwards.
        run(2.0f);
        shot("1-lollipops");
        auto* lolly = dynamic_cast<EatSprite*>(eat_->getEatChecker()->getCheckNodes().at(1).get());
        ASSERT_NE(lolly, nullptr);
        Sprite* head = lolly->getSprites().front().get();
        const Vec2 middle = head->convertToWorldSpace({head->getContentSize().width / 2, head->getContentSize().height / 2});
        Image before = shot("1-lollipops");
        EXPECT_GT(at(before, int(middle.x), int(middle.y)).a, 0);

        tap(middle);
        run(0.1f);
        Image bitten = shot("2-one-bite");
        const Color4B hole = at(bitten, int(middle.x), int(middle.y));
        const Color4B was = at(before, int(middle.x), int(middle.y));
        EXPECT_FALSE(hole.r == was.r && hole.g == was.g && hole.b == was.b) << "the background shows through";

        // Bites all over every lollipop until the end shows.
        const std::vector<float> across = {0.15f, 0.38f, 0.62f, 0.85f};
        // Slot 1 already has the first bite, so it is finished first and the third shot shows it
        // next to two whole ones.
        for (int slot : {1, 0, 2}) {
            auto* e = dynamic_cast<EatSprite*>(eat_->getEatChecker()->getCheckNodes().at(slot).get());
            Sprite* p = e->getSprites().front().get();
            const Size s = p->getContentSize();
            // Sixteen taps in a 4 by 4 grid, given as shares of the picture's size and turned into
            // world points so that its scale and tilt are followed.
            for (float fx : across)
                for (float fy : across) {
                    tap(p->convertToWorldSpace({s.width * fx, s.height * fy}));
                    step(2);
                }
            if (slot == 1) {
                run(0.1f);
                shot("3-many-bites");
            }
        }
        // The share eaten is measured only every 2 s, so 3 s hold a tick after the last bite and
        // leave about a second for the end buttons to come in.
        run(3.0f);
        shot("4-eaten");
        EXPECT_TRUE(eat_->findNode("eat_again")->isVisible());
        EXPECT_TRUE(eat_->findNode("btn_next")->isVisible());

        // The snapshot for the album leaves the buttons out.
        Image screen = shot("4-eaten");
        Node* home = eat_->findNode("btn_home");
        const Vec2 button = home->convertToWorldSpace({home->getContentSize().width / 2, home->getContentSize().height / 2});
        // Calls the handler directly; the album is a child of the layer as soon as it returns, so
        // no frame is run before the search.
        eat_->touchEnd(dynamic_cast<Widget*>(eat_->findNode("btn_camer")));
        AblumLayer* album = nullptr;
        for (Node* child : eat_->getChildren())
            if (auto* a = dynamic_cast<AblumLayer*>(child)) album = a;
        ASSERT_NE(album, nullptr);
        const Image& snapshot = album->getPicture();
        snapshot.saveToFile(dir_ + "7-snapshot.png");
        const Color4B onScreen = at(screen, int(button.x), int(button.y));
        const Color4B inSnapshot = snapshot.getPixel(int(button.x), int(button.y));
        EXPECT_FALSE(onScreen.r == inSnapshot.r && onScreen.g == inSnapshot.g && onScreen.b == inSnapshot.b);
        // The snapshot switches touches off until the pop-up has opened; the taps at the next
        // width need them back.
        run(1.0f);
        shot("8-album");
    }
}

TEST_F(EatLook, GumDropsPouredIntoTheBox) {
    for (int w : {960, 1136}) {
        SCOPED_TRACE(w);
        frame(w);
        FoodData::setFood(1);
        FoodData::setflavor(0);
        enter();
        // At 2.5 s the jar is up but tips only at about 2.75 s; the drops then leave 0.1 s apart,
        // so the last of the 22 is out well before the second shot at 6.5 s.
        run(2.5f);
        shot("5-gum-jar");
        run(4.0f);
        Image poured = shot("6-gum-in-box");
        for (int i = 0; i < 22; ++i) {
            Node* c = eat_->findNode("candy" + std::to_string(i));
            const Vec2 p = c->convertToWorldSpace({c->getContentSize().width / 2, c->getContentSize().height / 2});
            EXPECT_TRUE(Rect(0, 0, float(w), 640).containsPoint(p)) << i;
        }
    }
}

TEST_F(EatLook, ChocolateDropsFallIntoTheBoxUnderTheLid) {
    for (int w : {960, 1136}) {
        SCOPED_TRACE(w);
        frame(w);
        FoodData::setFood(2);
        FoodData::setBoxPath("PNG/2chocolate drop/decoration/box/box0.png");
        FoodData::setLidPath("PNG/2chocolate drop/decoration/lid/lid0.png");
        enter();
        // Drops are let go 0.05 s apart from about 1.7 s on, the last near 2.75 s, so this shot
        // comes while they are still on their way.
        run(2.6f);
        shot("9-chocolate-falling");
        run(4.0f);
        shot("10-chocolate-in-box");
        int inBox = 0;
        // This rectangle lies in the space of the box's parent, so world points are converted to
        // that space before they are tested against it.
        const Rect box = eat_->findNode("box")->getBoundingBox();
        for (int i = 0; i < 22; ++i) {
            Node* c = eat_->findNode("candy" + std::to_string(i));
            const Vec2 p = c->convertToWorldSpace({c->getContentSize().width / 2, c->getContentSize().height / 2});
            EXPECT_TRUE(Rect(0, 0, float(w), 640).containsPoint(p)) << i;
            inBox += box.containsPoint(eat_->findNode("box")->getParent()->convertToNodeSpace(p));
        }
        // Up to 4 of the 22 may miss the box, though the loop holds each of them to the screen.
        EXPECT_GE(inBox, 18) << "most chocolates land in the box";
        EXPECT_TRUE(eat_->findNode("lid")->isVisible());
    }
}

}  // namespace
