#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/platform/user_default.h"
#include "game/platform/desktop/DesktopBridge.h"

namespace {

struct Reply {
    std::string entry;
    std::vector<JavaArg> args;
};

TEST(DesktopBridge, PermissionAnswerFollowsSetting) {
    DesktopBridge bridge;
    std::vector<Reply> replies;
    bridge.setReplyHandler([&](const std::string& e, const std::vector<JavaArg>& a) {
        replies.push_back({e, a});
    });
    auto& settings = engine::UserDefault::getInstance();
    for (bool refuse : {false, true}) {
        settings.setBoolForKey("desktop_refuse_permissions", refuse);
        EXPECT_TRUE(bridge.callObjectVoid("permission", "requestRuntimePermissions", "(IJ)V",
                                          {JavaArg{7}, JavaArg{3LL}}));
    }
    settings.deleteValueForKey("desktop_refuse_permissions");
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].entry, "nativeNotifyGranted");
    EXPECT_EQ(std::get<int>(replies[0].args[0]), 7);   // the request code comes back
    EXPECT_EQ(std::get<int>(replies[0].args[1]), 1);
    EXPECT_EQ(std::get<int>(replies[1].args[1]), 0);
}

TEST(DesktopBridge, UnknownMethodsAreLoggedAndSkipped) {
    DesktopBridge bridge;
    std::vector<std::string> lines;
    engine::setLogSink([&](engine::LogLevel, const std::string& s) { lines.push_back(s); });
    EXPECT_FALSE(bridge.callStaticVoid("com/common/camera/CameraInterface", "explode", "()V"));
    EXPECT_FALSE(bridge.callStaticFloat("com/common/android/DeviceInfo", "getDiagonal", "()F"));
    // Wrong signature is a different method.
    EXPECT_FALSE(bridge.callStaticVoid("com/common/camera/CameraInterface", "openCamera", "(I)V"));
    engine::setLogSink({});
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("explode"), std::string::npos);

    bridge.setScreenDiagonal(6.1f);
    EXPECT_EQ(bridge.callStaticFloat("com/common/android/DeviceInfo", "getDiagonal", "()F"), 6.1f);
}

TEST(DesktopBridge, CameraStateAndStorageRoot) {
    DesktopBridge bridge;
    EXPECT_TRUE(bridge.callStaticVoid("com/common/camera/CameraInterface", "openCamera", "()V"));
    EXPECT_TRUE(bridge.isCameraOpen());
    EXPECT_TRUE(bridge.callStaticVoid("com/common/camera/CameraInterface", "closeCamera", "()V"));
    EXPECT_FALSE(bridge.isCameraOpen());
    auto root = bridge.callObjectString("system", "getSdCardPath", "()Ljava/lang/String;");
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->empty());
}

}  // namespace
