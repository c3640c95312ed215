#pragma once

class JAdController {
public:
    // Set once the configuration names this app version; blocks page ads and the banner.
    static inline bool IsAdsdisable = false;
};
