// Pouring, distance, inertia, picture stages, the position-following action and the registry.

#include <cmath>

#include "component_fixture.h"
#include "engine/action/actions.h"
#include "engine/layout/audio_component.h"
#include "engine/layout/layout_loader.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "game/components/DistanceToTarget.h"
#include "game/components/DragFall.h"
#include "game/components/InertiaComponent.h"
#include "game/components/MoveHideShade.h"
#include "game/components/PercentChangeComponent.h"
#include "game/components/PositionChange.h"
#include "game/components/TimerChangeComponent.h"
#include "game/components/TouchNodeComponent.h"
#include "game/framework/FrameStatus.h"
#include "game_common/gl_environment.h"

using namespace engine;

namespace {

// Hangs an AudioComponent on a child node named "Audio", as the components under test expect of a
// layout sound. Nothing plays until a component starts it.
Node* addAudio(Node* owner, const std::string& file, bool loop) {
    auto* n = Node::create();
    n->setName("Audio");
    auto* a = AudioComponent::create();
    a->setFile(file);
    a->setLoop(loop);
    n->addComponent(a);
    owner->addChild(n);
    return n;
}

// An empty path counts all records of the operation; otherwise each record adds 1 only when its
// path matches.
size_t records(RecordingBackend* audio, const std::string& op, const std::string& path = "") {
    size_t n = 0;
    for (const auto& r : audio->recordsOf(op)) n += path.empty() || r.path == path;
    return n;
}

// Looks at direct children only, which is where the stage pictures are put.
bool hasChildNamed(Node* node, const std::string& name) {
    for (Node* c : node->getChildren())
        if (c->getName() == name) return true;
    return false;
}

}  // namespace

// Follows one pour from start to end: drag into the target area, move to the pose, start event,
// bowl action, end event. The frame counts matter, since each stage is checked just before and
// just after it is due.
TEST_F(ComponentTest, DragFallMovesToThePouringPoseAndPours) {
    Node* bottle = box(scene, {100, 100}, {60, 100}, "bottle");
    Node* pouring = box(bottle, {0, 0}, {60, 100}, "pouring");
    // Hidden at first, so the later opacity of 255 must come from the swap to the pouring look.
    // The particle is stopped below for the same reason.
    pouring->setOpacity(0);
    Node* noshade = box(bottle, {0, 0}, {60, 100}, "noshade");
    Node* inner = box(bottle, {0, 0}, {60, 100}, "inner");
    ParticleConfig cfg;
    cfg.totalParticles = 10;
    cfg.emissionRate = 10;
    cfg.life = 1;
    auto* particle = ParticleSystem::createWithConfig(cfg);
    particle->setName("particle");
    particle->stopSystem();
    bottle->addChild(particle);
    addAudio(bottle, "sound/pour.mp3", false);
    Node* bowl = box(scene, {400, 300}, {200, 100}, "bowl");
    bowl->setVisible(false);

    auto* fall = DragFall::create();
    fall->setTargetRect(Rect(400, 350, 100, 100));
    // The bowl starts invisible and its move takes 0.5 s; the pour shows the bowl and runs this
    // action on it.
    fall->setInbow(bowl, MoveBy::create(0.5f, {0, -20}));
    listen(fall, {FallThingstartFall, FallThingfallEnd});
    bottle->addComponent(fall);
    ASSERT_NE(fall->getFrameStatus(), nullptr);
    EXPECT_EQ(fall->getFrameStatus()->getNodeName(), "bottle");
    fall->getFrameStatus()->setSearchAction(
        LayoutLoader::createTimeline(GLIMMER_SOURCE_DIR "/tests/fixtures/components/pour.csb"));
    // DragFall brings its own drag component and puts it on the owner too, so both lookups must
    // give the same object.
    MoveHideShade* drag = fall->getMoveComponent();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(bottle->getComponent("MoveHideShade"), drag);

    // The finger goes down on the bottle's centre, so the bottle moves by the finger's offset. The
    // check point is its upper right corner: at finger (450, 400) the bottle is at (420, 350) and
    // the corner at (480, 450), on the top edge of the target area, which counts as inside.
    down({130, 150});
    move({300, 300});   // check point (330, 350): not yet over the bowl
    EXPECT_TRUE(drag->isEnabled());
    move({450, 400});   // check point (480, 450): pouring area reached
    EXPECT_FALSE(drag->isEnabled());
    move({600, 500});   // no more dragging
    up({600, 500});
    // The bottle stays where the area was reached: the later move to (600, 500) is ignored because
    // dragging was switched off at once.
    EXPECT_EQ(bottle->getPosition(), Vec2(420, 350));
    EXPECT_EQ(count(FallThingstartFall), 0u);

    // 48 frames at 1/60 s are 0.8 s, with one more frame to get going. The pose lifts the bottle
    // by 30 and tilts it by -60 degrees.
    step(1 + 48);   // 0.8 s to the pose
    EXPECT_TRUE(bottle->getPosition().fuzzyEquals({420, 380}, 0.01f));
    EXPECT_NEAR(bottle->getRotation(), -60, 0.01f);
    step(1);
    EXPECT_EQ(count(FallThingstartFall), 1u);
    EXPECT_EQ(pouring->getOpacity(), 255);
    EXPECT_EQ(noshade->getOpacity(), 0);
    EXPECT_TRUE(particle->isActive());
    // The bowl and the sound come one frame after the start event, hence the separate step.
    step(1);
    EXPECT_TRUE(bowl->isVisible());
    EXPECT_EQ(records(audio, "playEffect", "sound/pour.mp3"), 1u);
    EXPECT_EQ(count(FallThingfallEnd), 0u);

    // The bowl's 0.5 s move is 30 frames, so 32 cover it together with the end event.
    step(32);   // the bowl action, then the end of the pour
    EXPECT_EQ(count(FallThingfallEnd), 1u);
    step(30);
    EXPECT_NEAR(inner->getScaleX(), 0.7f, 1e-4f);
    EXPECT_NEAR(inner->getScaleY(), 0.5f, 1e-4f);
    // Checked again after 30 more frames, to show that the end is reported once per pour.
    EXPECT_EQ(count(FallThingfallEnd), 1u);
    EXPECT_FALSE(particle->isActive());
    EXPECT_EQ(bowl->getPosition(), Vec2(400, 280));
}

// With no timeline set there is no pose to move to, so the pour starts within two frames at the
// place of the drag, (100, 100) plus (10, 10).
TEST_F(ComponentTest, DragFallWithoutAPosePoursWhereItIs) {
    Node* bottle = box(scene, {100, 100}, {60, 100}, "jar");
    auto* fall = DragFall::create();
    fall->setTargetRect(Rect(100, 100, 200, 200));
    listen(fall, {FallThingstartFall});
    bottle->addComponent(fall);
    drag({130, 150}, {140, 160}, 1);
    step(2);
    EXPECT_EQ(count(FallThingstartFall), 1u);
    EXPECT_EQ(bottle->getPosition(), Vec2(110, 110));
    EXPECT_EQ(bottle->getOpacity(), 0);   // no resting look child: the owner's own picture
}

TEST_F(ComponentTest, DistanceToTargetReportsProgressTowardsTheBorder) {
    Node* spoon = box(scene, {0, 140}, {20, 20});
    auto* dist = DistanceToTarget::create();
    dist->setTargetRect(Rect(100, 100, 100, 100));   // centre (150, 150)
    listen(dist, {MoveDistancePercent});
    spoon->addComponent(dist);
    // Reports start only after this call, then come once per frame.
    dist->startUpdate();
    step(1);   // probe (10, 150): 90 from the left side
    ASSERT_EQ(count(MoveDistancePercent), 1u);
    // The first probe sets the scale: its distance of 90 counts as progress 0, and later values
    // are 1 - distance / 90.
    EXPECT_FLOAT_EQ(last(MoveDistancePercent)->data.get<float>(), 0);
    // For probe (55, 150) the border is 45 away, which gives 1 - 45 / 90 = 0.5. Above the area at
    // (150, 300) it is 100 away, giving about -0.11: progress is not cut off at 0, but it stays at
    // 1 inside.
    struct Case { Vec2 probe; float percent; };
    const Case cases[] = {
        {{55, 150}, 0.5f},                 // half-way across the left side
        {{100, 150}, 1},                   // on the border
        {{130, 170}, 1},                   // inside
        {{150, 300}, 1 - 100.0f / 90},     // above, farther than at first
        {{0, 0}, 1 - (212.132f - 70.7107f) / 90},   // along the diagonal, through the corner
    };
    for (const Case& c : cases) {
        // The probe is the centre of a 20 x 20 node, so half the size is taken off to get the
        // node's position.
        spoon->setPosition(c.probe - Vec2(10, 10));
        step(1);
        EXPECT_NEAR(last(MoveDistancePercent)->data.get<float>(), c.percent, 1e-4f) << c.probe.x;
    }
    size_t n = count(MoveDistancePercent);
    dist->pauseUpdate();
    step(3);
    EXPECT_EQ(count(MoveDistancePercent), n);
}

TEST_F(ComponentTest, InertiaSmoothsSixteenSamplesThenCoastsToAStop) {
    Node* mix = box(scene, {0, 0}, {10, 10});
    auto* inertia = InertiaComponent::create();
    // With a duration of 0 the action acts at once, and a reported value v turns the node by 60 x
    // v degrees.
    inertia->setInvokeAction(RotateBy::create(0, 60));
    listen(inertia, {InertiaInvoking, Inertiaing, InertiaStop});
    mix->addComponent(inertia);

    inertia->Invoke(1);   // only starts the clock
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(mix->getRotation(), 0);

    // 0.5 per frame = 30 per second. The mean of the six samples nearest the average of
    // all sixteen stays on the empty slots until more than half are filled.
    std::vector<float> values;
    // The step comes before Invoke because speed is the value divided by the time since the last
    // call; without elapsed time there would be no rate to sample.
    for (int k = 1; k <= 16; ++k) {
        step(1);
        inertia->Invoke(0.5f);
        values.push_back(last(InertiaInvoking)->data.get<float>());
    }
    for (int k = 1; k <= 7; ++k) EXPECT_FLOAT_EQ(values[k - 1], 0) << k;
    // With 8 slots at 30 and 8 at 0 the average is 15, and all slots are equally far from it. The
    // six taken hold five filled slots and one empty: 5 x 30 / 6 = 25 per second, or 25 / 60 per
    // frame. With 7 filled the average is about 13, nearer to the empty slots, so the result is 0.
    EXPECT_NEAR(values[7], 25.0f / 60, 1e-4f);   // 8 of 16: ties keep the slot order
    for (int k = 9; k <= 16; ++k) EXPECT_NEAR(values[k - 1], 0.5f, 1e-4f) << k;
    // One wild sample is outvoted.
    step(1);
    // A value of 5 in one frame is 300 per second. It lifts the average to about 47, but the six
    // nearest samples are still at 30, so 0.5 comes out.
    inertia->Invoke(5);
    EXPECT_NEAR(last(InertiaInvoking)->data.get<float>(), 0.5f, 1e-4f);
    float turned = 0;
    for (float v : values) turned += 60 * v;
    // 25 degrees from the eighth value, 8 x 30 from the next eight and 30 from the outvoted sample
    // make 295.
    EXPECT_NEAR(mix->getRotation(), turned + 30, 1e-2f);

    inertia->stopInvoke();
    // 300 frames leave room for the roughly 194 that coasting takes, so the single stop event has
    // surely been sent.
    step(300);
    size_t coasting = count(Inertiaing);
    EXPECT_NEAR(double(coasting), 194.0, 1.0);   // 0.5 x 0.98^n falls to 0.01
    EXPECT_EQ(count(InertiaStop), 1u);
    EXPECT_LT(last(Inertiaing)->data.get<float>(), 0.0105f);
    EXPECT_GT(last(Inertiaing)->data.get<float>(), 0.0098f);   // the last one after its decay

    // After stopInvoke the first Invoke again only starts the clock.
    float rotation = mix->getRotation();
    size_t invokes = count(InertiaInvoking);
    inertia->Invoke(3);
    EXPECT_EQ(count(InertiaInvoking), invokes);
    EXPECT_EQ(mix->getRotation(), rotation);
}

// Each half calls Invoke twice with a frame between, because the first call sends nothing even on
// a working component; the second is the one that would report.
TEST_F(ComponentTest, InertiaWithoutActionOrDisabledDoesNothing) {
    Node* mix = box(scene, {0, 0}, {10, 10});
    auto* inertia = InertiaComponent::create();
    listen(inertia, {InertiaInvoking});
    mix->addComponent(inertia);
    inertia->Invoke(1);
    step(1);
    inertia->Invoke(1);
    EXPECT_TRUE(heard.empty());
    inertia->setInvokeAction(RotateBy::create(0, 60));
    inertia->setEnabled(false);
    inertia->Invoke(1);
    step(1);
    inertia->Invoke(1);
    EXPECT_TRUE(heard.empty());
}

// The files do not exist, so just opacities, events and child nodes are checked. Four pictures
// give each stage a quarter of the percentage: stage 0 runs up to 0.25, stage 1 up to 0.5 and so
// on.
TEST_F(ComponentTest, PercentChangeCrossFadesStagesAndEndsAtOne) {
    auto* owner = Sprite::create();
    owner->setContentSize({100, 100});
    scene->addChild(owner);
    Node* deco = box(owner, {0, 0}, {10, 10}, "deco");
    auto* stages = PercentChangeComponent::create();
    stages->setFrameFile({"missing/a.png", "missing/b.png", "missing/c.png", "missing/d.png"});
    listen(stages, {FrameChange, FrameChangeeEnd});
    owner->addComponent(stages);

    // Returns the opacity of the i-th child named "changing", in child order, or -1 when there are
    // fewer.
    auto stage = [&](int i) {
        int k = 0;
        for (Node* c : owner->getChildren())
            if (c->getName() == "changing" && k++ == i) return static_cast<int>(c->getOpacity());
        return -1;
    };
    // 0.125 is half of the first quarter. The old look is down to 127 while the new picture is
    // already at 177, so the incoming one runs ahead of the outgoing one.
    stages->invoking(0.125f);   // stage 0 half in over the owner's own look
    EXPECT_EQ(deco->getOpacity(), 127);
    EXPECT_TRUE(deco->isCascadeOpacityEnabled());
    EXPECT_EQ(owner->getOpacity(), 127);
    // The stage pictures are children of the owner, so its fading opacity must not be passed on to
    // them. The other children do cascade, so whole subtrees fade.
    EXPECT_FALSE(owner->isCascadeOpacityEnabled());
    EXPECT_EQ(stage(0), 177);
    EXPECT_EQ(count(FrameChange), 0u);

    // Just below the 0.25 border, so this is still stage 0, but its fade is complete. The change
    // event comes now and not at the half-way point.
    stages->invoking(0.2499f);  // stage 0 fully in
    EXPECT_EQ(deco->getOpacity(), 0);
    EXPECT_EQ(stage(0), 255);
    EXPECT_EQ(last(FrameChange)->data.get<int>(), 0);

    stages->invoking(0.375f);   // stage 1 half in over stage 0
    EXPECT_EQ(stage(0), 127);
    EXPECT_EQ(stage(1), 177);
    // Jumps over the rest of stage 1, which must still end up hidden, as must stage 0.
    stages->invoking(0.7499f);
    EXPECT_EQ(last(FrameChange)->data.get<int>(), 2);
    EXPECT_EQ(stage(0), 0);
    EXPECT_EQ(stage(1), 0);
    EXPECT_EQ(stage(2), 255);

    // Values above 1 are cut to 1. The stage children are removed and the owner is shown in full
    // again.
    stages->invoking(1.3f);
    EXPECT_FLOAT_EQ(stages->getCurrentPercent(), 1);
    EXPECT_FALSE(hasChildNamed(owner, "changing"));
    EXPECT_EQ(owner->getOpacity(), 255);
    EXPECT_EQ(count(FrameChangeeEnd), 1u);
    stages->invoking(1);
    // The end event is sent again for each call at 1, so a listener has to cope with repeats.
    EXPECT_EQ(count(FrameChangeeEnd), 2u);
    stages->invoking(0.9f);
    EXPECT_EQ(count(FrameChangeeEnd), 2u);

    stages->setEnabled(false);
    stages->invoking(1);
    EXPECT_EQ(count(FrameChangeeEnd), 2u);
}

TEST_F(ComponentTest, PercentChangeOwnerTakesTheLastPicture) {
    requireGL();
    std::string a = game_testing::writePicture("stage_a.png", 8, 8, Color4B::WHITE);
    // A size other than the first picture's 8 x 8 lets the last check show that the owner takes
    // over the content size along with the texture.
    std::string b = game_testing::writePicture("stage_b.png", 24, 12, Color4B::BLACK);
    auto* owner = Sprite::create(a);
    ASSERT_NE(owner, nullptr);
    scene->addChild(owner);
    auto* stages = PercentChangeComponent::create();
    stages->setFrameFile({a, b});
    owner->addComponent(stages);
    stages->invoking(0.5f);
    // Read before the final call, because the stage children are gone once 1 is reached. The loop
    // keeps the last match, which is the latest stage.
    Texture2D* last = nullptr;
    for (Node* c : owner->getChildren())
        if (c->getName() == "changing") last = static_cast<Sprite*>(c)->getTexture();
    ASSERT_NE(last, nullptr);
    stages->invoking(1.3f);
    EXPECT_EQ(owner->getTexture(), last);
    EXPECT_EQ(owner->getContentSize(), Size(24, 12));
}

// Two sounds run with the stages: the looping one from the layout child and the one set by path.
// Stopping pauses the first and stops the second, so they come back in different ways.
TEST_F(ComponentTest, TimerChangeStepsThroughStagesWithItsSounds) {
    Node* owner = box(scene, {0, 0}, {100, 100});
    Node* deco = box(owner, {0, 0}, {10, 10}, "deco");
    addAudio(owner, "sound/stir.mp3", true);
    auto* timer = TimerChangeComponent::create();
    timer->setFrameFile({"missing/1.png", "missing/2.png", "missing/3.png"});
    timer->setDelayPerUnit(0.5f);
    timer->setSoundPath("sound/freeze.mp3");
    listen(timer, {FrameChange, FrameChangeeEnd});
    owner->addComponent(timer);

    timer->start();
    EXPECT_EQ(records(audio, "playEffect", "sound/stir.mp3"), 1u);
    EXPECT_EQ(records(audio, "playEffect", "sound/freeze.mp3"), 1u);
    // 25 frames are about 0.42 s, short of the 0.5 s step; 6 more pass it.
    step(25);
    EXPECT_EQ(count(FrameChange), 0u);
    step(6);   // 0.5 s: stage 0 fades in over the owner's own look
    ASSERT_EQ(count(FrameChange), 1u);
    EXPECT_EQ(last(FrameChange)->data.get<int>(), 0);
    step(14);
    EXPECT_EQ(deco->getOpacity(), 0);
    EXPECT_EQ(owner->getOpacity(), 0);

    timer->stop();   // paused: no more steps, sounds paused and stopped
    EXPECT_EQ(records(audio, "pauseEffect"), 1u);
    EXPECT_EQ(records(audio, "stopEffect"), 1u);
    step(120);
    EXPECT_EQ(count(FrameChange), 1u);

    timer->start();
    EXPECT_EQ(records(audio, "resumeEffect"), 1u);
    // The sound set by path is played anew, while the layout sound is resumed and gets no second
    // play record.
    EXPECT_EQ(records(audio, "playEffect", "sound/freeze.mp3"), 2u);
    // 14 frames had passed since stage 0 before the stop, so 50 more make 64, past the 60 that two
    // steps need. If the wait began again at start(), only one stage would fit.
    step(50);   // the paused step goes on where it stopped: stages 1 and 2
    EXPECT_EQ(count(FrameChange), 3u);
    EXPECT_EQ(last(FrameChange)->data.get<int>(), 2);
    EXPECT_EQ(count(FrameChangeeEnd), 0u);
    step(14);   // the last stage's fade-in, then the end
    EXPECT_EQ(count(FrameChangeeEnd), 1u);
    EXPECT_FALSE(hasChildNamed(owner, "changing"));
    EXPECT_EQ(owner->getOpacity(), 255);
    // One stop came from the earlier stop() call, the other two from the end.
    EXPECT_EQ(records(audio, "stopEffect"), 3u);   // the loop and the layout sound
    step(120);
    EXPECT_EQ(count(FrameChange), 3u);
    timer->start();   // no stage left
    EXPECT_EQ(records(audio, "playEffect", "sound/freeze.mp3"), 2u);
}

// With an empty list start() does nothing, not even the sound. A single picture still has to run
// through to one end event.
TEST_F(ComponentTest, TimerChangeEdgeListsEndOrNeverStart) {
    Node* owner = box(scene, {0, 0}, {100, 100});
    auto* none = TimerChangeComponent::create();
    none->setSoundPath("sound/freeze.mp3");
    owner->addComponent(none);
    none->start();
    EXPECT_EQ(records(audio, "playEffect"), 0u);

    Node* other = box(scene, {0, 0}, {100, 100});
    auto* single = TimerChangeComponent::create();
    single->setFrameFile({"missing/only.png"});
    single->setDelayPerUnit(0.1f);
    listen(single, {FrameChangeeEnd});
    other->addComponent(single);
    single->start();
    // The step of 0.1 s is 6 frames; the rest leaves time for the fade-in.
    step(40);
    EXPECT_EQ(count(FrameChangeeEnd), 1u);
}

// The strip adds up the displacements it is told of. It must end at (5, 5) + (120, -30) = (125,
// -25), which fails if a step is lost or reported twice.
TEST_F(ComponentTest, PositionChangeReportsEachStepsDisplacement) {
    Node* mould = box(scene, {0, 0}, {10, 10});
    Node* strip = box(scene, {5, 5}, {10, 10});
    auto* follow = PositionChange::create(MoveBy::create(0.5f, {120, -30}));
    int calls = 0;
    follow->setCallBack([&](Node* n, const Vec2& before, const Vec2& after) {
        EXPECT_EQ(n, mould);
        // The callback runs after the node has moved, so `after` is already its position.
        EXPECT_EQ(after, n->getPosition());
        strip->setPosition(strip->getPosition() + (after - before));
        ++calls;
    });
    EXPECT_FLOAT_EQ(follow->getDuration(), 0.5f);
    mould->runAction(follow);
    step(40);
    EXPECT_TRUE(mould->getPosition().fuzzyEquals({120, -30}, 1e-3f));
    EXPECT_TRUE(strip->getPosition().fuzzyEquals({125, -25}, 1e-3f));
    // 0.5 s at 1/60 s is 30 frames, so the callback must come at least once per frame of the move.
    EXPECT_GE(calls, 30);
}

// Components are made from their names as strings, so a name here must match the registered one to
// the letter, odd spellings included. The default component name and the class info have to agree
// with it as well.
TEST(ComponentRegistry, EveryComponentIsMadeByItsName) {
    for (const char* name :
         {"QorvComponent", "TouchComponent", "TouchMoveComponent", "TouchNodeComponent",
          "TouchMoveRote", "TouchScaleRoteComponent", "TouchAccleRoteComponent",
          "TouchLineComonent", "AccleComponent", "AccleMoveComponent", "AccleRoteComponent",
          "DistanceToTarget", "DragFall", "DragFryCommonent", "InertiaComponent",
          "MoveForeverComponent", "MoveHideShade", "MoveInVisibleRectComponent",
          "PercentChangeComponent", "TimerChangeComponent"}) {
        auto* c = dynamic_cast<QorvComponent*>(DynObject::createDynObject(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->getName(), name);
        EXPECT_EQ(c->getClassInfo()->getClassName(), name);
    }
}

TEST_F(ComponentTest, SubComponentsAreQorvOnlyAndReplaceByName) {
    Node* owner = box(scene, {0, 0}, {10, 10});
    auto* parent = QorvComponent::create();
    parent->addComponent(engine::Component::create());   // not a behaviour component: ignored
    EXPECT_EQ(parent->getComponent(""), nullptr);
    auto* first = TouchNodeComponent::create();
    // Added while the parent has no owner yet; the owner gets it when the parent itself is added.
    parent->addComponent(first);
    owner->addComponent(parent);
    EXPECT_EQ(owner->getComponent("TouchNodeComponent"), first);
    auto* second = TouchNodeComponent::create();
    // A component of the same name replaces the first one in the parent and on the owner alike, so
    // `first` must not be used from here on.
    parent->addComponent(second);
    EXPECT_EQ(parent->getComponent("TouchNodeComponent"), second);
    EXPECT_EQ(owner->getComponent("TouchNodeComponent"), second);
    // Switching the parent off reaches its sub-components, and removing it below takes them off
    // the owner too.
    parent->setEnabled(false);
    EXPECT_FALSE(second->isEnabled());
    owner->removeComponent(parent);
    EXPECT_EQ(owner->getComponent("TouchNodeComponent"), nullptr);
}
