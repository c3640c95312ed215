/*
 * Checks that the first scene load brings up one set of service singletons, and that later loads
 * of the same scene keep those very objects.
 */
#include "services/JServicesRoot.h"

#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "ads/AdsDataHelper.h"
#include "ads/JAdController.h"
#include "ads/JAdsHandler.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "services/JAllCalls.h"

namespace {

class JServicesRootTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
    }
};

TEST_F(JServicesRootTest, TheFirstSceneBringsOneRootThatOutlivesEveryReload) {
    ASSERT_TRUE(Engine::Get().LoadSceneNow("ZelvoGame"));
    Step(2);
    ASSERT_TRUE(JAllCalls::instance);
    JAllCalls* facade = JAllCalls::instance.Get();
    JAdController* controller = JAdController::instance.Get();
    ASSERT_TRUE(controller && AdsDataHelper::instance && JAdsHandler::instance);
    // Living in the persistent scene is what lets the object survive the reloads below.
    EXPECT_EQ(facade->gameObject->scene(), &Engine::Get().PersistentScene());
    for (int reload = 0; reload < 2; ++reload) {
        ASSERT_TRUE(Engine::Get().RequestSceneLoad("ZelvoGame"));
        Step(2);
        EXPECT_EQ(JAllCalls::instance.Get(), facade);
        EXPECT_EQ(JAdController::instance.Get(), controller);
        // Equal pointers alone would not reveal a second copy that failed to register itself; the
        // object count would show 2.
        EXPECT_EQ(FindObjectsOfType<JAllCalls>().size(), 1u);
    }
}

}  // namespace
