/*
 * Checks who hears the back key and how classes are created by name. Back handlers are registered
 * with a node; a key release asks the front-most one first and stops at the first that returns
 * true. The registry cases stand apart and need no scene. The key handler and the class registry
 * are shared by the whole process, so handlers and records are not limited to one test by
 * themselves.
 */
#include <gtest/gtest.h>

#include "engine/director/director.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "game/framework/DynObject.h"
#include "game/framework/KeyBackEvent.h"

using engine::Director;
using engine::Node;

namespace {

class BackKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyBackEvent::getInstance();  // its keyboard listener must exist before the purge below
        scene_ = engine::Scene::create();
        Director::getInstance()->runWithScene(scene_);
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    // Puts an empty scene in place and runs a frame, so this test's nodes do not stay on screen to
    // answer the key in the next one.
    void TearDown() override {
        Director::getInstance()->popToRootScene();
        Director::getInstance()->replaceScene(engine::Scene::create());
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    void pressBack() {
        Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(engine::KeyCode::BACK);
    }
    engine::Scene* scene_ = nullptr;
};

TEST_F(BackKeyTest, FrontMostHandlerConsumesTheKeyFirst) {
    Node* screen = Node::create();
    Node* dialog = Node::create();
    scene_->addChild(screen);
    // The z order of 600 puts the dialog in front of the screen, and this decides who is asked
    // first.
    scene_->addChild(dialog, 600);
    std::vector<std::string> heard;
    bool dialogOpen = true;
    KeyBackEvent::getInstance()->addBackEvent([&] { heard.push_back("screen"); return true; }, screen);
    KeyBackEvent::getInstance()->addBackEvent(
        [&] {
            heard.push_back("dialog");
            // Returning false would pass the key on to the handler behind.
            if (!dialogOpen) return false;
            dialogOpen = false;
            return true;
        },
        dialog);

    pressBack();
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog"}));
    // Handlers can also be taken off by node; after this the second press reaches the screen
    // directly.
    KeyBackEvent::getInstance()->removeEvent(dialog);
    dialog->removeFromParent();
    pressBack();
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog", "screen"}));
}

TEST_F(BackKeyTest, HandlersVanishWithTheirNode) {
    Node* screen = Node::create();
    scene_->addChild(screen);
    int calls = 0;
    // Returning false leaves the key unconsumed, which the flag check at the end relies on.
    KeyBackEvent::getInstance()->addBackEvent([&] { ++calls; return false; }, screen);
    pressBack();
    screen->removeFromParent();
    pressBack();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(KeyBackEvent::onBackFalag);  // nobody consumed it
}

struct Widgety : DynObject {
    // Hands out a plain new object, so whoever asks the registry for one owns it; the test wraps
    // it in a unique_ptr.
    static Widgety* create() { return new Widgety; }
    DYN_DECLARE_CLASS(Widgety)
};
DYN_DEFINE_CLASS(Widgety)

DynObject* makeNothing() { return nullptr; }

TEST(DynObject, RegistryCreatesByNameAndKeepsFirstRecord) {
    std::unique_ptr<DynObject> made(DynObject::createDynObject("Widgety"));
    ASSERT_NE(dynamic_cast<Widgety*>(made.get()), nullptr);
    EXPECT_EQ(made->getClassInfo()->getClassName(), "Widgety");

    // Its factory returns null, so getting an object below proves that the first record is still
    // the one used.
    DynClassInfo second("Widgety", &makeNothing);  // a second record for a known name
    std::unique_ptr<DynObject> again(DynObject::createDynObject("Widgety"));
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(DynObject::createDynObject("NoSuchClass"), nullptr);
    EXPECT_EQ(DynObject::createDynObject("DynObject"), nullptr);  // registered, makes nothing
    // A null record must be accepted without a crash.
    DynObject::Register(nullptr);
}

}  // namespace
