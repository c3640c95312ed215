/*
 * Checks that the coin balance GameData reads and writes is the integer stored under the "Money"
 * key, with an in-memory store put in place before each test and taken out after it.
 */
#include "economy/GameData.h"

#include <gtest/gtest.h>

#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"

namespace {

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::Use(std::make_unique<MemoryPrefStore>()); }
    void TearDown() override { Prefs::Use(nullptr); }
};

TEST_F(GameDataTest, CoinsAreTheIntUnderMoney) {
    EXPECT_EQ(GameData::GetCoins(), 0);
    GameData::SetCoins(350);
    EXPECT_EQ(Prefs::GetInt("Money", -1), 350);
    Prefs::SetInt("Money", 20);
    EXPECT_EQ(GameData::GetCoins(), 20);
    // A credit is a read followed by a write of the sum.
    GameData::SetCoins(GameData::GetCoins() + 500);
    EXPECT_EQ(Prefs::GetInt("Money"), 520);
}

TEST_F(GameDataTest, MoneyStoredWithAnotherTypeReadsAsNoCoins) {
    // The text looks like a number but is not converted, so the balance reads 0 and not 1000.
    Prefs::SetString("Money", "1000");
    EXPECT_EQ(GameData::GetCoins(), 0);
    GameData::SetCoins(3);
    EXPECT_EQ(Prefs::GetInt("Money"), 3);
}

}  // namespace
