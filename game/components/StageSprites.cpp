/*
 * Holds the stack of stage pictures on an owner, from adding them as hidden children to handing
 * the last one over. The position in the list equals the picture's position in paths, which is
 * what callers count on when they ask at() for a stage.
 */
#include "game/components/StageSprites.h"

#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"

using namespace engine;

void StageSprites::create(Node* owner, const std::vector<std::string>& paths) {
    const Size& s = owner->getContentSize();
    for (const std::string& path : paths) {
        Sprite* sprite = Sprite::create(path);
        if (!sprite) sprite = Sprite::create();
        sprite->setName(kName);
        sprite->setOpacity(0);
        sprite->setPosition(s.width / 2, s.height / 2);
        owner->addChild(sprite, 1);
        sprites_.emplace_back(sprite);
    }
}

Sprite* StageSprites::at(int i) const {
    return i >= 0 && i < static_cast<int>(sprites_.size()) ? sprites_[i].get() : nullptr;
}

void StageSprites::finish(Node* owner) {
    if (sprites_.empty()) return;
    Sprite* last = sprites_.back().get();
    // An owner that is no sprite, or a last stage without a texture, leaves the owner's picture
    // alone; the stages go either way.
    if (auto* sprite = dynamic_cast<Sprite*>(owner); sprite && last->getTexture()) {
        sprite->setTexture(last->getTexture());
        sprite->setTextureRect(last->getTextureRect());
    }
    for (auto& s : sprites_) s->removeFromParent();
    sprites_.clear();
}
