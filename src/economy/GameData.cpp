/*
 * Reads and writes the coin balance in the preferences, 0 when unset.
 */
#include "economy/GameData.h"

#include "economy/PrefKeys.h"
#include "platform/Prefs.h"

int GameData::GetCoins() { return Prefs::GetInt(PrefKeys::Money, 0); }

void GameData::SetCoins(int val) { Prefs::SetInt(PrefKeys::Money, val); }
