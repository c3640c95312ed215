#pragma once
#include <cstdint>

// The placement pages a screen asks for an ad at. The facade passes the name, which
// selects the AdsPages field of the same name; the values are not the wire order.
enum class eJAdsPage : std::int32_t {
    menu = 0,
    settings = 1,
    levelSel = 2,
    upgrade = 3,
    store = 4,
    modeSel = 5,
    levelCom = 6,
    levelFail = 7,
    paused = 8,
    gameWin = 9,
    loading = 10,
    other = 11,
};
