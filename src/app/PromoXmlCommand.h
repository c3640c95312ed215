#pragma once
#include <iosfwd>
#include <string>

// `zelvo promo xml FILE [--maker URL]`: runs the XML more-games list headless against the
// image folder (the product's, or the maker server's) and prints each list item's name, local
// position, link, image address and whether its picture arrived, with the content height and
// the readiness flags, as JSON. 0 when the list was laid out; 1 (and the JSON so far) when the
// document stops the list early; 2 for an unreadable file, malformed XML or a bad address.
int RunPromoXml(const std::string& path, const std::string& maker, std::ostream& out, std::ostream& err);
