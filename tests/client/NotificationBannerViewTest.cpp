/*
 * Checks by rendered pixels that a scheduled local notification appears as a dark banner near the
 * top of the picture and goes away again. The fixture ties DeviceClock to the engine's unscaled
 * time, so running frames with Step is what makes the notification due. One pixel column is
 * sampled before, during and after the banner, and the first sample serves as the background for
 * the later comparisons.
 */
#include "client/NotificationBannerView.h"


#include "ClientTestSupport.h"
#include "platform/DeviceClock.h"
#include "platform/LocalNotificationService.h"
#include "platform/NotificationBanner.h"
#include "platform/NotificationStore.h"
#include "platform/Time.h"

namespace {

class NotificationBannerViewTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A skip in the base SetUp does not leave this function, so it has to return by itself
        // before touching the clock and the store.
        if (IsSkipped()) return;
        DeviceClock::Reset();
        // From here on the device clock moves with engine frames instead of real time, so the wait
        // for the delivery time is repeatable.
        DeviceClock::UseElapsedSource([] { return Time::unscaledTimeAsDouble; });
        DeviceClock::StartAt({2026, 12, 24, 9, 0, 0});
        NotificationStore::Reset();
        NotificationBanner::Clear();
    }
    void TearDown() override {
        NotificationStore::Reset();
        NotificationBanner::Clear();
        DeviceClock::Reset();
        GLTest::TearDown();
    }
    // Screenshots for a person to look at go where ZELVO_SHOTS points, if anywhere.
};

TEST_F(NotificationBannerViewTest, ADueNotificationShowsAtTheTopWhileTheGameRuns) {
    auto* service = Make("Notifications")->AddComponent<LocalNotificationService>();
    NotificationChannel channel;
    channel.id = "game_engagement";
    service->Initialize({channel});
    LocalNotification n;
    n.title = "CHASE!";
    n.body = "Smash road in the most dangerous racing ";
    n.group = "game_engagement";
    n.deliveryTime = DeviceClock::Now().AddSeconds(1);
    ASSERT_TRUE(service->ScheduleNotification(n));

    Step(30);
    RenderFrame();
    // Taken before the notification is due one second ahead; a banner already showing here would
    // spoil the comparisons below.
    const Color background = PixelAt(kWidth / 2, kHeight - 40);
    Step(60);
    RenderFrame();
    Keep("notification-banner.png");
    const Color banner = PixelAt(kWidth / 2, kHeight - 40);
    EXPECT_GT(Distance(banner, background), 0.05f);
    EXPECT_LT(banner.r + banner.g + banner.b, 0.6f) << "a dark panel";
    EXPECT_GT(DistinctColors(kWidth / 2 - 200, kHeight - 70, kWidth / 2 + 200, kHeight - 15), 8) << "text on it";
    EXPECT_LT(Distance(PixelAt(kWidth / 2, 40), background), 0.05f) << "nothing at the bottom";

    Step(60 * 6);
    RenderFrame();
    EXPECT_LT(Distance(PixelAt(kWidth / 2, kHeight - 40), background), 0.05f) << "gone after its time";
}

}  // namespace
