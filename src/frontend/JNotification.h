#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/DateTimeText.h"
#include "platform/FieldDecl.h"
#include "platform/LocalNotificationService.h"
#include "platform/Ref.h"

// Local come-back notifications and short toasts. All scheduling follows the remote
// configuration's showNotification flag; toasts do not.
class JNotification : public Component {
public:
    static inline Ref<JNotification> instance;

    // The device's notification service; without it nothing is registered or scheduled.
    Ref<LocalNotificationService> manager;
    // The channels have been registered.
    bool isInitialize = false;

    static constexpr std::string_view rewardID = "game_reward";
    static constexpr std::string_view engageMentID = "game_engagement";

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void InitializeNotification();
    void SetNotification(int hours, int minute, int seconds, const std::string& title, const std::string& msg,
                         const std::string& notificationId);
    void SendNotification(const std::string& title, const std::string& body, const LocalDateTime& deliveryTime,
                          std::optional<int> badgeNumber, bool reschedule, const std::string& channelId,
                          const std::string& smallIcon, const std::string& largeIcon);
    void SetEngagementNotification();
    // The reminder of a claimed daily reward, and a fresh come-back trio counted from the claim.
    void ScheduleDailyRewardReminder();
    void ToastMessage(const std::string& msg);

    static void Describe(Fields<JNotification>& f);

private:
    int deliveredHandler = 0;
    int expiredHandler = 0;
    Ref<LocalNotificationService> subscribedTo;

    static bool Allowed();
};
