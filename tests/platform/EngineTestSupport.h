#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TempDir.h"
#include "platform/DeviceClock.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SceneBuilder.h"
#include "platform/SqlitePrefStore.h"
#include "platform/Time.h"
#include "platform/Transform.h"

// A fresh engine per test, with quiet logs.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogSink::echoToStderr = false;
        LogSink::Clear();
        Engine::Reset();
    }
    void TearDown() override { Engine::Reset(); }

    // An object in the active scene, activated as a scene load would.
    GameObject* Make(const std::string& name, Transform* parent = nullptr) {
        GameObject* g = Engine::Get().ActiveScene().CreateObject(name, parent);
        Engine::Get().RefreshActivity(*g);
        return g;
    }
    // A scene load without a file: the scene's objects go; statics and kept objects stay.
    static void NextScene(const std::string& name = "") { Engine::Get().LoadEmptySceneNow(name); }
    static void Step(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) Engine::Get().Tick(dt);
    }
    // The pointer held for a frame at the point and let go the next, as a player taps.
    static void TapAt(Vector2 at) {
        InputState& s = Input::Next();
        s.pointerPosition = at;
        s.pointerHeld = true;
        Step(1);
        Input::Next().pointerHeld = false;
        Step(1);
    }
    // A first launch: an empty store in memory, the device clock at a fixed date running with
    // game time, and a seeded random generator.
    static void FreshDevice(uint64_t seed) {
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        DeviceClock::UseElapsedSource([] { return Time::unscaledTimeAsDouble; });
        DeviceClock::StartAt({2021, 3, 7, 14, 5, 9});
        Random::InitState(seed);
    }
    // The player's store on a real file, owned by Prefs; the pointer lets a test fail its writes.
    static SqlitePrefStore* UseStoreFile(const std::filesystem::path& file) {
        auto owned = std::make_unique<SqlitePrefStore>(file);
        SqlitePrefStore* store = owned.get();
        Prefs::Use(std::move(owned));
        return store;
    }
};

// An engine reading scenes and templates from an assets folder of the test's own.
class SceneFileTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        previous_ = SceneBuilder::AssetsRoot();
        SceneBuilder::SetAssetsRoot(dir_.path.string());
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
        std::filesystem::create_directories(dir_ / "config");
        std::filesystem::copy_file(std::filesystem::path(previous_) / "config/layers.json", dir_ / "config/layers.json");
    }
    void TearDown() override {
        EngineTest::TearDown();
        SceneBuilder::SetAssetsRoot(previous_);
    }
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative) << text;
    }
    // The last log line after loading the scene now ("" when nothing was logged).
    std::string LoadError(const std::string& scene) {
        Engine::Get().LoadSceneNow(scene);
        return LogSink::Lines().empty() ? "" : LogSink::Lines().back().text;
    }
    TempDir dir_;
    std::string previous_;
};
