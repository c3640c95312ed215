#pragma once
#include <deque>
#include <optional>

#include "platform/LocalNotification.h"

// Delivered notifications waiting to be shown at the top of the screen, one after the
// other, each for kSeconds of real time. The desktop client draws Current().
class NotificationBanner {
public:
    static constexpr float kSeconds = 4.5f;

    static void Show(const StoredNotification& entry);
    // The banner on screen now, if any; advances the queue as banners run out.
    static std::optional<StoredNotification> Current();
    // Real seconds the current banner has been up.
    static float Age();
    static void Clear();

private:
    static inline std::deque<StoredNotification> queue;
    static inline float shownAt = 0;
};
