#pragma once
// TouchScaleRoteComponent: an editing frame around a placed item. A touch on the item shows
// the frame for 1.5 s (the touch goes on to other components, e.g. a drag). While shown, the
// close button at the frame's top-left removes the item ("removeNode"), and dragging the zoom
// button at its bottom-right scales the item by the finger's distance from the frame centre
// (clamped to minScale..maxScale) and turns it with the finger. The frame hides itself 1 s
// after the last handle is let go.

#include <string>

#include "game/components/TouchComponent.h"

namespace engine { class Sprite; }

class TouchScaleRoteComponent : public TouchComponent {
    DYN_DECLARE_CLASS(TouchScaleRoteComponent)
public:
    enum Handle { kZoom = 0, kClose = 1, kNone = 2 };

    static TouchScaleRoteComponent* create();
    void onAdd() override;     // createUI
    void onResume() override;  // periodic hide every 1.5 s
    bool touchBeganLis(engine::Touch* touch, engine::Event* event) override;
    void touchMoveLis(engine::Touch* touch, engine::Event* event) override;
    void touchEndLis(engine::Touch* touch, engine::Event* event) override;
    void touchCanceLis(engine::Touch* touch, engine::Event* event) override;

    void createUI();
    void showUI();   // shows a hidden frame; it hides again 1 s later
    void hideUI();   // hides a shown frame at once
    void setMinScale(float s) { minScale_ = s; }
    void setMaxScale(float s) { maxScale_ = s; }
    void setEventButtonPath(const std::string& p) { eventButtonPath_ = p; }
    void setCloseButtonPath(const std::string& p) { closeButtonPath_ = p; }
    void setUiBgPath(const std::string& p) { uiBgPath_ = p; }

    engine::Sprite* getFrameSprite() const { return frame_.get(); }
    engine::Sprite* getZoomSprite() const { return zoom_.get(); }
    engine::Sprite* getCloseSprite() const { return close_.get(); }
    Handle getHandle() const { return handle_; }

protected:
    TouchScaleRoteComponent() = default;

private:
    void startHide(float period);
    void releaseButtons();

    std::string eventButtonPath_ = "scaleroteui/dec_btn_zoom.png";
    std::string closeButtonPath_ = "scaleroteui/dec_btn_close.png";
    std::string uiBgPath_ = "scaleroteui/controlTip_bg.png";
    float minScale_ = 0.5f;
    float maxScale_ = 1.5f;
    engine::RefPtr<engine::Sprite> frame_, zoom_, close_;
    Handle handle_ = kNone;
    float radius_ = 0;   // the frame's half-diagonal
};
