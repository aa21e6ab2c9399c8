#include "engine/director/scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Frame steps of 1/60 s do not add up to round numbers in float; without some slack a
// one-second timer would fire a frame late on some counts and on time on others.
constexpr float kTimeSlack = 1e-4f;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetEntries& Scheduler::entriesFor(const void* target, bool paused) {
    auto [it, inserted] = targets_.try_emplace(target);
    if (inserted) it->second.paused = paused;
    return it->second;
}

template <class Entry>
void Scheduler::retire(Entry& entry) {
    entry.removed = true;
    ++retired_;
    needsCompact_ = true;
    // Outside a frame no callback is running, so what it holds can go at once.
    if (!updating_) entry.callback = nullptr;
}

void Scheduler::compactIfWorthIt() {
    // Compacting on every removal made closing a screen cost the square of its nodes;
    // waiting until the retired entries outnumber the live ones keeps it linear.
    if (updating_ || !needsCompact_) return;
    size_t total = updates_.size() + timers_.size();
    if (retired_ >= kCompactAtLeast && retired_ * 2 >= total) compact();
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback) {
    TargetEntries& owner = entriesFor(target, paused);
    if (owner.update) retire(*owner.update);
    auto entry = std::make_unique<UpdateEntry>(
        UpdateEntry{target, priority, nextOrder_++, std::move(callback), &owner});
    owner.update = entry.get();
    if (updating_) {
        pendingUpdates_.push_back(std::move(entry));
        return;
    }
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const auto& e) { return p < e->priority; });
    updates_.insert(pos, std::move(entry));
    compactIfWorthIt();
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second.update) return;
    retire(*it->second.update);
    it->second.update = nullptr;
    compactIfWorthIt();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.update;
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    TargetEntries& owner = entriesFor(target, paused);
    auto found = owner.timers.find(key);
    if (found != owner.timers.end()) {
        Timer* t = found->second;
        t->interval = interval;
        t->repeat = repeat;
        t->delay = delay;
        return;
    }
    auto timer = std::make_unique<Timer>(
        Timer{target, key, std::move(callback), interval, delay, repeat, 0, 0, &owner});
    owner.timers.emplace(key, timer.get());
    timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    auto found = it->second.timers.find(key);
    if (found == it->second.timers.end()) return;
    retire(*found->second);
    it->second.timers.erase(found);
    compactIfWorthIt();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.timers.count(key) != 0;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    if (it->second.update) retire(*it->second.update);
    for (auto& [key, timer] : it->second.timers) retire(*timer);
    // Entries marked removed never look at their owner again, so it can go now.
    targets_.erase(it);
    compactIfWorthIt();
}

void Scheduler::unscheduleAll() {
    for (auto& e : updates_) e->removed = true;
    for (auto& e : pendingUpdates_) e->removed = true;
    for (auto& t : timers_) t->removed = true;
    targets_.clear();
    needsCompact_ = true;
    if (!updating_) compact();
}

void Scheduler::pauseTarget(const void* target) {
    entriesFor(target, true).paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    it->second.paused = false;
    // A resumed target with nothing scheduled is forgotten at the next compaction.
    if (!it->second.update && it->second.timers.empty()) targets_.erase(it);
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void Scheduler::runTimer(Timer& t, float dt) {
    t.elapsed += dt;
    // Without a delay the first run waits one interval, like every later one.
    float due = t.timesFired == 0 && t.delay > 0 ? t.delay : t.interval;
    if (t.elapsed + kTimeSlack < due) return;
    float passed = t.elapsed;
    t.elapsed = 0;
    ++t.timesFired;
    if (t.repeat != kRepeatForever && t.timesFired > t.repeat) {
        // Unscheduled before the last call, so the callback may schedule the same key anew.
        t.owner->timers.erase(t.key);
        retire(t);
    }
    t.callback(passed);
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    updating_ = true;
    for (size_t i = 0, n = updates_.size(); i < n; ++i) {
        UpdateEntry* e = updates_[i].get();
        if (!e->removed && !e->owner->paused) e->callback(dt);
    }
    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        Timer* t = timers_[i].get();
        if (!t->removed && !t->owner->paused) runTimer(*t, dt);
    }
    updating_ = false;
    if (!pendingUpdates_.empty()) {
        for (auto& e : pendingUpdates_) updates_.push_back(std::move(e));
        pendingUpdates_.clear();
        std::stable_sort(updates_.begin(), updates_.end(), [](const auto& a, const auto& b) {
            return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
        });
    }
    if (needsCompact_) compact();
}

void Scheduler::compact() {
    needsCompact_ = false;
    retired_ = 0;
    std::erase_if(updates_, [](const auto& e) { return e->removed; });
    std::erase_if(pendingUpdates_, [](const auto& e) { return e->removed; });
    std::erase_if(timers_, [](const auto& t) { return t->removed; });
    std::erase_if(targets_, [](const auto& kv) {
        const TargetEntries& t = kv.second;
        return !t.paused && !t.update && t.timers.empty();
    });
}

}  // namespace engine
