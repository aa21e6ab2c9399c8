#pragma once
// The hand-over from the Android side's thread to the game thread. The native entry points
// (any thread) only store what they were given and queue a message; once per frame, on the
// game thread, update() takes every queued message, oldest first, and acts on it:
//   0 a camera picture is ready   -> androidCameraSavePath = its path, CameraHelper::captureEnd()
//   1 an album picker result      -> result path = its path, the album picker's callback
//   2 a permission answer         -> the runtime permission manager's result handler
// Each message carries its own value, so two call-backs between two frames are both handled,
// in arrival order, each with what it brought.
//
// The instance is made on first use and hooks its update into the director's scheduler
// (priority 0); hook() puts the hook back after the director dropped its schedules. Every
// request that can bring a call-back (camera, permission, album picker) calls hook() on the
// game thread first, so the instance and its hook exist before the first call-back.

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "game/share/SingleTon.h"

class MainThreadCall : public SingleTon<MainThreadCall>, public engine::Ref {
public:
    enum kMessage { kCaptureReady = 0, kAlumnResult = 1, kPermissionAnswer = 2 };

    struct Message {
        kMessage message = kCaptureReady;
        std::string path;         // 0, 1: the file path the Android side reported
        int requestCode = 0;      // 2
        bool granted = false;     // 2
    };

    // Any thread. Appends to the queue; nothing else happens on the calling thread.
    void pushMesssage(kMessage message);                 // without a value
    void pushMesssage(Message message);

    // Game thread, once per frame: handles and empties the queue.
    void update(float dt);
    // Game thread: (re)hooks update into the scheduler and routes the desktop's replies here.
    void hook();

    // The path of the last album picker result (game thread).
    const std::string& getResultPath() const { return resultPath_; }
    size_t pendingCount() const;

private:
    friend class SingleTon<MainThreadCall>;
    MainThreadCall();
    ~MainThreadCall() override;

    void handle(const Message& message);

    mutable std::mutex mutex_;          // guards queue_ only
    std::vector<Message> queue_;
    std::string resultPath_;
};
