/*
 * Stacks five optional sprites, one per Part, and shows those that fit the selected, highlighted
 * and bright state. setPartFrame() replaces one sprite, and show() works out the visibility afresh
 * after a change of picture, selection or press state. A tap flips the selection before the
 * callback runs, so the callback sees the new state.
 */
#include "engine/layout/checkbox.h"

#include "engine/layout/picture.h"
#include "engine/render/sprite.h"

namespace engine {

CheckBox::CheckBox() = default;

CheckBox* CheckBox::create() {
    auto* c = new CheckBox();
    if (!c->init()) { delete c; return nullptr; }
    c->autorelease();
    return c;
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross) {
    CheckBox* c = create();
    if (c) c->loadTextures(background, "", cross, "", "");
    return c;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

CheckBox::~CheckBox() = default;

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled) {
    // Listed in the order of the Part values, because the index is cast to Part. An empty name
    // passes null and so clears that part.
    const std::string* names[5] = {&background, &backgroundSelected, &cross, &backgroundDisabled, &crossDisabled};
    for (int i = 0; i < 5; ++i) {
        setPartFrame(static_cast<Part>(i), names[i]->empty() ? nullptr : loadPictureFrame(*names[i]));
    }
}

void CheckBox::setPartFrame(Part part, SpriteFrame* frame) {
    // Re-adding every sprite keeps the drawing order background, ..., cross on top.
    for (auto& s : sprites_) {
        if (s) removeRenderer(s.get());
    }
    sprites_[static_cast<int>(part)] = frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
    for (auto& s : sprites_) {
        if (s) addRenderer(s.get());
    }
    // Only the background sets the size; clearing it leaves the old size in place.
    if (part == Part::Background && sprites_[0]) setContentSize(sprites_[0]->getContentSize());
    for (auto& s : sprites_) {
        if (s) s->setPosition({contentSize_.width / 2, contentSize_.height / 2});
    }
    show();
}

void CheckBox::setSelected(bool selected) {
    selected_ = selected;
    show();
}

void CheckBox::addEventListener(ccCheckBoxCallback callback) { callback_ = std::move(callback); }

void CheckBox::onTapped() {
    setSelected(!selected_);
    if (callback_) {
        // The callback may release this checkbox or replace callback_ while it runs, so a
        // reference and a copy are held until it returns.
        RefPtr<CheckBox> keep(this);
        auto callback = callback_;
        callback(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

void CheckBox::show() {
    bool disabled = !isBright();
    auto vis = [&](Part p, bool v) {
        if (auto& s = sprites_[static_cast<int>(p)]) s->setVisible(v);
    };
    bool hasBgDisabled = sprites_[3] != nullptr, hasBgSelected = sprites_[1] != nullptr;
    bool pressedLook = isHighlighted() && hasBgSelected;
    vis(Part::Background, !(disabled && hasBgDisabled) && !pressedLook);
    vis(Part::BackgroundSelected, !disabled && pressedLook);
    vis(Part::BackgroundDisabled, disabled);
    // The plain cross gives way when not bright only if a disabled cross exists; without one, a
    // selected box keeps the plain cross.
    bool hasCrossDisabled = sprites_[4] != nullptr;
    vis(Part::Cross, selected_ && !(disabled && hasCrossDisabled));
    vis(Part::CrossDisabled, selected_ && disabled);
}

}  // namespace engine
