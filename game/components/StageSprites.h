#pragma once
// The picture stages both stage components cross-fade through: one sprite per picture,
// named "changing", transparent, at z-order 1 in the centre of the owner's content. A
// picture that cannot be loaded gives an empty sprite, so the stage count stays that of the
// list. finish() gives a sprite owner the last stage's picture and removes the stages.

#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"

namespace engine { class Node; class Sprite; }

class StageSprites {
public:
    static constexpr const char* kName = "changing";

    void create(engine::Node* owner, const std::vector<std::string>& paths);
    bool empty() const { return sprites_.empty(); }
    size_t size() const { return sprites_.size(); }
    engine::Sprite* at(int i) const;   // null outside 0..size-1
    void finish(engine::Node* owner);

private:
    std::vector<engine::RefPtr<engine::Sprite>> sprites_;
};
