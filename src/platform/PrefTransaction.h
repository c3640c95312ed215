#pragma once
#include "platform/PrefStore.h"

// The writes of one player action (a purchase, a payout, a claim) as one transaction of the
// current store: they land together or not at all.
class PrefTransaction {
public:
    PrefTransaction();
    ~PrefTransaction();
    PrefTransaction(const PrefTransaction&) = delete;
    PrefTransaction& operator=(const PrefTransaction&) = delete;

private:
    PrefStore& store;
};
