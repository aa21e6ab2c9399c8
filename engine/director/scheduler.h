#pragma once
// Scheduler: the per-frame clock of the engine, owned by the Director.
//
// Two kinds of entries, both tied to a target (any pointer; usually a Node):
//   - updates: one per target, called every frame, lower priority first, ties in order
//     of scheduling;
//   - keyed timers: (target, key) -> callback with an interval (0 = every frame), a number
//     of extra runs after the first (kRepeatForever for no end) and a delay before the first.
// A target's entries can be paused and resumed together. Scheduling and unscheduling from
// inside any callback is safe: removals take effect at once (a removed entry is not called
// again, not even later in the same frame); entries added during a frame start next frame.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

inline constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max() - 1;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    // Engine-internal updates (the action manager) run before everything else.
    static constexpr int kPrioritySystem = std::numeric_limits<int>::min();

    Scheduler();
    ~Scheduler();

    // Advances every unpaused entry by dt seconds (scaled by the time scale).
    void update(float dt);
    void setTimeScale(float scale) { timeScale_ = scale; }  // 1 = real time
    float getTimeScale() const { return timeScale_; }

    // --- per-frame updates -----------------------------------------------------------
    // Replaces an earlier update of the same target (with its new priority).
    void scheduleUpdate(const void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // --- keyed timers ------------------------------------------------------------------
    // Scheduling an existing (target, key) only changes its interval, repeat and delay
    // from now on, as a running timer is being retuned.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(Callback callback, const void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
    }
    void scheduleOnce(Callback callback, const void* target, float delay, const std::string& key) {
        schedule(std::move(callback), target, 0, 0, delay, false, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // --- per target ------------------------------------------------------------------
    void unscheduleAllForTarget(const void* target);  // updates and timers
    void unscheduleAll();
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

private:
    struct TargetEntries;
    struct UpdateEntry {
        const void* target;
        int priority;
        uint64_t order;
        Callback callback;
        TargetEntries* owner;
        bool removed = false;
    };
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        float interval, delay;
        unsigned repeat;
        unsigned timesFired = 0;
        float elapsed = 0;
        TargetEntries* owner;
        bool removed = false;
    };
    struct TargetEntries {
        bool paused = false;
        UpdateEntry* update = nullptr;
        std::unordered_map<std::string, Timer*> timers;
    };

    TargetEntries& entriesFor(const void* target, bool paused);
    void runTimer(Timer& timer, float dt);
    template <class Entry>
    void retire(Entry& entry);  // marks it removed; it is erased at a compaction
    void compactIfWorthIt();
    void compact();
    static constexpr size_t kCompactAtLeast = 64;

    float timeScale_ = 1;
    bool updating_ = false;
    bool needsCompact_ = false;
    size_t retired_ = 0;  // entries marked removed since the last compaction
    uint64_t nextOrder_ = 0;
    // Both lists only grow at their end while a frame runs and are compacted after it,
    // so an entry is never moved or freed while its callback runs.
    std::vector<std::unique_ptr<UpdateEntry>> updates_;  // sorted by (priority, order)
    std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;
    std::vector<std::unique_ptr<Timer>> timers_;  // in order of scheduling
    std::unordered_map<const void*, TargetEntries> targets_;
};

}  // namespace engine
