// The bot's lists follow the scene as it changes and stay what a scan of every object would find.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../platform/EngineTestSupport.h"
#include "app/AutopilotSceneList.h"

namespace {

// The names in the steps rely on this test: w1 to w10 belong in the list, while other, holder and
// x must stay out.
bool Watched(const GameObject& obj) { return obj.name.starts_with("w"); }

// The objects of the active scene that pass the test, scanned in scene order.
std::vector<GameObject*> Scan() {
    // The result is compared element by element with the list, so the order counts as well as the
    // members.
    std::vector<GameObject*> out;
    for (const auto& obj : Engine::Get().ActiveScene().Objects())
        if (Watched(*obj)) out.push_back(obj.get());
    return out;
}

class AutopilotSceneListTest : public EngineTest {};

TEST_F(AutopilotSceneListTest, TheListIsTheScanAfterEveryKindOfChange) {
    // The list gets the same test as Scan and is kept through all the steps, so each look starts
    // from what the one before left behind.
    AutopilotSceneList list(Watched);
    GameObject* w1 = nullptr;
    GameObject* w2 = nullptr;
    GameObject* holder = nullptr;
    // The steps share w1, w2 and holder, which the first one sets, so they must run in this order.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"a first look", [&] {
             w1 = Make("w1");
             Make("other");
             w2 = Make("w2");
             holder = Make("holder");
         }},
        {"objects made later, one as a child", [&] {
             Make("w3");
             Make("w4", holder->transform());
         }},
        {"the newest object destroyed", [&] {
             Make("w5");
             // w5 was just made, so it is the last of the scene's objects.
             Destroy(Engine::Get().ActiveScene().Objects().back().get());
             Step(1);
         }},
        {"an older one destroyed, a new one made", [&] {
             // w2 goes and w6 comes between two looks, so there are four watched objects before
             // and after. A count alone would not show the change.
             Destroy(w2);
             Step(1);
             Make("w6");
         }},
        {"one kept across loads", [&] { DontDestroyOnLoad(w1); }},
        {"the kept one back under a scene object, after newer ones", [&] {
             Make("w7");
             // The move falls between the making of w7 and w8, so an old object changes place
             // while new ones arrive.
             w1->transform()->SetParent(holder->transform());
             Make("w8");
         }},
        {"out and back between two looks", [&] {
             // The holder is not watched itself, but w4 and w1 are under it and travel along. They
             // leave and return with no look in between, while w9 is added.
             DontDestroyOnLoad(holder);
             Make("w9");
             holder->transform()->SetParent(Engine::Get().ActiveScene().Objects().front()->transform());
         }},
        {"a scene load", [&] {
             NextScene("Next");
             Make("w10");
             Make("x");
         }},
    };
    for (const auto& [what, change] : steps) {
        change();
        EXPECT_EQ(list.Update(), Scan()) << what;
        // The second look has no change to follow and must still give the full list.
        EXPECT_EQ(list.Update(), Scan()) << what << ", looked at again";
    }
}

}  // namespace
