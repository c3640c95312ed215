#pragma once
#include <iosfwd>
#include <string>

// `zelvo prefs dump|get|set`: inspect and edit the preference store that Prefs::Store()
// currently holds. Exit codes: 0 done, 1 key absent or value not saved, 2 bad arguments.
int PrefsDump(std::ostream& out);
int PrefsGet(const std::string& key, std::ostream& out, std::ostream& err);
int PrefsSet(const std::string& key, const std::string& type, const std::string& value, std::ostream& out,
             std::ostream& err);
