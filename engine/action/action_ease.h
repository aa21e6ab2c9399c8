#pragma once
// Eased actions: wrap an interval action and bend its progress with a curve from ease.h
// ("move to the bowl in 1 s with an elastic-out ease of period 1.0"):
//   node->runAction(EaseElasticOut::create(MoveTo::create(1, bowl), 1.0f));
// The wrapper lasts as long as the inner action, which it retains and runs on the same node.

#include "engine/action/action.h"
#include "engine/action/ease.h"

namespace engine {

// The base of every ease; a custom ease overrides ease(t) and clone().
class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return inner_; }

    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;  // inner->update(ease(t))

protected:
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);  // retains it; false when null
    virtual float ease(float t) const = 0;

    ActionInterval* inner_ = nullptr;
};

// An ease by a fixed curve. Reversed, it runs the reversed inner action with the mirrored
// curve (in <-> out; in-out curves mirror to themselves).
template <float (*Curve)(float), float (*Mirror)(float)>
class EaseCurve : public ActionEase {
public:
    static EaseCurve* create(ActionInterval* action) {
        if (!action) return nullptr;
        auto* e = new EaseCurve();
        e->initWithAction(action);
        return static_cast<EaseCurve*>(e->autorelease());
    }
    EaseCurve* clone() const override { return create(inner_->clone()); }
    ActionEase* reverse() const override {
        ActionInterval* r = inner_->reverse();
        return r ? EaseCurve<Mirror, Curve>::create(r) : nullptr;
    }

protected:
    float ease(float t) const override { return Curve(t); }
};

// An ease by a curve with a parameter: the elastic period (default 0.3) or the power of a
// rate curve (default 2). The default is given in thousandths (DefaultMilli), as not every
// compiler takes float template arguments. Reversible = false: no natural reverse (Mirror
// is unused).
template <float (*Curve)(float, float), float (*Mirror)(float, float), int DefaultMilli,
          bool Reversible = true>
class EaseParamCurve : public ActionEase {
public:
    static constexpr float Default = DefaultMilli / 1000.0f;
    static EaseParamCurve* create(ActionInterval* action, float param = Default) {
        if (!action) return nullptr;
        auto* e = new EaseParamCurve();
        e->initWithAction(action);
        e->param_ = param;
        return static_cast<EaseParamCurve*>(e->autorelease());
    }
    float getParam() const { return param_; }
    void setParam(float p) { param_ = p; }
    float getPeriod() const { return param_; }  // elastic eases
    float getRate() const { return param_; }    // rate eases
    EaseParamCurve* clone() const override { return create(inner_->clone(), param_); }
    ActionEase* reverse() const override {
        if constexpr (!Reversible) {
            return nullptr;
        } else {
            ActionInterval* r = inner_->reverse();
            return r ? EaseParamCurve<Mirror, Curve, DefaultMilli>::create(r, param_) : nullptr;
        }
    }

protected:
    float ease(float t) const override { return Curve(t, param_); }
    float param_ = Default;
};

// t^rate, t^(1/rate) and their in-out join. Only the in-out one has a natural reverse.
using EaseIn = EaseParamCurve<ease::rateIn, ease::rateIn, 2000, false>;
using EaseOut = EaseParamCurve<ease::rateOut, ease::rateOut, 2000, false>;
using EaseInOut = EaseParamCurve<ease::rateInOut, ease::rateInOut, 2000>;

using EaseSineIn = EaseCurve<ease::sineIn, ease::sineOut>;
using EaseSineOut = EaseCurve<ease::sineOut, ease::sineIn>;
using EaseSineInOut = EaseCurve<ease::sineInOut, ease::sineInOut>;

using EaseExponentialIn = EaseCurve<ease::exponentialIn, ease::exponentialOut>;
using EaseExponentialOut = EaseCurve<ease::exponentialOut, ease::exponentialIn>;
using EaseExponentialInOut = EaseCurve<ease::exponentialInOut, ease::exponentialInOut>;

using EaseBackIn = EaseCurve<ease::backIn, ease::backOut>;
using EaseBackOut = EaseCurve<ease::backOut, ease::backIn>;
using EaseBackInOut = EaseCurve<ease::backInOut, ease::backInOut>;

using EaseBounceIn = EaseCurve<ease::bounceIn, ease::bounceOut>;
using EaseBounceOut = EaseCurve<ease::bounceOut, ease::bounceIn>;
using EaseBounceInOut = EaseCurve<ease::bounceInOut, ease::bounceInOut>;

using EaseElasticIn = EaseParamCurve<ease::elasticIn, ease::elasticOut, 300>;
using EaseElasticOut = EaseParamCurve<ease::elasticOut, ease::elasticIn, 300>;
using EaseElasticInOut = EaseParamCurve<ease::elasticInOut, ease::elasticInOut, 300>;

}  // namespace engine
