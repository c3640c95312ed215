#pragma once
#include <string>

// Carried along from the configuration text; nothing in the game reads it.
class VisitorDetail {
public:
    std::string ipAddress;
    std::string countryCode;
    std::string country;
    std::string city;
    std::string whole;
};
