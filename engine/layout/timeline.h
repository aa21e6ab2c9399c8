#pragma once
// Timeline: the keyframe animation of one layout file, run as an action on the file's
// root node (so it stops when the root leaves the scene). It plays named frame ranges at
// 60 frames per second, once or looping, and can be parked on any frame. Each load of a
// file gets its own Timeline (LayoutLoader::createTimeline), so two trees of the same file
// animate independently.
//
// Frames are whole numbers; a range [start, end] includes both ends. While playing, each
// 1/60 s advances one frame and sets every bound node's animated properties for it. The
// last-frame callback runs each time the playing range arrives at its end frame (once per
// arrival; a looping range arrives once per turn). A callback may play another range,
// clear itself, or remove the root.
//
// Tracks bind to the nodes of the tree the timeline is started on: a node is found by the
// names and order of the nodes above it as the file lists them, so nodes the game adds
// later and z-order changes do not confuse it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/base/ref_ptr.h"
#include "engine/layout/layout_desc.h"

namespace engine {

class Node;

class Timeline : public Action {
public:
    static constexpr int kTag = 0x71E1;   // the tag a timeline runs under (see find())
    static constexpr int kFrameRate = 60;

    // One keyframe as the file gives it.
    struct Keyframe {
        std::string nodeName;
        TrackProperty property = TrackProperty::Position;
        int frameIndex = 0;
        KeyframeValue value;
        EaseType ease = EaseType::Linear;
    };
    using PictureSetter = std::function<void(Node*, const PictureRef&)>;

    // A timeline over `desc` (null gives an empty timeline with no animations). Autoreleased.
    static Timeline* create(std::shared_ptr<const LayoutDesc> desc);
    // The timeline running on `node` under kTag, or the one held for it (holdFor), or null.
    static Timeline* find(const Node* node);
    // Keeps `timeline` with `node` and runs it on the node each time the node enters the
    // scene (a nested file's own timeline): a tree that never enters holds no action.
    static void holdFor(Node* node, Timeline* timeline);

    // --- playing -----------------------------------------------------------------------
    // Plays the named range from its first frame. An unknown name logs and changes nothing.
    void play(const std::string& animationName, bool loop);
    void gotoFrameAndPause(int frame);                       // clamped to 0..duration
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    void gotoFrameAndPlay(int startFrame, bool loop = true); // to the last frame of the file
    void pause();                                            // keeps the frame
    void resume();                                           // continues a paused range
    bool isPlaying() const { return playing_; }
    int getCurrentFrame() const { return current_; }
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    int getDuration() const { return duration_; }            // last frame index of the file

    // --- named ranges ------------------------------------------------------------------
    bool isAnimationInfoExists(const std::string& name) const;
    AnimationInfo getAnimationInfo(const std::string& name) const;  // {name, 0, 0} when absent
    const std::vector<AnimationInfo>& getAnimationInfos() const { return animations_; }

    // --- last-frame hook ---------------------------------------------------------------
    void setLastFrameCallFunc(std::function<void()> callback);
    void clearLastFrameCallFunc();

    // --- keyframes (reading poses) ----------------------------------------------------
    // Every keyframe of every track of nodes named `nodeName` placed exactly at `frameIndex`.
    std::vector<Keyframe> getKeyframes(const std::string& nodeName, int frameIndex) const;
    // Detaches every track of nodes named `nodeName`; the timeline no longer moves them.
    // Returns how many tracks went.
    int removeKeyframesOfNode(const std::string& nodeName);

    // How picture keyframes are shown; the loader sets it. Without one they are skipped.
    void setPictureSetter(PictureSetter setter) { pictureSetter_ = std::move(setter); }

    // --- Action --------------------------------------------------------------------------
    Timeline* clone() const override;             // same file, fresh state, not running
    void startWithTarget(Node* target) override;  // binds the tracks to target's tree
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

protected:
    Timeline() { tag_ = kTag; }
    ~Timeline() override;

private:
    struct Step {
        std::string name;
        int index = 0;    // among the siblings of that name, in the order the file lists them
    };
    struct Track {
        std::string nodeName;
        std::vector<Step> path;          // from the root's child down to the node
        TrackProperty property = TrackProperty::Position;
        std::vector<KeyframeDesc> frames;
        RefPtr<Node> node;               // bound while the timeline runs
        int shownPicture = -1;           // keyframe whose picture is on show
    };

    void collect(const NodeDesc& node, std::vector<Step>& path);
    void apply(int frame);
    void applyTrack(Track& track, int frame);
    void arrive();

    std::shared_ptr<const LayoutDesc> desc_;
    std::vector<AnimationInfo> animations_;
    std::vector<Track> tracks_;
    PictureSetter pictureSetter_;
    std::function<void()> lastFrameCallback_;
    int duration_ = 0;
    int start_ = 0, end_ = 0, current_ = 0;
    bool playing_ = false, loop_ = false, finished_ = false;
    float frameTime_ = 0;                // frames owed to the next step, 0..1
};

}  // namespace engine
