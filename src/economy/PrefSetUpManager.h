#pragma once
#include "platform/Component.h"
#include "platform/DateTimeText.h"

// Writes the first-run defaults once per installation.
class PrefSetUpManager : public Component {
public:
    // The local time read at the start of a first run.
    LocalDateTime nextTime;

    void Awake() override;
};
