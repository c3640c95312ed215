/*
 * Holds shared preference names as compile-time constants and builds the keys that carry a number
 * or a scene name. Changing a spelling would make an existing installation lose sight of the value
 * saved under the old one.
 */
#pragma once
#include <string>
#include <string_view>

// Names of the preference keys that more than one part of the game reads or writes.
// Keys are case-sensitive; the odd spellings are the stored names.
namespace PrefKeys {
// GameData and the prize machine both go through this key, so they work on one balance.
inline constexpr std::string_view Money = "Money";
// Keys for the prize machine; each box opened takes one.
inline constexpr std::string_view Key = "Key";
inline constexpr std::string_view CurrentCar = "CurrentCar";
inline constexpr std::string_view CurrentReward = "currentReward";
inline constexpr std::string_view Rewardscore = "Rewardscore";
inline constexpr std::string_view IsHelpShow = "isHelpShow";
inline constexpr std::string_view ProSelectionHelpShow = "ProSelectionHelpShow";

// GameDay and RewardUnlock are integers, the calendar's current day and its highest claimable
// index. ClaimHelpShow is a string flag that a claim sets to "true".
inline constexpr std::string_view GameDay = "GameDay";
inline constexpr std::string_view RewardUnlock = "RewardUnlock";
inline constexpr std::string_view ClaimHelpShow = "ClaimHelpShow";

inline constexpr std::string_view Notification = "Notification";
inline constexpr std::string_view IsNotificationSet = "IsNotificationSet";

inline constexpr std::string_view MusicVolume = "MusicVolume";
inline constexpr std::string_view SoundVolume = "SoundVolume";
inline constexpr std::string_view IsPrivacyAccept = "IsPrivacyAccept";
inline constexpr std::string_view IsAccepted = "IsAccepted";
inline constexpr std::string_view UserAge = "UserAge";
inline constexpr std::string_view RatePopUpCount = "RatePopUpCount";
inline constexpr std::string_view IsSignInGoogleCreditGet = "IsSignInGoogleCreditGet";
inline constexpr std::string_view IsSignInFacebookCreditGet = "IsSignInFacebookCreditGet";
inline constexpr std::string_view IsWhatsAppGroupCreditGet = "IsWhatsAppGroupCreditGet";
inline constexpr std::string_view IsWhatsAppNormalCreditGet = "IsWhatsAppNormalCreditGet";
inline constexpr std::string_view IsSubscribeChannel = "IsSubscribeChannel";
// PrefSetUpManager writes "Level" and "FirstTime" as literals, so those two spellings must stay
// the same in both places.
inline constexpr std::string_view Level = "Level";
inline constexpr std::string_view OnTimeAdd = "OnTimeAdd";
inline constexpr std::string_view FirstTime = "FirstTime";

// Composed keys: plain concatenation, integers in decimal.
inline std::string CarKey(int itemIndex) { return "car" + std::to_string(itemIndex); }
// Each day has a flag of its own: day 3 gives "IsReward3ClaimReward".
inline std::string RewardClaimKey(int dayIndex) { return "IsReward" + std::to_string(dayIndex) + "ClaimReward"; }
// The view is copied into a string first, because a string_view cannot be joined to a literal with
// +.
inline std::string HighScoreKey(std::string_view sceneName) { return std::string(sceneName) + "HighScore"; }
}  // namespace PrefKeys
