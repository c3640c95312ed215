#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTimeText.h"
#include "platform/PrefStore.h"

// The game's access to the preference store. Until Use() installs another store,
// values live in memory only.
class Prefs {
public:
    static int GetInt(std::string_view key, int absent = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float absent = 0);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string absent = "");
    static void SetString(std::string_view key, std::string value);
    static bool HasKey(std::string_view key);

    // Dates are stored in the one text form. A stored text in any other form reads as no date,
    // which every reader takes as "due", so that its next write stores the proper form.
    static std::optional<LocalDateTime> GetDateTime(std::string_view key);
    static void SetDateTime(std::string_view key, const LocalDateTime& value);

    // String flags are set only by the exact text "true".
    static bool IsStringFlagSet(std::string_view key);

    // Rises with every write and every change of store: a reader that saw the same count saw the
    // same values.
    static uint64_t Changes();

    static void Use(std::unique_ptr<PrefStore> store);
    static PrefStore& Store();
};
