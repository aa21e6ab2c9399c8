#pragma once
// ClippingNode: shows its children only where its stencil node draws (or, inverted, only
// where it does not). The stencil is a node of its own (not a child) drawn in the clipping
// node's space; it lives and runs its actions with the clipping node. With an alpha
// threshold below 1, only stencil pixels whose picture alpha is above it count; at 1 (the
// default) every pixel the stencil covers counts. The test reads the picture's own alpha, so a
// stencil at opacity 0 still clips. Clipping nodes nest (up to 8 deep). Without a visible
// child nothing is drawn, the stencil neither.

#include <functional>

#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    void setStencil(Node* stencil);  // retained; null shows nothing (inverted: everything)
    Node* getStencil() const { return stencil_.get(); }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // Where the children draw (a rectangle of this node's space), asked at each draw: the
    // stencil is drawn only there, and a rectangle without size shows nothing. Null (the
    // default): anywhere.
    void setContentArea(std::function<Rect()> area) { contentArea_ = std::move(area); }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    // Nothing inside covers the screen: where it shows is up to the stencil.
    bool findCover(const AffineTransform&, const Rect&, std::vector<Node*>&) override {
        return false;
    }
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

protected:
    ClippingNode() = default;
    ~ClippingNode() override;

    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1;
    bool inverted_ = false;
    std::function<Rect()> contentArea_;
};

}  // namespace engine
