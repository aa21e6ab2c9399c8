#pragma once
// Shared pieces of the core tests: a director reset between tests, a frame stepper,
// and nodes that record their lifecycle into a shared list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/director/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine::test {

// Node::visit only hands the renderer on to draw(); the recording nodes never touch it,
// so tests can walk the tree without a GL context.
inline Renderer& noRenderer() {
    alignas(16) static unsigned char storage[64];
    return *reinterpret_cast<Renderer*>(storage);
}

using Log = std::vector<std::string>;

class CoreTest : public ::testing::Test {
protected:
    // Purged here, while `log` still exists: leaving scenes record into it.
    void TearDown() override { Director::getInstance()->purge(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    Log log;
};

// Records "<name>.<callback>" for each lifecycle call, and "<name>.draw" when drawn.
template <class Base>
class Recording : public Base {
public:
    static Recording* make(const std::string& name, Log* log) {
        auto* n = new Recording();
        n->init();
        n->setName(name);
        n->log_ = log;
        n->autorelease();
        return n;
    }
    void onEnter() override {
        record("enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("enterDone");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        record("exitStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        record("exit");
        Base::onExit();
    }
    void cleanup() override {
        record("cleanup");
        Base::cleanup();
    }
    void draw(Renderer&, const AffineTransform&) override { record("draw"); }

private:
    void record(const char* what) {
        if (log_) log_->push_back(this->getName() + "." + what);
    }
    Log* log_ = nullptr;
};

using RecNode = Recording<Node>;
using RecScene = Recording<Scene>;

}  // namespace engine::test
