/*
 * Runs the analytics, crash-report and messaging manager inside a stepped engine and checks what
 * reaches a temporary data folder, the captured log and the text components. Each test adds the
 * manager to an object, steps frames to let its start work and delayed work happen, calls it
 * directly, then reads the results back from disk or from static counters. Those counters, the
 * settings and the clock are process-wide, so the fixture resets services around each test, and
 * tests that change a setting put it back at their end.
 */
#include "services/JFirebaseManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "../platform/EngineTestSupport.h"
#include "../platform/TempDir.h"
#include "platform/Analytics.h"
#include "platform/AppServicesPump.h"
#include "platform/CrashReporter.h"
#include "platform/DeviceClock.h"
#include "platform/ServiceData.h"
#include "platform/ServiceSettings.h"
#include "platform/SqlitePrefStore.h"
#include "platform/Time.h"

namespace {

class JFirebaseManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DeviceClock::Reset();
        // Device time follows engine time, not the wall clock, so it moves only as frames are
        // stepped. That lets a test expect an exact time stamp.
        DeviceClock::UseElapsedSource([] { return Time::unscaledTimeAsDouble; });
        DeviceClock::StartAt({2026, 12, 24, 10, 0, 0});
        prefs = std::make_unique<SqlitePrefStore>(dir / "prefs.sqlite");
        // The folder and the store are handed over together, before any manager exists, because
        // the event file, the message inbox and the install's token are all tested against this
        // attachment.
        ServiceData::Attach(dir.path, prefs->File(), prefs->IsPersistent());
        Analytics::Reset();
        Messaging::Reset();
        Make("Device")->AddComponent<AppServicesPump>();
    }
    // Undoes SetUp while the store and the folder still exist, since fixture members are destroyed
    // only after TearDown. Crash reporting goes first because a normal start turns it on.
    void TearDown() override {
        CrashReporter::Disable();
        Messaging::Reset();
        Analytics::Reset();
        ServiceData::Detach();
        DeviceClock::Reset();
        EngineTest::TearDown();
    }
    // Three frames are enough for registration and the dependency check, but well short of the
    // one-second delay. A test using this helper therefore begins before the defaults and
    // messaging have arrived.
    JFirebaseManager* StartManager() {
        auto* manager = Make("Analytics")->AddComponent<JFirebaseManager>();
        Step(3);
        return manager;
    }
    // The analytics file, one JSON object per line.
    std::vector<nlohmann::json> Events() const {
        // Reads the file afresh on each call. A missing file gives an empty list, while a line
        // that is not whole JSON makes parse throw and fails the test, so the helper also checks
        // that no half line was written.
        std::vector<nlohmann::json> events;
        std::ifstream in(dir / Analytics::kFileName);
        for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
        return events;
    }
    // Matches any part of a log line, so a short text can rule out a whole group: "Received"
    // covers both the token line and the message line.
    static bool Logged(std::string_view part) {
        for (const LogLine& l : LogSink::Lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }

    // Declared before the store so that it is destroyed after it: the SQLite file is let go before
    // its folder.
    TempDir dir;
    std::unique_ptr<SqlitePrefStore> prefs;
};

TEST_F(JFirebaseManagerTest, StartChecksTurnsOnCrashReportsAndRegistersItself) {
    auto* manager = Make("Analytics")->AddComponent<JFirebaseManager>();
    // Adding the component does not yet register it; the first stepped frame does.
    EXPECT_FALSE(JFirebaseManager::instance);
    Step(1);
    EXPECT_EQ(JFirebaseManager::instance.Get(), manager);
    Step(2);
    EXPECT_TRUE(CrashReporter::Enabled());
    EXPECT_FALSE(Logged("Could not resolve"));
    EXPECT_TRUE(manager->defaults.empty()) << "the defaults come a second later";
    // Together with the three frames above this makes 63, just past one second at 60 frames a
    // second, which is when the single default turns up.
    Step(60);
    ASSERT_EQ(manager->defaults.size(), 1u);
    EXPECT_EQ(manager->defaults.at("propertyname_int").AsInt(), 3);
}

TEST_F(JFirebaseManagerTest, AFailedDependencyCheckOnlyLogsAndAnalyticsGoOn) {
    ServiceSettings::Current().appServicesStatus = "update-required";
    auto* manager = StartManager();
    // Two separate steps ask for the same status and log the same text, hence a count of two and
    // not one.
    EXPECT_EQ(LogSink::Count("Could not resolve all app-services dependencies: update-required"), 2)
        << "the check and the crash-reporting start both say so";
    EXPECT_FALSE(CrashReporter::Enabled());
    manager->AnalyticEvent1();
    EXPECT_EQ(Analytics::EventsSent(), 1);
    // Settings outlive the test and this fixture's TearDown does not touch them, so the value is
    // put back here.
    ServiceSettings::Current().appServicesStatus = "available";
}

TEST_F(JFirebaseManagerTest, EventsGoToTheDataFolderWithTheirParameters) {
    auto* manager = StartManager();
    manager->AnalyticEvent1();
    manager->AnalyticEventScore(-12);
    manager->AnalyticEventLevelUp(3);
    manager->AnalyticEventProgress(0.5f);
    // Three equal names and one new one show that the error number belongs to the manager and not
    // to the name: crash_wall gets 1, 2 and 3, and no_fuel goes on with 4. Reward claims run on a
    // counter of their own, so daily starts again at 1.
    const std::vector<std::string> errors = {"crash_wall", "crash_wall", "crash_wall", "no_fuel"};
    for (const std::string& e : errors) manager->AnalyticEventError(e);
    manager->AnalyticEventClaimReward("daily");
    manager->AnalyticEventClaimReward("gift");

    // The login row spells out an empty object because an empty pair of braces would make a JSON
    // null, which does not equal {}.
    struct Expected {
        const char* event;
        nlohmann::json parameters;
    } expected[] = {
        {"login", nlohmann::json::object()},
        {"post_score", {{"score", -12}}},
        {"level_up", {{"level", 3}}},
        {"progress", {{"percent", 0.5}}},
        {"crash_wall", {{"percent", 1}}},
        {"crash_wall", {{"percent", 2}}},
        {"crash_wall", {{"percent", 3}}},
        {"no_fuel", {{"percent", 4}}},
        {"daily", {{"percent", 1}}},
        {"gift", {{"percent", 2}}},
    };
    const auto events = Events();
    // Fatal on purpose: the loop runs over the events read and indexes the expected rows with the
    // same number.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i]["event"], expected[i].event) << i;
        EXPECT_EQ(events[i]["parameters"], expected[i].parameters) << i;
        // Only three frames have passed since the clock was set, so the stamp still shows the
        // starting second.
        EXPECT_EQ(events[i]["time"], "12/24/2026 10:00:00") << i;
    }
    EXPECT_TRUE(events[3]["parameters"]["percent"].is_number_float());
    EXPECT_EQ(manager->errorCount, 4);
    // Four single events, four errors and two claims make ten.
    EXPECT_EQ(Analytics::EventsSent(), 10);
}

// The error counter moves before the name is judged, so a refused call sends nothing and still
// uses up a number.
TEST_F(JFirebaseManagerTest, AnEventWithoutANameIsRefused) {
    auto* manager = StartManager();
    manager->AnalyticEventError("");
    EXPECT_TRUE(Logged("an event needs a name"));
    EXPECT_EQ(Analytics::EventsSent(), 0);
    EXPECT_EQ(manager->errorCount, 1) << "the counter still counts the call";
}

TEST_F(JFirebaseManagerTest, TheEventFileKeepsItsNewestLinesUnderTheCap) {
    ServiceSettings::Current().analyticsMaxBytes = 4096;
    auto* manager = StartManager();
    // A compact line with a three-digit score takes at least 78 bytes, so 400 of them are far more
    // than 4096 bytes and old lines must go. Trimming has to cut between lines, or Events would
    // throw on the first one.
    for (int i = 0; i < 400; ++i) manager->AnalyticEventScore(i);
    EXPECT_LE(std::filesystem::file_size(dir / Analytics::kFileName), 4096u);
    const auto events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["parameters"]["score"], 399);
    // About 51 lines fit under the cap, which puts the oldest survivor near 349; 300 leaves slack
    // while still proving that old lines went first.
    EXPECT_GT(events.front()["parameters"]["score"].get<int>(), 300);
    ServiceSettings::Current().analyticsMaxBytes = 256 * 1024;
}

TEST_F(JFirebaseManagerTest, TokenAndMessagesReachTheTextsOnlyOnceMessagingIsOn) {
    std::string error;
    // Sent before the manager exists, so the message has to wait in the folder until messaging
    // comes on.
    ASSERT_TRUE(Messaging::Send(dir.path, "Double coins tonight", "maker-console", error)) << error;
    auto* manager = StartManager();
    // 33 frames in all, still inside the first second; the next 60 take it past.
    Step(30);
    EXPECT_FALSE(Logged("Received")) << "messaging starts a second after start";
    Step(60);
    const std::string token = Messaging::Token();
    EXPECT_EQ(token.size(), 40u);
    EXPECT_TRUE(LogSink::Contains("Received Registration Token: " + token.substr(0, 6) + "..."))
        << "no token text: only logged";
    EXPECT_FALSE(LogSink::Contains(token)) << "the whole token never reaches the log";
    EXPECT_TRUE(LogSink::Contains("Received a new message from: maker-console"));

    // The texts are attached only now, so the first token and message ran with both unset and the
    // second message runs with them set.
    Text* tokenText = Make("Token")->AddComponent<Text>();
    Text* messageText = Make("Message")->AddComponent<Text>();
    manager->tokenText = tokenText;
    manager->messgeText = messageText;
    ASSERT_TRUE(Messaging::Send(dir.path, "Second", "ops", error));
    Step(60);
    // The text shows the sender, not the message body.
    EXPECT_EQ(messageText->text, "Message Text ops");
    // Called by hand because the token arrived before there was a text to show it.
    manager->OnTokenReceived(token);
    EXPECT_EQ(tokenText->text, "Token " + token.substr(0, 6) + "...");
    EXPECT_FALSE(std::filesystem::exists(dir / Messaging::kInboxName)) << "each message is delivered once";

    // The same install keeps its token.
    Messaging::Reset();
    // The reset drops what messaging holds in memory while the data folder stays attached, so the
    // equal token shows that it was kept outside that state.
    EXPECT_EQ(Messaging::Token(), token);
}

TEST_F(JFirebaseManagerTest, SendRefusesEmptyAndOversizedTexts) {
    std::string error;
    EXPECT_FALSE(Messaging::Send(dir.path, "", "x", error));
    EXPECT_EQ(error, "the message text is empty");
    // One byte over the limit, the smallest size that must be refused.
    EXPECT_FALSE(Messaging::Send(dir.path, std::string(Messaging::kMaxTextBytes + 1, 'a'), "x", error));
    // Neither refused send may leave an inbox file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / Messaging::kInboxName));
}

}  // namespace
