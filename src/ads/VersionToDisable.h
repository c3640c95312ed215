#pragma once
#include <string>
#include <vector>

// App versions for which ads and promotions are switched off.
class VersionToDisable {
public:
    std::vector<std::string> ver;
};
