#pragma once
#include <map>
#include <string>

#include "platform/AppServices.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Messaging.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/Value.h"

// The app-services back end: dependency check, crash reporting, push messaging, remote-value
// defaults and the analytics events other parts may send. Lives for the whole process.
class JFirebaseManager : public Component {
public:
    // Set at the end of the start step.
    static inline Ref<JFirebaseManager> instance;

    // Remote-value defaults; nothing reads them yet.
    std::map<std::string, Value> defaults;
    // Error and claim-reward events sent by this process.
    int errorCount = 0;
    int claimCount = 0;
    Ref<Text> tokenText;
    Ref<Text> messgeText;

    void Start() override;
    void OnDestroy() override;

    void CheckGooglePlayServicesIsUptoDate();
    void SetCrashlytics();
    void EnableMessaging();
    void OnTokenReceived(const std::string& token);
    static std::string MaskedToken(const std::string& token);
    void OnMessageReceived(const MessageEvent& message);
    void SetRemoteDefaultValues();
    void GetRemoteValue();
    void GetFirebaseSetValue();
    void AnalyticEvent1();
    void AnalyticEventScore(int score);
    void AnalyticEventLevelUp(int levelUp);
    void AnalyticEventProgress(float progressVal);
    void AnalyticEventError(const std::string& error);
    void AnalyticEventClaimReward(const std::string& reward);

    static void Describe(Fields<JFirebaseManager>& f);

private:
    int tokenHandler = 0;
    int messageHandler = 0;
    bool messaging = false;

    static void LogUnavailable(AppServices::DependencyStatus status);
};
