/*
 * Drives RunClient through ClientOptions and checks its exit code, the game frames counted by the
 * beforeTick hook and the picture left on disk. A run ends once the unscaled clock reaches
 * screenshotAfter, or when the finished hook answers true. Where no graphics context or window can
 * be had RunClient fails, and the tests that need one skip.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "../platform/EngineTestSupport.h"
#include "client/Client.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/MeshRenderer.h"
#include "platform/SandboxAdNetwork.h"
#include "platform/SandboxAdScreen.h"
#include "platform/SandboxAdSettings.h"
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
    // A picture left by an earlier run would make the check after RunClient take a missing context
    // for a real failure.
    std::filesystem::remove(path);
    ClientOptions o;
    o.width = 320;
    o.height = 200;
    o.screenshotPath = path.string();
    o.screenshotAfter = 0.5f;
    int ticks = 0;
    o.beforeTick = [&] { ++ticks; };
    const int rc = RunClient(o);
    // Only a failure that left no file counts as a missing context; an error code with a file
    // there still fails below.
    if (rc != 0 && !std::filesystem::exists(path)) GTEST_SKIP() << "no OpenGL context here";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ticks, 30) << "half a second of 1/60 s frames";
    EXPECT_NEAR(Time::unscaledTime, 0.5f, 1e-3f);
    EXPECT_EQ(Input::Current().screenWidth, 320) << "the game sees the picture's size";
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG file starts with a byte outside ASCII, so the letters are at offsets 1 to 3.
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
    // On Linux this device opens normally but fails each write as if the disk were full, so the
    // error comes while writing and not on opening.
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

TEST_F(ClientTest, AFullScreenAdStopsTheGameWhileItsClockRuns) {
    GameObject* cam = Make("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    SandboxAdNetwork::ResetAll();
    SandboxAdSettings::Reset();
    for (auto& [name, s] : SandboxAdSettings::networks) s = {0, 1, 0};
    auto ad = SandboxAdNetwork::Get("unity").Load(SandboxAdKind::Rewarded, "test-unit", false);
    Step(1);
    ASSERT_TRUE(ad->IsLoaded());
    ASSERT_TRUE(SandboxAdNetwork::Get("unity").Show(ad));
    const float startTime = Time::unscaledTime;

    const auto path = std::filesystem::temp_directory_path() / "zelvo_client_ad_test.png";
    ClientOptions o;
    o.width = 320;
    o.height = 200;
    o.screenshotPath = path.string();
    // The clock has already moved in Step above, so the half second is counted from startTime;
    // from zero, fewer than 30 game frames would be left.
    o.screenshotAfter = startTime + 0.5f;
    int ticks = 0, ticksWithAdUp = 0;
    double watched = 0;
    o.beforeTick = [&] {
        ++ticks;
        if (SandboxAdScreen::IsUp()) ++ticksWithAdUp;
    };
    // The hook has to move the ad's clock and close the ad itself; the game's frames go on only
    // after that.
    o.watchAd = [&](double seconds) {
        watched += seconds;
        SandboxAdScreen::Advance(seconds);
        if (SandboxAdScreen::Finished()) SandboxAdScreen::Close();
    };
    const int rc = RunClient(o);
    std::filesystem::remove(path);
    // Reset before the skip below, which leaves the test at once, so that no ad state reaches the
    // next test.
    SandboxAdNetwork::ResetAll();
    SandboxAdSettings::Reset();
    if (rc != 0) GTEST_SKIP() << "no OpenGL context here";
    EXPECT_EQ(ticksWithAdUp, 0) << "the game's frames wait for the ad";
    // Time is added in whole frames, so the sum may pass the ad's length by up to 1/60 s; the rest
    // of the tolerance is for rounding.
    EXPECT_NEAR(watched, SandboxAdSettings::rewardedSeconds, 1.0 / 60 + 1e-6) << "the ad ran its whole clock";
    EXPECT_EQ(ticks, 30) << "then half a second of game";
    EXPECT_FALSE(SandboxAdScreen::IsUp());
}
}  // namespace
