/*
 * Counts down to a moment kept in preferences, so a wait goes on across restarts. Update refreshes
 * the label at intervals by asking the producers named in keys for their text. Countdown is the
 * producer registered under dicKeyType, and besides giving the time left it sends the reward
 * message. A refresh therefore grants something only if Initialize has run and keys lists
 * dicKeyType.
 */
#include "economy/SubTimer.h"

#include "platform/DateTimeText.h"
#include "platform/DeviceClock.h"
#include "platform/FieldCodecs.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/SceneBuilder.h"
#include "platform/TextFormat.h"
#include "platform/Time.h"

ZELVO_COMPONENT(SubTimer);

namespace {
constexpr int64_t kSecondsPerDay = 86400;
}  // namespace

void SubTimer::Describe(Fields<SubTimer>& f) {
    f.field("timeText", &SubTimer::timeText).field("timeTextUI", &SubTimer::timeTextUI)
     .field("timeTextGui", &SubTimer::timeTextGui).field("timeTextMesh", &SubTimer::timeTextMesh)
     .field("prefString", &SubTimer::prefString).field("dicKeyType", &SubTimer::dicKeyType)
     .field("initialized", &SubTimer::initialized).field("emptyText", &SubTimer::emptyText)
     .field("useTextSystem", &SubTimer::useTextSystem).field("updateDelay", &SubTimer::updateDelay)
     .field("isDone", &SubTimer::isDone).field("isbyValue", &SubTimer::isbyValue).field("text", &SubTimer::text)
     .field("keys", &SubTimer::keys).field("lastTime", &SubTimer::lastTime)
     .field("shouldContinuToNextTime", &SubTimer::shouldContinuToNextTime)
     .field("secondsToGo", &SubTimer::secondsToGo).field("minuteToGo", &SubTimer::minuteToGo)
     .field("hoursToGo", &SubTimer::hoursToGo)
     .message("Initialize", &SubTimer::Initialize).message("UpdateLabel", &SubTimer::UpdateLabel)
     .message("StartNextTime", &SubTimer::StartNextTime).message("FinishTime", &SubTimer::FinishTime)
     .message("UpdateStuff", &SubTimer::UpdateStuff);
}

// An existing key is left alone, so a wait begun in an earlier run continues instead of starting
// over.
void SubTimer::Awake() {
    if (!Prefs::HasKey(prefString)) StoreMomentFromNow(PeriodSeconds());
    if (!initialized) Initialize();
}

void SubTimer::Update() {
    if (updateDelay <= 0) return;
    // Unscaled: the countdown runs on while the game is paused.
    if (Time::unscaledTime < lastTime + updateDelay) return;
    // Counted from this refresh, not from the planned time, so a long frame leads to one refresh
    // and not to a burst.
    lastTime = Time::unscaledTime;
    UpdateLabel();
}

void SubTimer::Initialize() {
    lootWords[dicKeyType] = [this] { return Countdown(); };
    initialized = true;
}

void SubTimer::UpdateLabel() {
    std::vector<std::string> args;
    args.reserve(keys.size());
    for (const std::string& name : keys) {
        // A name without a producer still takes its slot, so later placeholders keep their
        // position in the template.
        const auto producer = lootWords.find(name);
        args.push_back(producer != lootWords.end() && producer->second ? producer->second() : emptyText);
    }
    const std::string label = FormatText(text, args);
    for (const Ref<Text>& out : timeText)
        if (out) out->text = label;
    if (!timeTextMesh.empty() && timeTextMesh.front()) {
        timeTextMesh.front()->text = label;
        for (size_t i = 1; i < timeTextMesh.size(); ++i)
            if (timeTextMesh[i]) timeTextMesh[i]->text = timeTextMesh.front()->text;
    }
    if (timeTextGui) timeTextGui->text = label;
    if (timeTextUI) timeTextUI->text = label;
}

void SubTimer::StartNextTime() { StoreMomentFromNow(PeriodSeconds()); }

// One second ahead instead of now; a refresh after that second takes the normal due branch in
// Countdown.
void SubTimer::FinishTime() { StoreMomentFromNow(1); }

void SubTimer::UpdateStuff() { gameObject->SendMessage("GainSomethingByTime"); }

// The defaults of 0 h, 30 min and 0 s give 1800. Widening before the multiplication keeps large
// hour values from overflowing int.
int64_t SubTimer::PeriodSeconds() const {
    return static_cast<int64_t>(hoursToGo) * 3600 + static_cast<int64_t>(minuteToGo) * 60 + secondsToGo;
}

void SubTimer::StoreMomentFromNow(int64_t seconds) {
    Prefs::SetString(prefString, FormatDateTime(DeviceClock::Now().AddSeconds(seconds)));
}

// Reading this text has a side effect: once the moment has come it sends the reward message.
// Without shouldContinuToNextTime the moment stays in the past, so each refresh sends it again
// until a later moment is stored.
std::string SubTimer::Countdown() {
    const auto moment = ParseDateTime(Prefs::GetString(prefString));
    // The game writes only the stored form; anything else counts as due, so the receiver
    // hands out the reward and re-arms the timer with a readable moment.
    if (!moment && !warnedUnreadable_) {
        warnedUnreadable_ = true;
        LogWarning("timer " + prefString + ": unreadable moment \"" + Prefs::GetString(prefString) + "\", counted as due");
    }
    const int64_t remaining = moment ? DeviceClock::Now().SecondsUntil(*moment) : 0;
    if (remaining <= 0) {
        if (shouldContinuToNextTime) {
            Log("Sala yah ku update hora");
            StoreMomentFromNow(PeriodSeconds());
        }
        // Sent after the re-arming above, so a receiver that stores a moment of its own has the
        // last word.
        UpdateStuff();
        return emptyText;
    }
    if (!useTextSystem) return "";
    // Whole days only: 200000 s left gives 200000 / 86400 = 2, and the remainder is dropped.
    if (remaining >= kSecondsPerDay) return std::to_string(remaining / kSecondsPerDay) + " Days";
    // With 125 s left the parts are 125 / 60 = 2 and 125 % 60 = 5, shown as 02:05.
    return FormatText("{0:00}:{1:00}", static_cast<int>(remaining / 60 % 60), static_cast<int>(remaining % 60));
}
