#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"

// Callbacks without arguments and result, by the id Add hands out, so a listener can take its
// own back.
struct SubscribedEvent {
    int Add(std::function<void()> callback);
    void Remove(int id);
    void Raise() const;
    std::vector<std::pair<int, std::function<void()>>> callbacks;
    int nextId = 1;
};

// The free-credit page of the ads overlay: coins for subscribing to the maker's channel and
// for watching one of its videos, decided by the time the player spent away; its buttons go
// out of use once their offer is used up.
class JFreeCredit : public Component {
public:
    // A callback without arguments and without result.
    using Subscribed = std::function<void()>;

    static inline Ref<JFreeCredit> instance;
    // Raised when the facade confirms a channel subscription.
    static inline SubscribedEvent OnSubscribed;

    Ref<Button> subscribeYT;
    Ref<Button> signInG;
    Ref<Button> signInF;
    Ref<Button> watchBtn;
    // Video pages of the maker's channel.
    std::vector<std::string> youTubeVideoUrl;
    // The page's pending offer: "YouTubeBy", "YouTubeVideo" or "".
    std::string freeCreditType;
    // Game time at which the player left from the page.
    float nativeOutTime = 0;
    // Quick returns from the page's subscribe offer.
    int subscriptionCount = 0;

    void Start() override;
    void OnApplicationFocus(bool focused) override;

    void OnYoutubeSubscribeBy();
    void WatchYouTubeVideo();
    // Takes the buttons of used-up offers out of use.
    void CheckCreditStuff();
    void SubscribeSuccessfully();

    static void Describe(Fields<JFreeCredit>& f);
};
