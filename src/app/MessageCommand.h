#pragma once
#include <iosfwd>
#include <string>

// `zelvo message send TEXT`: leaves a push message for the game of the data folder that
// Session::OpenStore attached; a running game shows it within a second, else the next start.
int SendMessage(const std::string& text, const std::string& from, std::ostream& out, std::ostream& err);
