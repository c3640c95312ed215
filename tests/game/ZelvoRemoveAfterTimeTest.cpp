/*
 * Checks that a timer destroys its own object once the delay has run out, and that destroying the
 * timer first prevents this.
 */
#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "game/ZelvoRemoveAfterTime.h"
#include "platform/Time.h"

namespace {

class ZelvoRemoveAfterTimeTest : public EngineTest {};

TEST_F(ZelvoRemoveAfterTimeTest, RemovesItsObjectAfterTheDelayOfScaledTime) {
    GameObject* effect = Make("Puff");
    effect->AddComponent<ZelvoRemoveAfterTime>()->removeAfterTime = 0.5f;
    Ref<GameObject> alive = effect;

    Step(24, 0.02f);  // 0.48 s
    EXPECT_TRUE(alive);
    // 26 frames make 0.52 s, just past the delay.
    Step(2, 0.02f);
    EXPECT_FALSE(alive);
}

TEST_F(ZelvoRemoveAfterTimeTest, CountsFromItsFirstFrameNotFromCreation) {
    GameObject* effect = Make("Puff");
    effect->SetActive(false);
    effect->AddComponent<ZelvoRemoveAfterTime>();
    Ref<GameObject> alive = effect;
    // Two seconds while inactive must not count.
    Step(100, 0.02f);
    EXPECT_TRUE(alive);

    effect->SetActive(true);
    // With the default delay, 49 frames (0.98 s) are too few and 52 (1.04 s) are enough.
    Step(49, 0.02f);
    EXPECT_TRUE(alive);
    Step(3, 0.02f);
    EXPECT_FALSE(alive);
}

TEST_F(ZelvoRemoveAfterTimeTest, RemovingTheTimerFirstKeepsTheObject) {
    GameObject* effect = Make("Shield");
    auto* timer = effect->AddComponent<ZelvoRemoveAfterTime>();
    timer->removeAfterTime = 0.5f;
    Ref<GameObject> alive = effect;
    Step(10, 0.02f);
    // Destroys only the component, 0.2 s into its 0.5 s.
    Destroy(timer);
    Step(100, 0.02f);
    EXPECT_TRUE(alive);
}

}  // namespace
