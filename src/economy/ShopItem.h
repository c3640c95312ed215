#pragma once
#include "platform/FieldDecl.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// One car of the shop.
struct ShopItem {
    // Regular cars are entries 0-12; every later entry is a pro car.
    static constexpr int kFirstProCar = 13;

    // The car template; its ZelvoCar values are the car's stats.
    Ref<GameObject> itemIcon;
    // 1 = unlocked; the editor value counts while no "car" + index key exists.
    int lockState = 0;
    int price = 1000;

    // Pro cars count as unlocked at all times.
    bool IsUnlocked(int index) const;

    static void Describe(Fields<ShopItem>& f);
};
