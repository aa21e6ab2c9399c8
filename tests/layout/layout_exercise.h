#pragma once
// Runs a layout document through everything a screen does with it: build, place on a
// taller screen, run its timeline through every animation, read poses, detach tracks,
// tear down. Shared by the mutation test and the fuzzer; it must never crash.

#include <string>
#include <string_view>

#include "engine/base/autorelease_pool.h"
#include "engine/layout/layout_desc.h"
#include "engine/layout/layout_loader.h"
#include "engine/layout/timeline.h"
#include "engine/scene/node.h"

namespace engine::test {

inline void collectNames(const NodeDesc& n, std::vector<std::string>& out) {
    out.push_back(n.name);
    for (const auto& c : n.children) collectNames(c, out);
}

inline void exerciseLayout(std::string_view text) {
    auto desc = parseLayout(text, "exercise.csb");
    Node* root = LayoutLoader::createNode(desc);
    if (!root) {
        AutoreleasePool::instance().drain();
        return;
    }
    root->retain();
    root->setContentSize({960, 720});
    LayoutLoader::doLayout(root);
    Timeline* t = Timeline::create(desc);
    t->setPictureSetter([](Node* n, const PictureRef& p) { LayoutLoader::setPicture(n, p); });
    root->runAction(t);
    // The root is not in a running scene, so the frame clock leaves it alone: step by hand.
    for (const AnimationInfo& a : t->getAnimationInfos()) {
        t->play(a.name, true);
        for (int i = 0; i < 3; ++i) t->step(1.0f / 60);
    }
    t->setLastFrameCallFunc([t] { t->gotoFrameAndPause(0); });
    t->gotoFrameAndPlay(0, true);
    for (int i = 0; i < 4; ++i) t->step(0.75f);
    std::vector<std::string> names;
    collectNames(desc->root, names);
    for (const auto& n : names) (void)t->getKeyframes(n, 0);
    if (!names.empty()) t->removeKeyframesOfNode(names.back());
    t->gotoFrameAndPause(t->getDuration());
    root->cleanup();
    root->release();
    AutoreleasePool::instance().drain();
}

}  // namespace engine::test
