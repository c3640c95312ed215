/*
 * Runs one set of checks on two key-value stores, one in memory and one in SQLite, then checks the
 * static Prefs calls on top of an in-memory store. The parameterised cases build a new store for
 * each test through a factory, so a failure names the store that broke the shared rules. The Prefs
 * cases share one installed store, so their fixture swaps in an empty one before each test and
 * drops it afterwards.
 */
#include "platform/Prefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "TempDir.h"
#include "platform/MemoryPrefStore.h"
#include "platform/SqlitePrefStore.h"

namespace {

// Both stores must keep the same semantics; the game cannot tell them apart.
struct StoreKind {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores, as GoogleTest demands.
    const char* name;
    // The in-memory kind ignores the folder; the SQLite kind puts its database file in it.
    std::function<std::unique_ptr<PrefStore>(const TempDir&)> make;
};
// Test names and failure lines show the case by its name, not its bytes.
void PrintTo(const StoreKind& c, std::ostream* os) { *os << c.name; }

class PrefStoreSemantics : public ::testing::TestWithParam<StoreKind> {
protected:
    TempDir dir;
    // Declared after dir on purpose: members are destroyed in reverse order, so the store goes
    // before the folder that holds its file.
    std::unique_ptr<PrefStore> store = GetParam().make(dir);
};

TEST_P(PrefStoreSemantics, AbsentKeysAnswerTheReadersDefault) {
    EXPECT_FALSE(store->HasKey("Money"));
    EXPECT_EQ(store->GetInt("Money"), 0);
    EXPECT_EQ(store->GetInt("GameDay", 1), 1);
    EXPECT_EQ(store->GetFloat("MusicVolume", 1.0f), 1.0f);
    EXPECT_EQ(store->GetString("isHelpShow"), "");
    EXPECT_EQ(store->GetString("Sound", "Off"), "Off");
    EXPECT_TRUE(store->Entries().empty());
}

TEST_P(PrefStoreSemantics, ReadsBackWhatWasWritten) {
    store->SetInt("Money", -42);
    store->SetFloat("SoundVolume", 0.25f);
    store->SetString("Notification", "03/07/2021 14:05:09");
    store->SetString("empty", "");
    EXPECT_EQ(store->GetInt("Money", 7), -42);
    EXPECT_EQ(store->GetFloat("SoundVolume", 1), 0.25f);
    EXPECT_EQ(store->GetString("Notification"), "03/07/2021 14:05:09");
    // An empty string is a stored value, not an absence: the key exists and the reader's "x" is
    // not used.
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "x"), "");
}

TEST_P(PrefStoreSemantics, ReadingWithAnotherTypeAnswersTheDefault) {
    store->SetInt("i", 5);
    store->SetFloat("f", 2.5f);
    // Even text that looks like a number is not converted, so GetInt on "7" gives the default -1;
    // likewise the int 5 is not widened for GetFloat.
    store->SetString("s", "7");
    EXPECT_EQ(store->GetFloat("i", -1), -1);
    EXPECT_EQ(store->GetString("i", "none"), "none");
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetString("f", "none"), "none");
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetFloat("s", -1), -1);
}

TEST_P(PrefStoreSemantics, WriteReplacesValueAndType) {
    store->SetInt("k", 5);
    store->SetString("k", "five");
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "five");
    store->SetFloat("k", 5.5f);
    EXPECT_EQ(store->GetString("k", "gone"), "gone");
    EXPECT_EQ(store->GetFloat("k"), 5.5f);
    // Three writes to one key leave one entry, with the type of the last write. ASSERT stops the
    // test before the index below could reach into an empty list.
    ASSERT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->Entries()[0].Type(), PrefType::Float);
}

TEST_P(PrefStoreSemantics, KeysAreCaseSensitiveAndListedSortedWithTheirTypes) {
    store->SetString("b", "x");
    store->SetInt("a", 1);
    store->SetFloat("B", 2);
    EXPECT_FALSE(store->HasKey("A"));
    const auto entries = store->Entries();
    ASSERT_EQ(entries.size(), 3u);
    // The order is by byte value, so upper case comes first: "B", then "a", then "b".
    EXPECT_EQ(entries[0].key, "B");
    EXPECT_EQ(entries[0].Type(), PrefType::Float);
    EXPECT_EQ(entries[1].key, "a");
    EXPECT_EQ(entries[1].Type(), PrefType::Int);
    EXPECT_EQ(entries[2].key, "b");
    EXPECT_EQ(std::get<std::string>(entries[2].value), "x");
}

TEST_P(PrefStoreSemantics, KeysAndValuesAreDataNotSql) {
    const std::string key = "x'); DROP TABLE prefs; --";
    // The NUL is added as a char because a std::string built from a plain literal would end at it.
    const std::string value = std::string("quote ' \" and nul ") + '\0' + " byte";
    store->SetString(key, value);
    store->SetString("", "empty key");
    EXPECT_EQ(store->GetString(key), value);
    EXPECT_EQ(store->GetString(""), "empty key");
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PrefStoreSemantics,
    ::testing::Values(StoreKind{"Memory", [](const TempDir&) { return std::make_unique<MemoryPrefStore>(); }},
                      StoreKind{"Sqlite",
                                [](const TempDir& dir) {
                                    return std::make_unique<SqlitePrefStore>(dir / "prefs.sqlite");
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

class PrefsFacade : public ::testing::Test {
protected:
    void SetUp() override { Prefs::Use(std::make_unique<MemoryPrefStore>()); }
    void TearDown() override { Prefs::Use(nullptr); }
};

TEST_F(PrefsFacade, RoutesEveryCallToTheInstalledStore) {
    auto owned = std::make_unique<MemoryPrefStore>();
    // Taken before the move; moving the unique_ptr leaves the object at the same address, so this
    // can look into the store that Prefs now owns.
    MemoryPrefStore* store = owned.get();
    Prefs::Use(std::move(owned));
    EXPECT_EQ(&Prefs::Store(), store);

    Prefs::SetInt("Key", 3);
    // Stores 0 and later reads with default 1, which tells a stored zero from a missing key.
    Prefs::SetFloat("MusicVolume", 0);
    Prefs::SetString("isHelpShow", "true");
    EXPECT_EQ(store->GetInt("Key"), 3);
    EXPECT_EQ(Prefs::GetInt("Key"), 3);
    EXPECT_EQ(Prefs::GetFloat("MusicVolume", 1), 0);
    EXPECT_EQ(Prefs::GetString("isHelpShow"), "true");
    EXPECT_TRUE(Prefs::HasKey("Key"));
    EXPECT_EQ(Prefs::GetInt("UserAge", 22), 22);
    EXPECT_EQ(Prefs::GetFloat("SoundVolume", 1), 1);
    EXPECT_EQ(Prefs::GetString("IsPrivacyAccept"), "");
}

TEST_F(PrefsFacade, UseWithNothingFallsBackToAnEmptyMemoryStore) {
    Prefs::SetInt("Money", 10);
    Prefs::Use(nullptr);
    EXPECT_FALSE(Prefs::HasKey("Money"));
    Prefs::SetInt("Money", 11);
    EXPECT_EQ(Prefs::GetInt("Money"), 11);
}

TEST_F(PrefsFacade, StringFlagIsSetOnlyByExactlyTrue) {
    const struct {
        const char* stored;
        bool set;
    } cases[] = {{"true", true}, {"True", false}, {"TRUE", false}, {"1", false},
                 {"true ", false}, {" true", false}, {"", false}, {"false", false}};
    for (const auto& c : cases) {
        Prefs::SetString("IsSubscribeChannel", c.stored);
        // The quotes make leading and trailing spaces visible in a failure line.
        EXPECT_EQ(Prefs::IsStringFlagSet("IsSubscribeChannel"), c.set) << '"' << c.stored << '"';
    }
    EXPECT_FALSE(Prefs::IsStringFlagSet("ClaimHelpShow"));
    Prefs::SetInt("asInt", 1);
    EXPECT_FALSE(Prefs::IsStringFlagSet("asInt"));
}

TEST_F(PrefsFacade, ADateInAnyOtherFormReadsAsNoDateAndTheNextWriteStoresTheProperForm) {
    // In order: a five-digit year, year-first order, unpadded numbers with a 12-hour clock,
    // nothing, and plain words.
    for (const char* stored : {"01/01/10000 00:00:00", "2021-03-07 14:05:09", "3/7/2021 2:05:09 PM", "", "soon"}) {
        Prefs::SetString("Notification", stored);
        EXPECT_FALSE(Prefs::GetDateTime("Notification")) << stored;
    }
    Prefs::SetInt("Notification", 5);
    EXPECT_FALSE(Prefs::GetDateTime("Notification"));
    EXPECT_FALSE(Prefs::GetDateTime("NeverWritten"));

    // Adding 24 hours to 23:00 on the last day of 9999 would reach the year 10000, which cannot be
    // read back, so the sum stops at 23:59:59. The write also replaces the int stored above.
    Prefs::SetDateTime("Notification", LocalDateTime{9999, 12, 31, 23, 0, 0}.AddHours(24));
    EXPECT_EQ(Prefs::GetString("Notification"), "12/31/9999 23:59:59");
    EXPECT_EQ(Prefs::GetDateTime("Notification"), (LocalDateTime{9999, 12, 31, 23, 59, 59}));
}

}  // namespace
