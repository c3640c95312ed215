/*
 * Fills one calendar cell with its day, amount and reward picture through SetReward.
 */
#include "economy/DailyRewardSP.h"

#include "platform/FieldCodecs.h"
#include "platform/SceneBuilder.h"

ZELVO_COMPONENT(DailyRewardSP);

void DailyRewardSP::Describe(Fields<DailyRewardSP>& f) {
    f.field("dayTxt", &DailyRewardSP::dayTxt).field("volumeTxt", &DailyRewardSP::volumeTxt)
     .field("imageType", &DailyRewardSP::imageType).field("anim", &DailyRewardSP::anim)
     .field("claimedObj", &DailyRewardSP::claimedObj).field("unClaimedObj", &DailyRewardSP::unClaimedObj);
}

void DailyRewardSP::SetReward(int day, const std::string& volume, int currentNType) {
    if (dayTxt) dayTxt->text = "DAY " + std::to_string(day);
    // An index outside the list or an unset entry shows no picture. Other pictures are not hidden
    // here, so the cell should start with them off.
    if (currentNType >= 0 && currentNType < static_cast<int>(imageType.size()) && imageType[currentNType])
        imageType[currentNType]->gameObject->SetActive(true);
    if (volumeTxt) volumeTxt->text = volume;
}
