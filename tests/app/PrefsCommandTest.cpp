/*
 * Calls the dump, get and set commands directly, without starting the executable, against a store
 * held in memory. The commands find their store through the global Prefs, so the fixture installs
 * a fresh one before each test and removes it afterwards. Results go to out and complaints to err;
 * the codes are 0 for success, 1 for an absent key and 2 for a bad type or value.
 */
#include "app/PrefsCommand.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"

namespace {

class PrefsCommandTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::Use(std::make_unique<MemoryPrefStore>()); }
    void TearDown() override { Prefs::Use(nullptr); }

    std::ostringstream out, err;
};

TEST_F(PrefsCommandTest, DumpListsEveryKeyWithTypeAndValue) {
    Prefs::SetInt("Money", 120);
    Prefs::SetFloat("MusicVolume", 0.1f);
    Prefs::SetString("LimitedOffer2", "01/01/2021 03:30:15");
    // A lone 0xff is not valid UTF-8, which JSON text cannot carry as it is, so below only the
    // entry's type is checked and not its value.
    Prefs::SetString("bytes", "\xff");
    ASSERT_EQ(PrefsDump(out), 0);

    const auto dump = nlohmann::json::parse(out.str());
    EXPECT_EQ(dump.size(), 4u);
    EXPECT_EQ(dump["Money"], (nlohmann::json{{"type", "int"}, {"value", 120}}));
    EXPECT_EQ(dump["MusicVolume"]["type"], "float");
    // 0.1f widened to double is about 0.10000000149, which would not equal 0.1. The dump therefore
    // has to write the short decimal form of the float.
    EXPECT_EQ(dump["MusicVolume"]["value"].get<double>(), 0.1);
    EXPECT_EQ(dump["LimitedOffer2"], (nlohmann::json{{"type", "string"}, {"value", "01/01/2021 03:30:15"}}));
    EXPECT_EQ(dump["bytes"]["type"], "string");
}

TEST_F(PrefsCommandTest, DumpOfAnEmptyStoreIsAnEmptyObject) {
    ASSERT_EQ(PrefsDump(out), 0);
    EXPECT_EQ(nlohmann::json::parse(out.str()), nlohmann::json::object());
}

TEST_F(PrefsCommandTest, GetPrintsTheBareValue) {
    Prefs::SetInt("Money", -5);
    Prefs::SetFloat("one", 1);
    Prefs::SetFloat("half", 0.5f);
    Prefs::SetString("LimitedOffer2", "01/01/2021 03:30:15");
    const struct {
        const char* key;
        const char* printed;
    } cases[] = {{"Money", "-5\n"}, {"one", "1\n"}, {"half", "0.5\n"}, {"LimitedOffer2", "01/01/2021 03:30:15\n"}};
    for (const auto& c : cases) {
        // The stream is shared by all cases, so the previous value has to be emptied out first.
        out.str("");
        EXPECT_EQ(PrefsGet(c.key, out, err), 0);
        EXPECT_EQ(out.str(), c.printed) << c.key;
    }
    EXPECT_EQ(err.str(), "");
}

TEST_F(PrefsCommandTest, GetOfAnAbsentKeyFailsWithAMessage) {
    EXPECT_EQ(PrefsGet("Money", out, err), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("Money"), std::string::npos);
}

TEST_F(PrefsCommandTest, SetStoresWithTheNamedType) {
    EXPECT_EQ(PrefsSet("Money", "int", "500", out, err), 0);
    EXPECT_EQ(PrefsSet("MusicVolume", "float", "0.25", out, err), 0);
    EXPECT_EQ(PrefsSet("isHelpShow", "string", "true", out, err), 0);
    // Setting a key again replaces its type too: Money was the int 500 and is now a string, so
    // GetInt below falls back to its default of -1.
    EXPECT_EQ(PrefsSet("Money", "string", "12", out, err), 0);
    EXPECT_EQ(Prefs::GetFloat("MusicVolume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("isHelpShow"), "true");
    EXPECT_EQ(Prefs::GetInt("Money", -1), -1);
    EXPECT_EQ(Prefs::GetString("Money"), "12");
    EXPECT_EQ(err.str(), "");
}

TEST_F(PrefsCommandTest, BadTypeOrNumberIsAOneLineErrorAndChangesNothing) {
    const struct {
        const char* type;
        // The numbers fail for different reasons: 99999999999 does not fit a 32-bit int, 1e99 is
        // beyond the float range of about 3.4e38, "1,5" and "2 " have characters left over, and
        // nan and inf are not finite.
        const char* value;
    } cases[] = {{"integer", "1"}, {"", "1"},         {"int", "abc"}, {"int", "1.5"},     {"int", "99999999999"},
                 {"int", ""},      {"float", "1,5"},  {"float", "x"}, {"float", "nan"},   {"float", "inf"},
                 {"float", "1e99"}, {"float", "2 "}, {"float", ""}};
    for (const auto& c : cases) {
        err.str("");
        EXPECT_EQ(PrefsSet("Money", c.type, c.value, out, err), 2) << c.type << " " << c.value;
        const std::string message = err.str();
        // Needed before the next check: for an empty message, size() - 1 wraps round to npos,
        // which is also what find returns, and the two would compare equal.
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    }
    EXPECT_FALSE(Prefs::HasKey("Money"));
}

}  // namespace
