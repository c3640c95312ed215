#include "economy/DailyRewardSP.h"

#include "platform/SceneBuilder.h"

ZELVO_COMPONENT(DailyRewardSP);

void DailyRewardSP::SetReward(int day, const std::string& volume, int currentNType) {
    if (dayTxt) dayTxt->text = "DAY " + std::to_string(day);
    if (currentNType >= 0 && currentNType < static_cast<int>(imageType.size()) && imageType[currentNType])
        imageType[currentNType]->gameObject->SetActive(true);
    if (volumeTxt) volumeTxt->text = volume;
}
