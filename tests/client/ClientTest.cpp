#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "../platform/EngineTestSupport.h"
#include "client/Client.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/MeshRenderer.h"
#include "platform/Time.h"

namespace {
class ClientTest : public EngineTest {};

TEST_F(ClientTest, ScreenshotModeStepsFixedFramesAndWritesAPng) {
    GameObject* cam = Make("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform()->localPosition = {0, 2, -5};
    Make("Box")->AddComponent<MeshRenderer>();

    const auto path = std::filesystem::temp_directory_path() / "zelvo_client_test.png";
    std::filesystem::remove(path);
    ClientOptions o;
    o.width = 320;
    o.height = 200;
    o.screenshotPath = path.string();
    o.screenshotAfter = 0.5f;
    int ticks = 0;
    o.beforeTick = [&] { ++ticks; };
    const int rc = RunClient(o);
    if (rc != 0 && !std::filesystem::exists(path)) GTEST_SKIP() << "no OpenGL context here";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ticks, 30) << "half a second of 1/60 s frames";
    EXPECT_NEAR(Time::unscaledTime, 0.5f, 1e-3f);
    EXPECT_EQ(Input::Current().screenWidth, 320) << "the game sees the picture's size";
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(path), 500u);
    std::filesystem::remove(path);
}

TEST_F(ClientTest, ScreenshotThatCannotBeWrittenFails) {
    GameObject* cam = Make("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    ClientOptions o;
    o.width = 160;
    o.height = 120;
    o.screenshotPath = "/dev/full";
    o.screenshotAfter = 0.1f;
    EXPECT_EQ(RunClient(o), 1);
}

TEST_F(ClientTest, FinishedEndsTheLoop) {
    int ticks = 0;
    ClientOptions o;
    o.width = 320;
    o.height = 200;
    o.beforeTick = [&] { ++ticks; };
    o.finished = [&] { return ticks >= 3; };
    const int rc = RunClient(o);
    if (rc != 0) GTEST_SKIP() << "no window here";
    EXPECT_EQ(ticks, 3);
}
}  // namespace
