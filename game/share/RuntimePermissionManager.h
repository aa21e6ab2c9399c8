#pragma once
// Runtime permissions, asked of the Android side's permission object (the one handed over by
// the permission entry point) with "requestRuntimePermissions" "(IJ)V". The answer comes back
// later, on any thread, as (request code, granted); it is carried to the game thread by
// MainThreadCall and handed to the result handler there, if one is set. Screens put their own
// handler in before asking and may clear it. One instance for the whole run.
//
// Request codes and masks the screens use: 1 = save to the album / take a photo, 2 = share,
// both with mask 8388608 (bit 23); the box screen asks code 1 with mask 4 before the camera.

#include <functional>

class RuntimePermissionManager {
public:
    using ResultHandler = std::function<void(int requestCode, bool granted)>;

    static RuntimePermissionManager* getInstance();

    void setResultHandler(ResultHandler handler) { resultHandler = std::move(handler); }
    void clearResultHandler() { resultHandler = nullptr; }
    // Game thread. Sends the request; the answer arrives in a later frame.
    void requestRuntimePermissions(int requestCode, long long permissions);
    // Game thread: the answer, to the result handler if one is set. The handler may replace
    // or clear itself while it runs.
    void notifyGranted(int requestCode, bool granted);

    ResultHandler resultHandler;

    static constexpr int kAlbumRequest = 1;
    static constexpr int kShareRequest = 2;
    static constexpr long long kStorageMask = 8388608;   // bit 23

private:
    RuntimePermissionManager() = default;
};
