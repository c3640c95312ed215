#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

#include "../platform/TempDir.h"
#include "ZelvoProcess.h"

// The daily calendar over three sessions of the real executable on one data folder, each at a
// clock given with --now: the autopilot claims whatever a player could claim.
namespace {
class DailyRewardRunTest : public ::testing::Test {
protected:
    // The claims of one autopilot session, as "day:coins" entries.
    std::vector<std::string> Session(const std::string& now) {
        const Result r = Zelvo("--headless --autopilot --runs 1 --seconds 5 --seed 11 --data-dir '" + dir.path.string() +
                               "' --now '" + now + "'");
        EXPECT_EQ(r.code, 0) << r.out;
        const auto report = nlohmann::json::parse(r.out, nullptr, false);
        std::vector<std::string> claims;
        if (report.is_discarded()) {
            ADD_FAILURE() << r.out;
            return claims;
        }
        for (const auto& c : report["dailyClaims"])
            claims.push_back(std::to_string(c["day"].get<int>()) + ":" + std::to_string(c["coins"].get<int>()));
        return claims;
    }
    std::string Pref(const std::string& key) {
        std::string out = Zelvo("prefs get " + key + " --data-dir '" + dir.path.string() + "'").out;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    TempDir dir;
};

TEST_F(DailyRewardRunTest, FirstDaysAtOnceTheNextOnlyAfterTheDay) {
    using Claims = std::vector<std::string>;
    EXPECT_EQ(Session("03/07/2021 10:00:00"), (Claims{"0:100", "1:150"}));
    EXPECT_EQ(Pref("GameDay"), "2");
    EXPECT_EQ(Pref("RewardUnlock"), "1");
    const std::string next = Pref("DailyReward");
    EXPECT_EQ(next.substr(0, 17), "03/08/2021 10:00:") << next;

    EXPECT_EQ(Session("03/08/2021 09:50:00"), Claims{});
    EXPECT_EQ(Pref("RewardUnlock"), "1");

    EXPECT_EQ(Session("03/08/2021 10:00:30"), (Claims{"2:200"}));
    EXPECT_EQ(Pref("RewardUnlock"), "2");
    EXPECT_EQ(Pref("GameDay"), "3");
}
}  // namespace
