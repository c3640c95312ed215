#pragma once
#include "platform/FieldDecl.h"
#include "platform/Image.h"
#include "platform/Ref.h"

// The continue page: a 5-second countdown bar, a continue button and a close button.
class GameContinuePanel : public Component {
public:
    // Shared with the controller: set while a rewarded video for a continue is requested.
    static inline bool stopTimer = false;

    Ref<Image> fillBar;

    void OnEnable() override;
    void FixedUpdate() override;
    void ContinueGame();
    void CloseBtn();

    static void Describe(Fields<GameContinuePanel>& f);
};
