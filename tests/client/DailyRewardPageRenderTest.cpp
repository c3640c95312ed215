#include <gtest/gtest.h>


#include "ClientTestSupport.h"
#include "economy/DailyReward.h"
#include "economy/PrefSetUpManager.h"
#include "platform/DeviceClock.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/UILayout.h"

// The calendar as a player meets it in the real game scene: opened by its timer on a fresh
// installation, then after a claim. Set ZELVO_SHOTS to a folder to keep the pictures.
namespace {
class DailyRewardPageRenderTest : public GLTest {
protected:
    static constexpr int kShotWidth = 1280, kShotHeight = 720;

    void SetUp() override {
        GLTest::SetUp();
        if (IsSkipped()) return;
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        DeviceClock::Reset();
        DeviceClock::UseElapsedSource([] { return Time::unscaledTimeAsDouble; });
        DeviceClock::StartAt({2021, 3, 7, 10, 0, 0});
        // A fresh installation: the splash writes the first-run defaults before the game reads them.
        Make("FirstRun")->AddComponent<PrefSetUpManager>();
        ASSERT_TRUE(Engine::Get().LoadSceneNow("ZelvoGame"));
    }
    void TearDown() override {
        DeviceClock::Reset();
        GLTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            InputState& in = Input::Next();
            in.screenWidth = kShotWidth;
            in.screenHeight = kShotHeight;
            Engine::Get().Tick(1.0f / 60);
            renderer_->Update(Time::deltaTime);
        }
    }
    void Shoot(const char* name) {
        RenderFrame(kShotWidth, kShotHeight);
        Keep(name);
    }
    // Just inside the left edge, clear of the labels.
    Color ColorAtLeft(const GameObject& obj) {
        UIRect r;
        EXPECT_TRUE(UILayout::ScreenRect(obj, kShotWidth, kShotHeight, r));
        return PixelAt(static_cast<int>(r.x + 10), static_cast<int>(r.center().y));
    }
    int Detail(const GameObject& obj) {
        UIRect r;
        EXPECT_TRUE(UILayout::ScreenRect(obj, kShotWidth, kShotHeight, r));
        return DistinctColors(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                              static_cast<int>(r.y + r.height));
    }
};

TEST_F(DailyRewardPageRenderTest, TheTimerOpensAFinishedCalendarAndAClaimMarksItsDay) {
    Frames(120);
    auto* calendar = FindObjectOfType<DailyReward>();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->isLoadedPanel) << "the first-run key makes the calendar open itself";
    Shoot("daily-open.png");
    const GameObject* card = calendar->transform()->Find("Base/page/panel/Card")->gameObject;
    EXPECT_GT(Detail(*card), 150) << "title, cells, amounts and timer are drawn";
    // A claimable cell differs from a locked one.
    const Color claimable = ColorAtLeft(*calendar->todaySymbol[1]);
    const Color locked = ColorAtLeft(*calendar->lockButton[5]);
    EXPECT_GT(Distance(claimable, locked), 0.3f);

    calendar->claimButton[1]->Click();
    Frames(2);
    Shoot("daily-claimed.png");
    const Color claimed = ColorAtLeft(*calendar->rewardImage[1]);
    EXPECT_GT(Distance(claimed, claimable), 0.3f);
    Frames(40);
    EXPECT_FALSE(calendar->gameObject->activeSelf()) << "the page closes after the claim";
    Shoot("daily-menu.png");
}
}  // namespace
