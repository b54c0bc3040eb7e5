#pragma once
// The two store pages the game opens: this game's page (rate us) and the maker's list of games
// (more apps). A stored address (keys::rateUsUrl / keys::moreAppsUrl) replaces the default.
#include <string>

namespace services::addresses {

inline constexpr const char* kRateUs = "https://play.google.com/store/apps/details?id=com.skyway.stunts";
inline constexpr const char* kMoreApps = "https://play.google.com/store/apps/developer?id=Skyway+Games";

/// The stored address when one is set, else the default.
inline std::string orDefault(const std::string& stored, const char* fallback) {
    return stored.empty() ? std::string(fallback) : stored;
}

}  // namespace services::addresses
