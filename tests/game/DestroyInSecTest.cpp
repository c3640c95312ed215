/*
 * Checks that an object carrying the timer component is still there after 99 frames (1.98 s) and
 * gone after 101 (2.02 s).
 */
#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "game/DestroyInSec.h"

namespace {

class DestroyInSecTest : public EngineTest {};

TEST_F(DestroyInSecTest, RemovesItsObjectTwoSecondsAfterCreation) {
    GameObject* effect = Make("Flash");
    effect->AddComponent<DestroyInSec>();
    Ref<GameObject> alive = effect;

    Step(99, 0.02f);  // 1.98 s
    EXPECT_TRUE(alive);
    Step(2, 0.02f);
    EXPECT_FALSE(alive);
}

}  // namespace
