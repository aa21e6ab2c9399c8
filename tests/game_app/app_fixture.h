#pragma once
// The game started for real in the headless host (off-screen GL, recorded sound, 1/60 s
// frames), once per test binary, with a bridge that records what reaches the Android side.
// Each test starts from a fresh screen of its choice.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recording_backend.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/event/event_dispatcher.h"
#include "engine/host/headless_host.h"
#include "engine/scene/scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/HomeLayer.h"
#include "game/app/LoadingLayer.h"
#include "game/app/Welk_HomeScene.h"
#include "game/framework/BaseStepLayer.h"
#include "game/framework/MyDialog.h"
#include "game/platform/android/AndroidBridge.h"
#include "game_common/recording_bridge.h"

inline std::string services(const char* method) {
    return std::string(android_names::kServicesClass) + "." + method;
}

inline std::unique_ptr<engine::HeadlessHost>& hostSlot() {
    static std::unique_ptr<engine::HeadlessHost> h;
    return h;
}

// The host goes before the program's other singletons (files, sprite frames) do.
class HostEnvironment : public ::testing::Environment {
public:
    void TearDown() override { hostSlot().reset(); }
};
inline ::testing::Environment* const hostEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostEnvironment);

class AppTest : public ::testing::Test {
protected:
    static constexpr int kFps = 60;
    // Belt 2 s, lollipop 1 s, pieces 0.9 + 0.8 s, sign 1 s, Play 1 + 1 + 0.5 s, and a margin.
    static constexpr float kShowSeconds = 8.2f + 0.3f;

    static engine::HeadlessHost& host() {
        auto& h = hostSlot();
        static AppDelegate delegate;
        if (!h) {
            engine::HeadlessHost::Options o;
            o.files.contentDir = GLIMMER_BINARY_DIR "/content/";
            o.files.dataDir =
                (std::filesystem::temp_directory_path() / "glimmer-app-test").string();
            std::filesystem::create_directories(o.files.dataDir);
            h = std::make_unique<engine::HeadlessHost>(o);
            auto b = std::make_unique<RecordingBridge>();
            bridgePtr() = b.get();
            AndroidBridge::install(std::move(b));
            h->launch(delegate);
        }
        return *h;
    }
    static RecordingBridge*& bridgePtr() {
        static RecordingBridge* b = nullptr;
        return b;
    }
    RecordingBridge& bridge() { return *bridgePtr(); }
    engine::RecordingBackend& audio() { return host().audio(); }

    void SetUp() override {
        host();
        if (!host().hasGL()) GTEST_SKIP() << "no headless GL";
    }

    static void seconds(float s) { host().advance(int(s * kFps + 0.5f)); }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::Scene* running() { return director()->getRunningScene(); }

    // Drops every scene and shows `layer` alone, as the first screen.
    static void show(engine::Node* layer) {
        director()->popToRootScene();
        engine::Scene* s = engine::Scene::create();
        s->addChild(layer);
        director()->replaceScene(s);
        host().advance(2);
    }
    // A fresh home screen with its show over.
    HomeLayer* readyHome() {
        HomeLayer* home = HomeLayer::create();
        show(home);
        seconds(kShowSeconds);
        bridge().calls.clear();
        audio().clearRecords();
        return home;
    }

    template <typename T>
    static T* front(engine::Scene* scene = nullptr) {
        if (!scene) scene = running();
        if (!scene) return nullptr;
        const auto& kids = scene->getChildren();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (auto* t = dynamic_cast<T*>(*it)) return t;
        return nullptr;
    }

    size_t effects(const std::string& path) {
        size_t n = 0;
        for (const auto& r : audio().recordsOf("playEffect")) n += r.path == path;
        return n;
    }
    std::vector<std::string> musics() {
        std::vector<std::string> out;
        for (const auto& r : audio().recordsOf("playMusic")) out.push_back(r.path);
        return out;
    }

    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size& s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    static void tapAt(engine::Vec2 p) {
        host().touchDown(p);
        host().advance(1);
        host().touchUp();
        host().advance(1);
    }
    // Answers the dialog in front: waits for it to open, taps the button, waits for it to go.
    void answer(MyDialog* dialog, const std::string& button) {
        ASSERT_NE(dialog, nullptr);
        seconds(0.6f);
        engine::Node* b = dialog->getNodeByName(button);
        ASSERT_NE(b, nullptr);
        tapAt(centreOf(b));
        seconds(0.6f);
    }
};
