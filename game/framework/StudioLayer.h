#pragma once
// A layer built from a layout file: it keeps the file's tree (`rootNode`) and its timeline,
// finds nodes by name, turns every widget tap into clickBtn + the screen's click callback,
// squashes pressed buttons like jelly and plays their sounds. While `isChange` is true the
// layout's widgets ignore touches: from construction until the enter transition finished,
// again from the start of the exit transition, and whenever a screen sets it itself.

#include <functional>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/layout/timeline.h"
#include "engine/layout/widget.h"
#include "engine/scene/layer.h"
#include "game/framework/DynObject.h"

namespace engine {
class Sprite;
class SpriteFrame;
class Texture2D;
}  // namespace engine

class StudioLayer : public engine::Layer, public DynObject {
public:
    static StudioLayer* create(const std::string& file);
    static StudioLayer* create();                          // no tree
    static StudioLayer* createNoLayout(const std::string& file);   // the tree keeps its size
    bool init() override;

    virtual bool getIsChange() const { return isChange; }
    virtual void setIsChange(bool change) { isChange = change; }
    virtual void touchBtn(engine::Ref* sender, engine::Widget::TouchEventType kind);
    virtual bool initWithFile(const std::string& file);    // fitted to the visible size
    virtual bool initWithFileNoLayout(const std::string& file);
    virtual void clickBtn(engine::Widget* widget) {}

    // First node named `name`, pre-order from this layer; null when absent.
    engine::Node* getNodeByName(const std::string& name) const;
    engine::Vec2 getPosinWord(const std::string& name) const;   // (0, 0) when absent
    engine::Timeline* getAction() const { return timeline.get(); }
    // Plays a named range; a non-empty callback runs once when it reaches its last frame.
    void playAction(const std::string& name, std::function<void()> callback = nullptr,
                    bool loop = false);
    int playNodeSound(const std::string& name);            // effect id, or -1
    void changeNode(const std::string& name, engine::Texture2D* texture);
    void changeNode(const std::string& name, engine::SpriteFrame* frame);
    void changeNode(const std::string& name, engine::Sprite* sprite);
    void changeNode(const std::string& name, const std::string& path);
    void registLisnter(engine::Node* node);

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    // The squash of a pressed button or check box, run under tag 521.
    static engine::Action* pressJelly();
    static constexpr int pressJellyTag = 521;

    bool isChange = true;
    engine::Node* rootNode = nullptr;
    engine::RefPtr<engine::Timeline> timeline;
    std::string fileName;
    std::function<void()> lastFrameCallback;
    std::function<void(engine::Widget*)> clickCallback;
    static std::string generalBtnSound;

    DYN_DECLARE_CLASS(StudioLayer)

protected:
    StudioLayer() = default;
    bool loadFile(const std::string& file, bool fitToVisible);
};
