/*
 * Connects the game to push messaging, crash reporting and analytics. Start keeps the object
 * across scene loads, runs the dependency checks and schedules the messaging and default-value
 * steps for one second later. Incoming tokens and messages go to the log and, where set, to two
 * text fields. The analytics methods each send one event straight away and do not look at the
 * outcome of the dependency checks.
 */
#include "services/JFirebaseManager.h"

#include "platform/Analytics.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "platform/Routine.h"

ZELVO_COMPONENT(JFirebaseManager);

void JFirebaseManager::Describe(Fields<JFirebaseManager>& f) {
    f.field("tokenText", &JFirebaseManager::tokenText)
        .field("messgeText", &JFirebaseManager::messgeText)
        .message("EnableMessaging", &JFirebaseManager::EnableMessaging)
        .message("SetRemoteDefaultValues", &JFirebaseManager::SetRemoteDefaultValues)
        .message("GetRemoteValue", &JFirebaseManager::GetRemoteValue)
        .message("GetFirebaseSetValue", &JFirebaseManager::GetFirebaseSetValue)
        .message("AnalyticEvent1", &JFirebaseManager::AnalyticEvent1)
        .message("AnalyticEventScore", &JFirebaseManager::AnalyticEventScore)
        .message("AnalyticEventLevelUp", &JFirebaseManager::AnalyticEventLevelUp)
        .message("AnalyticEventProgress", &JFirebaseManager::AnalyticEventProgress)
        .message("AnalyticEventError", &JFirebaseManager::AnalyticEventError)
        .message("AnalyticEventClaimReward", &JFirebaseManager::AnalyticEventClaimReward);
}

namespace {
Routine WaitNothing() { co_await Seconds(0); }
}  // namespace

void JFirebaseManager::Start() {
    DontDestroyOnLoad(gameObject);
    CheckGooglePlayServicesIsUptoDate();
    // Both delayed calls go by name, so the strings must stay equal to the message names
    // registered in Describe.
    Invoke("EnableMessaging", 1);
    Invoke("SetRemoteDefaultValues", 1);
    SetCrashlytics();
    // Callers that test the instance first, as RunMilestones does, send nothing through this
    // component until Start has got this far.
    instance = this;
}

// The messaging events outlive scenes; a destroyed component must not be called.
void JFirebaseManager::OnDestroy() {
    // The handler ids hold real registrations only while this flag is true; without the test, a
    // component destroyed before the delayed EnableMessaging ran would remove id 0.
    if (!messaging) return;
    Messaging::TokenReceived.Remove(tokenHandler);
    Messaging::MessageReceived.Remove(messageHandler);
    messaging = false;
}

void JFirebaseManager::LogUnavailable(AppServices::DependencyStatus status) {
    LogError("Could not resolve all app-services dependencies: " + std::string(AppServices::StatusName(status)));
}

void JFirebaseManager::CheckGooglePlayServicesIsUptoDate() {
    AppServices::CheckAndFixDependencies(*this, [](AppServices::DependencyStatus status) {
        if (status != AppServices::DependencyStatus::Available) LogUnavailable(status);
    });
}

void JFirebaseManager::SetCrashlytics() {
    AppServices::CheckAndFixDependencies(*this, [](AppServices::DependencyStatus status) {
        if (status != AppServices::DependencyStatus::Available) {
            LogUnavailable(status);
            return;
        }
        // Reached only with the dependencies available; any other status is logged and the default
        // instance is not requested here.
        AppServices::DefaultInstance();
    });
}

void JFirebaseManager::EnableMessaging() {
    // A second call would add a second pair of handlers and overwrite the stored ids, leaving the
    // first pair impossible to remove in OnDestroy.
    if (messaging) return;
    messaging = true;
    tokenHandler = Messaging::TokenReceived.Add([this](const std::string& token) { OnTokenReceived(token); });
    messageHandler = Messaging::MessageReceived.Add([this](const MessageEvent& m) { OnMessageReceived(m); });
}

// The registration token lets anyone who holds it push to this device, so only its start is
// ever logged or shown; enough to tell two installs apart.
std::string JFirebaseManager::MaskedToken(const std::string& token) {
    // With 6 shown, "abcdefgh" becomes "abcdef...", while a token of six characters or fewer turns
    // wholly into asterisks, so a short one is never shown in full.
    constexpr size_t shown = 6;
    if (token.size() <= shown) return std::string(token.size(), '*');
    return token.substr(0, shown) + "...";
}

void JFirebaseManager::OnTokenReceived(const std::string& token) {
    Log("Received Registration Token: " + MaskedToken(token));
    if (tokenText) tokenText->text = "Token " + MaskedToken(token);
}

void JFirebaseManager::OnMessageReceived(const MessageEvent& message) {
    Log("Received a new message from: " + message.from);
    if (messgeText) messgeText->text = "Message Text " + message.from;
}

void JFirebaseManager::SetRemoteDefaultValues() { defaults["propertyname_int"] = Value(3); }

// The routine waits zero seconds and ends; no remote value is fetched and the defaults stay as
// they are.
void JFirebaseManager::GetRemoteValue() { StartRoutine(WaitNothing()); }

void JFirebaseManager::GetFirebaseSetValue() {}

void JFirebaseManager::AnalyticEvent1() { Analytics::LogEvent(Analytics::kEventLogin); }

void JFirebaseManager::AnalyticEventScore(int score) {
    Analytics::LogEvent(Analytics::kEventPostScore, {{Analytics::kParameterScore, int64_t{score}}});
}

void JFirebaseManager::AnalyticEventLevelUp(int levelUp) {
    Analytics::LogEvent(Analytics::kEventLevelUp, {{Analytics::kParameterLevel, int64_t{levelUp}}});
}

void JFirebaseManager::AnalyticEventProgress(float progressVal) {
    Analytics::LogEvent("progress", {{"percent", static_cast<double>(progressVal)}});
}

void JFirebaseManager::AnalyticEventError(const std::string& error) {
    // Counted up before sending, so the first error carries 1 and the second 2, whatever their
    // texts. The error text itself is the event name, and the count travels under the "percent"
    // key.
    ++errorCount;
    Analytics::LogEvent(error, {{"percent", int64_t{errorCount}}});
}

void JFirebaseManager::AnalyticEventClaimReward(const std::string& reward) {
    // Claims have their own counter, shared by all reward names: claiming "a" and then "b" sends 1
    // and 2.
    ++claimCount;
    Analytics::LogEvent(reward, {{"percent", int64_t{claimCount}}});
}
