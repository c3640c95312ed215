#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"
#include "platform/Text.h"

// A countdown to a stored moment from which a reward is available. While the moment lies
// ahead it shows the time left; once due it tells its own object "GainSomethingByTime",
// where the component that grants the reward listens, and may re-arm itself.
class SubTimer : public Component {
public:
    // A named label part: no arguments, returns its text.
    using lootWord = std::function<std::string()>;
    // Producers belong to the timer that registered them: a copy of the component starts with none.
    struct LootWords : std::map<std::string, lootWord> {
        LootWords() = default;
        LootWords(const LootWords&) : std::map<std::string, lootWord>() {}
        LootWords& operator=(const LootWords&) {
            clear();
            return *this;
        }
    };

    // Label outputs. The engine has one text widget, so the 3D, UI and screen texts are all Text.
    std::vector<Ref<Text>> timeText;
    Ref<Text> timeTextUI;
    Ref<Text> timeTextGui;
    // The first gets the formatted label, the others copy it.
    std::vector<Ref<Text>> timeTextMesh;
    // Preference key of the moment the reward becomes available.
    std::string prefString;
    // Name under which this timer's countdown is registered.
    std::string dicKeyType;
    bool initialized = false;
    // The text of a name without producer, and of the countdown while due.
    std::string emptyText;
    // Off: the countdown shows nothing while it runs.
    bool useTextSystem = false;
    // Seconds of unscaled time between refreshes; 0 or less switches the timer off.
    float updateDelay = 0;
    bool isDone = true;
    bool isbyValue = false;
    // Composite template of the label: {0}, {1}, ... filled from `keys` in order.
    std::string text;
    std::vector<std::string> keys;
    LootWords lootWords;
    float lastTime = 0;
    // When due, start the next period at once.
    bool shouldContinuToNextTime = false;
    int secondsToGo = 0;
    int minuteToGo = 30;
    int hoursToGo = 0;

    void Awake() override;
    void Update() override;

    void Initialize();
    void UpdateLabel();
    void StartNextTime();
    void FinishTime();
    void UpdateStuff();

    static void Describe(Fields<SubTimer>& f);

private:
    int64_t PeriodSeconds() const;
    void StoreMomentFromNow(int64_t seconds);
    std::string Countdown();
    bool warnedUnreadable_ = false;
};
