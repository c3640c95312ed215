#pragma once
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Text.h"

// One cell of an editor-built calendar: its day, its amount and the picture of its reward kind.
class DailyRewardSP : public Component {
public:
    Ref<Text> dayTxt;
    Ref<Text> volumeTxt;
    // One picture per reward kind.
    std::vector<Ref<Image>> imageType;
    Ref<Animator> anim;
    Ref<GameObject> claimedObj;
    Ref<GameObject> unClaimedObj;

    void SetReward(int day, const std::string& volume, int currentNType);

    static void Describe(Fields<DailyRewardSP>& f);
};
