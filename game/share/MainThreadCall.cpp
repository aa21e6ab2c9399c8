#include "game/share/MainThreadCall.h"

#include "engine/director/director.h"
#include "engine/director/scheduler.h"
#include "game/platform/android/NativeEntryPoints.h"
#include "game/platform/desktop/DesktopBridge.h"
#include "game/share/AlumnAdapter.h"
#include "game/share/CameraHelper.h"
#include "game/share/RuntimePermissionManager.h"

MainThreadCall::MainThreadCall() { hook(); }

MainThreadCall::~MainThreadCall() {
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void MainThreadCall::hook() {
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    if (!scheduler->isUpdateScheduled(this))
        scheduler->scheduleUpdate(this, 0, false, [this](float dt) { update(dt); });
    // The desktop answers at once, on this thread; sending them through the entry points
    // keeps one way for every reply: queued now, handled in the next frame.
    if (auto* desktop = dynamic_cast<DesktopBridge*>(&AndroidBridge::get()))
        desktop->setReplyHandler(&native_entry::reply);
}

void MainThreadCall::pushMesssage(kMessage message) {
    Message m;
    m.message = message;
    pushMesssage(std::move(m));
}

void MainThreadCall::pushMesssage(Message message) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(message));
}

size_t MainThreadCall::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void MainThreadCall::update(float) {
    // Taken out first: a handler may ask the Android side again, and its answer (queued
    // meanwhile, perhaps at once on the desktop) belongs to the next frame.
    std::vector<Message> messages;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        messages.swap(queue_);
    }
    for (const Message& m : messages) handle(m);
}

void MainThreadCall::handle(const Message& m) {
    switch (m.message) {
    case kCaptureReady:
        androidCameraSavePath = m.path;
        CameraHelper::getInstance()->captureEnd();
        break;
    case kAlumnResult:
        resultPath_ = m.path;
        AlumnAdapter::getInstance().resultReady(resultPath_);
        break;
    case kPermissionAnswer:
        RuntimePermissionManager::getInstance()->notifyGranted(m.requestCode, m.granted);
        break;
    }
}
