// The hand-over from the Android side's thread to the game thread: entry points called on
// other threads only queue; the next frame handles everything, oldest first, each message
// with its own value. Meant to run under ThreadSanitizer as well (no GL, no content).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/director/director.h"
#include "game/platform/android/NativeEntryPoints.h"
#include "game/platform/desktop/DesktopBridge.h"
#include "game/share/AlumnAdapter.h"
#include "game/share/CameraHelper.h"
#include "game/share/CaptureCallback.h"
#include "game/share/MainThreadCall.h"
#include "game/share/RuntimePermissionManager.h"
#include "game_share/fake_bridge.h"

#ifdef GLIMMER_HAS_JNI
#include <jni.h>
extern "C" {
// These names must match the definitions letter for letter, since a Java runtime finds native
// methods by package, class and method name. The test calls them as that runtime would.
void Java_com_common_camera_CameraInterface_pictureCaptureNative(JNIEnv*, jclass, jstring);
void Java_com_common_alumn_AlumnAdapter_resultPath(JNIEnv*, jclass, jstring);
void Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(JNIEnv*, jobject, jint,
                                                                          jboolean);
}
#endif

namespace {

using share_testing::FakeBridge;

// Everything the game thread hears, in order, with the thread it heard it on.
struct Heard : CaptureCallback {
    // Both vectors grow together in note(), so entry i of one belongs to entry i of the other.
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    void note(std::string e) {
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    void completeCapture(engine::Texture2D* t) override {
        // The path is read when the callback runs, not when the picture was reported. With two
        // captures in one frame, each must therefore find its own path in place.
        note("capture:" + androidCameraSavePath + (t ? ":picture" : ":none"));
    }
    void saveToAlbum(bool) override {}
};

class HandoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge_ = FakeBridge::install();
        queue()->hook();
        CameraHelper::getInstance()->setCaptureCallback(&heard_);
        RuntimePermissionManager::getInstance()->setResultHandler([this](int code, bool granted) {
            heard_.note("permission:" + std::to_string(code) + (granted ? ":yes" : ":no"));
        });
        // The queue's result path is read inside the callback and has to be that of the message
        // being handled.
        AlumnAdapter::getInstance().resultCallback = [this](engine::Texture2D* t) {
            heard_.note(std::string("album:") + queue()->getResultPath() + (t ? ":picture" : ":none"));
        };
    }
    void TearDown() override {
        // Runs while the listeners are still set. They are cleared afterwards because the
        // singletons outlive the fixture and would keep pointers to heard_ and this.
        frame();   // nothing left for the next test
        CameraHelper::getInstance()->setCaptureCallback(nullptr);
        RuntimePermissionManager::getInstance()->clearResultHandler();
        AlumnAdapter::getInstance().resultCallback = nullptr;
        AndroidBridge::install(nullptr);
    }
    static MainThreadCall* queue() { return MainThreadCall::getInstance(); }
    static void frame() { engine::Director::getInstance()->mainLoop(1.0f / 60); }

    FakeBridge* bridge_ = nullptr;
    Heard heard_;
};

TEST_F(HandoverTest, CallsFromAnotherThreadWaitForTheNextFrameAndKeepTheirOrder) {
    std::thread android([] {
        native_entry::pictureCaptureNative("/nowhere/first.jpg");
        native_entry::nativeNotifyGranted(2, false);
        native_entry::pictureCaptureNative("");
        native_entry::resultPath("/nowhere/chosen.jpg");
    });
    // Joining first means that all four calls have returned, so an event found now could only have
    // run on the calling thread.
    android.join();
    EXPECT_TRUE(heard_.events.empty()) << "nothing may run on the calling thread";
    EXPECT_EQ(queue()->pendingCount(), 4u);

    frame();
    // The files do not exist, so each picture arrives as null and reads ":none"; the empty path
    // gives "capture::none". Captures and other messages share one order instead of being grouped
    // by kind.
    const std::vector<std::string> expected = {
        "capture:/nowhere/first.jpg:none", "permission:2:no", "capture::none",
        "album:/nowhere/chosen.jpg:none"};
    EXPECT_EQ(heard_.events, expected);
    for (auto id : heard_.threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(queue()->pendingCount(), 0u);

    frame();   // handled once only
    EXPECT_EQ(heard_.events.size(), 4u);
}

TEST_F(HandoverTest, PictureWithNobodyListeningIsDropped) {
    CameraHelper::getInstance()->setCaptureCallback(nullptr);
    std::thread([] { native_entry::pictureCaptureNative("/nowhere/late.jpg"); }).join();
    frame();
    EXPECT_TRUE(heard_.events.empty());
    EXPECT_EQ(queue()->pendingCount(), 0u);
}

TEST_F(HandoverTest, SendersOnSeveralThreadsWhileFramesRun) {
    // The code carries the sender and its running number: 2249 is message 249 of thread 2. This
    // works only while kEach stays at 1000 or less.
    constexpr int kThreads = 4, kEach = 250;
    std::vector<std::vector<int>> got(kThreads);
    RuntimePermissionManager::getInstance()->setResultHandler([&](int code, bool) {
        // Needs no lock, because the handler runs inside frame() and so on the test's thread only.
        got[code / 1000].push_back(code % 1000);
    });
    std::atomic<int> running{kThreads};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([t, &running] {
            for (int i = 0; i < kEach; ++i) native_entry::nativeNotifyGranted(t * 1000 + i, i % 2);
            --running;
        });
    // Frames run while the senders send; a last frame after they are done takes the rest.
    while (running > 0) frame();
    for (auto& s : senders) s.join();
    frame();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(got[t].size(), size_t(kEach)) << "thread " << t;
        // Order is promised within one sender only; how the four mix is left open.
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(got[t][i], i) << "thread " << t;
    }
}

TEST_F(HandoverTest, DesktopRepliesTakeTheSameWay) {
    // Replaces the fake, which the bridge slot owned, so bridge_ must not be used from here on.
    AndroidBridge::install(std::make_unique<DesktopBridge>());
    queue()->hook();
    RuntimePermissionManager::getInstance()->requestRuntimePermissions(
        RuntimePermissionManager::kShareRequest, RuntimePermissionManager::kStorageMask);
    EXPECT_TRUE(heard_.events.empty()) << "the desktop answers at once, but the game hears it next frame";
    frame();
    ASSERT_EQ(heard_.events.size(), 1u);
    // Either answer is accepted, as it depends on the desktop bridge; the request code has to come
    // back unchanged.
    EXPECT_TRUE(heard_.events[0] == "permission:2:yes" || heard_.events[0] == "permission:2:no");
}

TEST_F(HandoverTest, ReplyWithWrongArgumentsIsDropped) {
    // Three malformed replies: a string where the code belongs, no arguments at all, and an
    // unknown name. Each must be dropped before it reaches the queue.
    native_entry::reply("nativeNotifyGranted", {JavaArg{std::string("1")}});
    native_entry::reply("pictureCaptureNative", {});
    native_entry::reply("somethingElse", {JavaArg{1}});
    EXPECT_EQ(queue()->pendingCount(), 0u);
}

#ifdef GLIMMER_HAS_JNI
// Just enough of a JNI environment for the entry points: Java strings are std::strings here.
struct FakeJni {
    // Zeroed, so only the two string functions set below can be called; an entry point that used
    // another one would call a null pointer.
    JNINativeInterface_ table{};
    JNIEnv env{};
    // Strings handed out minus strings given back. It is static because the table takes plain
    // function pointers, and a lambda that captures cannot become one.
    static inline std::atomic<int> held{0};
    FakeJni() {
        table.GetStringUTFChars = [](JNIEnv*, jstring s, jboolean*) -> const char* {
            ++held;
            return reinterpret_cast<const std::string*>(s)->c_str();
        };
        table.ReleaseStringUTFChars = [](JNIEnv*, jstring, const char*) { --held; };
        env.functions = &table;
    }
    // Passes the address of the std::string as the handle, so the string must outlive the call.
    static jstring str(const std::string& s) {
        return reinterpret_cast<jstring>(const_cast<std::string*>(&s));
    }
};

TEST_F(HandoverTest, JniEntryPointsCopyTheirArgumentsAndQueue) {
    FakeJni jni;
    std::string path = "/sdcard/DCIM/photo.jpg";
    std::thread android([&] {
        Java_com_common_camera_CameraInterface_pictureCaptureNative(&jni.env, nullptr, FakeJni::str(path));
        Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(&jni.env, nullptr, 7, JNI_TRUE);
        // A null Java string has to arrive as an empty path, which gives "album::none" below.
        Java_com_common_alumn_AlumnAdapter_resultPath(&jni.env, nullptr, nullptr);
    });
    android.join();
    path = "changed after the call";   // the entry point must have copied it
    EXPECT_EQ(FakeJni::held, 0) << "every Java string is given back";
    EXPECT_TRUE(heard_.events.empty());
    frame();
    const std::vector<std::string> expected = {"capture:/sdcard/DCIM/photo.jpg:none",
                                               "permission:7:yes", "album::none"};
    EXPECT_EQ(heard_.events, expected);
}
#endif

}  // namespace
