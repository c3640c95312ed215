#include "economy/ShopItem.h"

bool ShopItem::IsUnlocked(int index) const { return lockState == 1 || index >= kFirstProCar; }
