#pragma once
#include <iosfwd>
#include <string>

// `zelvo config check FILE [--app-version V]`: parses a configuration text the way the
// game does and prints the records as JSON. "-" reads standard input. Any text is
// accepted (0); only an unreadable file fails (2, one line on err).
int RunConfigCheck(const std::string& path, const std::string& appVersion, std::ostream& out, std::ostream& err);
