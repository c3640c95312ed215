#pragma once

// The coin balance as the service layer reaches it.
class GameData {
public:
    static int GetCoins();
    static void SetCoins(int val);
};
