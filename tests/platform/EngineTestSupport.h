#pragma once
#include "platform/Engine.h"
#include "platform/Log.h"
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
    static void Step(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) Engine::Get().Tick(dt);
    }
};
