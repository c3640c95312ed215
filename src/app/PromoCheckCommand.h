#pragma once
#include <iosfwd>
#include <string>

// `zelvo promo check [--maker URL]`: the maker's check of a live configuration. Fetches the
// configuration the way the game does (the built-in text when that fails), then every picture
// address it implies (featured, exit, list and big ad, with their fallbacks), and prints as
// JSON which promo pages the game would show and, for each failed address, why. 0 when the
// check ran; 2 for a bad address or unreadable product settings.
int RunPromoCheck(const std::string& maker, std::ostream& out, std::ostream& err);
