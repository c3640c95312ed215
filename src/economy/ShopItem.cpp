/*
 * Registers the car's fields by name and decides from index or lock state whether it is unlocked.
 */
#include "economy/ShopItem.h"

#include "platform/FieldCodecs.h"

void ShopItem::Describe(Fields<ShopItem>& f) {
    f.field("itemIcon", &ShopItem::itemIcon).field("lockState", &ShopItem::lockState)
     .field("price", &ShopItem::price);
}

bool ShopItem::IsUnlocked(int index) const { return lockState == 1 || index >= kFirstProCar; }
