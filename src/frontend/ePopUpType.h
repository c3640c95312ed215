#pragma once
#include <cstdint>
#include <span>

#include "platform/FieldDecl.h"

// The pages of the shared pop-up panel; the gaps are pages this game does not use.
enum class ePopUpType : std::int32_t {
    insufficientCoins = 0,
    coinsOnWatch = 3,
    Rewardgift = 6,
};

template <>
struct EnumNames<ePopUpType> {
    static std::span<const char* const> Get() {
        static const char* const names[] = {"insufficientCoins", "", "", "coinsOnWatch", "", "", "Rewardgift"};
        return names;
    }
};
