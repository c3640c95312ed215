#include <functional>
#include <string>

#include "EngineTestSupport.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/UILayout.h"

namespace {
// A screen canvas with a panel image in the middle and a label on it; a second canvas on top
// holds only a backdrop that lets the pointer through, as a health bar does.
struct PointerScene {
    GameObject* canvas;
    Image* panel;
    Text* label;
    GameObject* overlay;

    explicit PointerScene(const std::function<GameObject*(const std::string&, Transform*)>& make) {
        canvas = make("Canvas", nullptr);
        canvas->AddComponent<Canvas>();
        GameObject* p = make("Panel", canvas->transform());
        p->AddComponent<RectTransform>();
        panel = p->AddComponent<Image>();
        GameObject* l = make("Label", p->transform());
        l->AddComponent<RectTransform>();
        label = l->AddComponent<Text>();
        overlay = make("Overlay", nullptr);
        overlay->AddComponent<Canvas>()->sortingOrder = 5;
        GameObject* back = make("Backdrop", overlay->transform());
        back->AddComponent<RectTransform>()->sizeDelta = {600, 600};
        back->AddComponent<Image>()->raycastTarget = false;
    }
};

std::string HitAtCentre() {
    const GameObject* hit = UILayout::Raycast({640, 360}, 1280, 720);
    return hit ? hit->name : "";
}
}  // namespace

using UILayoutTest = EngineTest;

// The pointer's ray asks only the graphics in play; every change of their state counts at once.
TEST_F(UILayoutTest, PointerFindsTheFrontGraphicThatCatchesIt) {
    const struct {
        const char* what;
        std::function<void(PointerScene&)> change;
        const char* hit;
    } cases[] = {
        {"as built", [](PointerScene&) {}, "Panel"},
        {"panel lets the pointer through", [](PointerScene& s) { s.panel->raycastTarget = false; }, ""},
        {"label catches it instead",
         [](PointerScene& s) {
             s.panel->raycastTarget = false;
             s.label->raycastTarget = true;
         },
         "Label"},
        {"label catches it, label disabled",
         [](PointerScene& s) {
             s.label->raycastTarget = true;
             s.label->SetEnabled(false);
         },
         "Panel"},
        {"panel disabled", [](PointerScene& s) { s.panel->SetEnabled(false); }, ""},
        {"panel disabled and enabled again",
         [](PointerScene& s) {
             s.panel->SetEnabled(false);
             s.panel->SetEnabled(true);
         },
         "Panel"},
        {"panel's object inactive", [](PointerScene& s) { s.panel->gameObject->SetActive(false); }, ""},
        {"canvas disabled", [](PointerScene& s) { s.canvas->GetComponent<Canvas>()->SetEnabled(false); }, ""},
        {"backdrop on top catches it",
         [](PointerScene& s) { s.overlay->transform()->Find("Backdrop")->gameObject->GetComponent<Image>()->raycastTarget = true; },
         "Backdrop"},
        {"panel destroyed",
         [](PointerScene& s) {
             Destroy(s.panel->gameObject);
             Engine::Get().Tick(1.0f / 60);
         },
         ""},
    };
    for (const auto& c : cases) {
        Engine::Reset();
        PointerScene scene([&](const std::string& name, Transform* parent) { return Make(name, parent); });
        c.change(scene);
        EXPECT_EQ(HitAtCentre(), c.hit) << c.what;
    }
}

// Canvases of equal sorting order draw in the order they came on, however many went off between.
TEST_F(UILayoutTest, DrawOrderKeepsTheOrderCanvasesCameOnIn) {
    std::vector<GameObject*> roots;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        roots.push_back(Make(name));
        roots.back()->AddComponent<Canvas>();
    }
    auto order = [] {
        std::string names;
        for (GameObject* g : UILayout::DrawOrder()) names += g->name;
        return names;
    };
    EXPECT_EQ(order(), "ABCDE");
    roots[1]->SetActive(false);
    roots[3]->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(order(), "ACE");
    roots[1]->SetActive(true);
    roots[0]->SetActive(false);
    roots[4]->SetActive(false);
    roots[3]->GetComponent<Canvas>()->SetEnabled(true);
    EXPECT_EQ(order(), "CBD");
    roots[0]->SetActive(true);
    EXPECT_EQ(order(), "CBDA");
}
