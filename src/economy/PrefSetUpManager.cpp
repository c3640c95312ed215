/*
 * Seeds the preferences on a first run with timer dates, counters and sound settings, and does
 * nothing once "FirstTime" is at least 1. Awake writes it all under one transaction. One group of
 * dates shares the single clock reading kept in nextTime, while the groups with an offset in hours
 * read the clock again through StoreHoursFromNow.
 */
#include "economy/PrefSetUpManager.h"

#include <initializer_list>
#include <string_view>

#include "platform/DeviceClock.h"
#include "platform/FieldCodecs.h"
#include "platform/PrefTransaction.h"
#include "platform/Prefs.h"

ZELVO_COMPONENT(PrefSetUpManager);

namespace {
void StoreDate(std::initializer_list<std::string_view> keys, const LocalDateTime& when) {
    for (std::string_view key : keys) Prefs::SetDateTime(key, when);
}

// Each offset reads the clock afresh, as the timers it seeds expect.
void StoreHoursFromNow(std::initializer_list<std::string_view> keys, int hours) {
    StoreDate(keys, DeviceClock::Now().AddHours(hours));
}
}  // namespace

void PrefSetUpManager::Awake() {
    if (Prefs::GetInt("FirstTime") >= 1) return;
    // The first-run values land together: a setup cut short must not leave "FirstTime" set without the rest.
    const PrefTransaction setup;
    Prefs::SetInt("FirstTime", 1);
    Prefs::SetInt("Level", 1);

    nextTime = DeviceClock::Now();
    StoreDate({"videoDiamondTime", "videoMovesTime"}, nextTime);
    Prefs::SetInt("CurrentLive", 5);
    Prefs::SetInt("DiamondVideo", 1);
    Prefs::SetInt("videoMoves", 1);
    StoreDate({"RateTime", "CurrentLiveTime", "FreeLootNextTime", "DailyReward", "TrainingNextTime",
               "FreePowerNextTime", "FreeCoinsNextTime", "FreeGemsNextTime", "DailyChallengeNextTime",
               "VipSessionEnd", "CarSessionEnd", "OfferPack"},
              nextTime);

    StoreHoursFromNow({"Bonus1NextTime", "ChargeSubTime", "RentGun"}, 0);
    StoreHoursFromNow({"LimitedOffer2"}, 5);
    StoreHoursFromNow({"LimitedOffer1", "Bonus2NextTime", "LimitedOffer1"}, 24);
    // The offset carries over midnight: a first run at 09:00 stores 23:00 of the next day.
    StoreHoursFromNow({"VipSession"}, 38);
    StoreHoursFromNow({"CarSession"}, 8);
    StoreHoursFromNow({"Bonus3NextTime"}, 48);
    StoreHoursFromNow({"Bonus4NextTime"}, 72);

    // A separate key from "CurrentLive" above, which gets 5; the names differ by one letter, so
    // neither write replaces the other.
    Prefs::SetInt("CurrentLives", 4);
    for (std::string_view key : {"NoOfFreeLoot", "NoOfDailyLoot", "NoOfTraining", "FreeRewardCoins",
                                 "FreeRewardPower", "FreeRewardGems", "DailyChallenge"})
        Prefs::SetInt(key, 0);
    Prefs::SetString("Sound", "On");
    Prefs::SetString("Music", "On");
}
