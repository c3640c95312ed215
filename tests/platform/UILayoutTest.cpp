/*
 * Checks which graphic the pointer hits and in which order canvases draw. A fixed scene with a
 * table of small changes covers the rules one at a time, and a list of five canvases covers draw
 * order. The last test builds a random tree, changes it step by step and compares
 * UILayout::Raycast with a slow reference walk that starts from UILayout::DrawOrder and
 * UILayout::ScreenRect. Since the walk relies on those two, an error in them can go unnoticed
 * there. The expected positions assume a 1280 by 720 screen throughout.
 */
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/RectMask2D.h"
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

    // The maker is passed in so that the struct can build its objects through the test's own Make.
    // Parents come first, and the label is a child of the panel, so it draws in front of it.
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
    // The point is the middle of the 1280 by 720 screen. A miss becomes an empty name, so the
    // table can expect it like any other result.
    const GameObject* hit = UILayout::Raycast({640, 360}, 1280, 720);
    return hit ? hit->name : "";
}
}  // namespace

using UILayoutTest = EngineTest;

// The pointer's ray asks only the graphics in play; every change of their state counts at once.
TEST_F(UILayoutTest, PointerFindsTheFrontGraphicThatCatchesIt) {
    // Each row applies one change to a fresh scene and names the object hit afterwards. As built
    // the label does not catch the pointer, so the rows about it switch that on first.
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
             // A disabled graphic does not catch even with its raycast flag set, so the ray goes
             // on to the panel behind it.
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
             // Destruction takes effect at the end of a frame, so one tick must pass before the
             // hit is checked.
             Engine::Get().Tick(1.0f / 60);
         },
         ""},
    };
    for (const auto& c : cases) {
        // Without the reset the canvases of earlier rows would still stand in the way of the ray.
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
    // B goes off through its object and D through its component; both ways take the canvas out of
    // the order.
    roots[1]->SetActive(false);
    roots[3]->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(order(), "ACE");
    // A canvas that comes back joins at the end, not at its old place: B makes ACEB, A and E leave
    // CB, D makes CBD, and A returns last as CBDA.
    roots[1]->SetActive(true);
    roots[0]->SetActive(false);
    roots[4]->SetActive(false);
    roots[3]->GetComponent<Canvas>()->SetEnabled(true);
    EXPECT_EQ(order(), "CBD");
    roots[0]->SetActive(true);
    EXPECT_EQ(order(), "CBDA");
}

namespace {
// The front-most catching graphic found the long way: every drawn element, back to front, each
// placed from the root and clipped by every mask above it.
const GameObject* HitByFullWalk(Vector2 p, int sw, int sh) {
    const std::vector<GameObject*> order = UILayout::DrawOrder();
    // The order runs from back to front, so it is read in reverse and the first element that
    // passes is the answer.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const GameObject* g = *it;
        const Image* img = g->GetComponent<Image>();
        const Text* txt = g->GetComponent<Text>();
        if (!((img && img->enabled() && img->raycastTarget) || (txt && txt->enabled() && txt->raycastTarget))) continue;
        bool shown = true;
        // The climb starts at the parent, so a mask does not clip the graphic on its own object.
        // It ends at the first mask that leaves the point out.
        for (const Transform* t = g->transform()->parent(); t && shown; t = t->parent()) {
            const RectMask2D* mask = t->gameObject->GetComponent<RectMask2D>();
            UIRect r;
            // A mask that is disabled or has no screen rectangle clips nothing, because shown then
            // keeps its value.
            if (mask && mask->enabled() && UILayout::ScreenRect(*t->gameObject, sw, sh, r)) shown = r.Contains(p);
        }
        UIRect r;
        if (shown && UILayout::ScreenRect(*g, sw, sh, r) && r.Contains(p)) return g;
    }
    return nullptr;
}
}  // namespace

// Elements that move, grow, switch on and off, change parent or start catching the pointer are hit
// where they are now, as a walk over every drawn element finds them.
TEST_F(UILayoutTest, PointerFollowsEveryChangeOfTheLayout) {
    // The fixed seed repeats the same run with a given standard library, so a reported round can
    // be reached again.
    std::mt19937 rng(20261224);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // The distribution includes both bounds, hence n - 1. n must be at least 1, as 0 would wrap
    // round to a huge bound.
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    std::vector<GameObject*> nodes;
    for (int c = 0; c < 3; ++c) {
        GameObject* canvas = Make(std::string(1, 'C').append(std::to_string(c)));
        canvas->AddComponent<Canvas>()->sortingOrder = c == 1 ? -1 : 0;  // the first and last tie
        nodes.push_back(canvas);
    }
    for (int i = 0; i < 60; ++i) {
        // The parent is drawn from the nodes made so far, which gives a tree of uneven depth
        // without cycles.
        GameObject* g = Make(std::string(1, 'E').append(std::to_string(i)), nodes[pick(nodes.size())]->transform());
        RectTransform* rt = g->AddComponent<RectTransform>();
        rt->anchoredPosition = {uniform(-300, 300), uniform(-200, 200)};
        rt->sizeDelta = {uniform(20, 400), uniform(20, 300)};
        // The remainders mix the kinds: i = 0 is an image that catches, i = 3 one that does not, i
        // = 1 a text that catches, and i = 2 has no graphic. Masks fall on 5, 16, 27, 38 and 49.
        if (i % 3 == 0) g->AddComponent<Image>()->raycastTarget = i % 2 == 0;
        else if (i % 3 == 1) g->AddComponent<Text>()->raycastTarget = i % 4 == 1;
        if (i % 11 == 5) g->AddComponent<RectMask2D>();
        if (i == 30) g->AddComponent<Canvas>();
        nodes.push_back(g);
    }
    // A change that needs a component the node lacks does nothing, so a round may leave the layout
    // as it was.
    const std::vector<std::function<void(GameObject&)>> changes = {
        [&](GameObject& g) { if (auto* rt = g.GetComponent<RectTransform>()) rt->anchoredPosition += Vector2(uniform(-80, 80), uniform(-80, 80)); },
        [&](GameObject& g) { if (auto* rt = g.GetComponent<RectTransform>()) rt->sizeDelta = {uniform(10, 500), uniform(10, 400)}; },
        [&](GameObject& g) { if (auto* rt = g.GetComponent<RectTransform>()) rt->anchorMax = {uniform(0.5f, 1), uniform(0.5f, 1)}; },
        [&](GameObject& g) { g.transform()->localScale = {uniform(0.5f, 1.5f), uniform(0.5f, 1.5f), 1}; },
        [&](GameObject& g) { g.SetActive(!g.activeSelf()); },
        [&](GameObject& g) { if (auto* img = g.GetComponent<Image>()) img->SetEnabled(!img->enabled()); },
        [&](GameObject& g) { if (auto* img = g.GetComponent<Image>()) img->raycastTarget = !img->raycastTarget; },
        [&](GameObject& g) { if (auto* txt = g.GetComponent<Text>()) txt->raycastTarget = !txt->raycastTarget; },
        [&](GameObject& g) { if (auto* mask = g.GetComponent<RectMask2D>()) mask->SetEnabled(!mask->enabled()); },
        [&](GameObject& g) {
            GameObject* to = nodes[pick(nodes.size())];
            // Climbing from the new parent finds out whether it is g itself or lies below g;
            // moving g there would close a loop in the tree.
            for (Transform* t = to->transform(); t; t = t->parent())
                if (t == g.transform()) return;
            if (g.GetComponent<RectTransform>()) g.transform()->SetParent(to->transform(), false);
        },
    };
    int hits = 0;
    for (int round = 0; round < 200; ++round) {
        // The first three nodes are the root canvases, and the offset keeps them out of the
        // changes.
        changes[pick(changes.size())](*nodes[3 + pick(nodes.size() - 3)]);
        // 200 rounds of 12 points make 2400 comparisons, so the final check asks for hits at more
        // than a tenth of them.
        for (int k = 0; k < 12; ++k) {
            const Vector2 p{uniform(0, 1280), uniform(0, 720)};
            const GameObject* want = HitByFullWalk(p, 1280, 720);
            const GameObject* got = UILayout::Raycast(p, 1280, 720);
            // Changes pile up from round to round, so the test stops at the first difference,
            // where the round number still points to its cause.
            ASSERT_EQ(got, want) << "round " << round << " at " << p.x << "," << p.y << ": " << (got ? got->name : "none")
                                 << " instead of " << (want ? want->name : "none");
            hits += got != nullptr;
        }
    }
    // The pointer met something often enough for the comparison to mean something.
    EXPECT_GT(hits, 240);
}
