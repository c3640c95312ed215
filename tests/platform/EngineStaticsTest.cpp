/*
 * Checks that a static counter carries on through a scene load, while Engine::Reset puts the
 * registered statics, the clock, the tweens and the log back to their starting state.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "EngineTestSupport.h"
#include "platform/Time.h"
#include "platform/Tween.h"

namespace {
class Registrar : public Component {
public:
    static inline Ref<Registrar> instance;
    static inline int entries = 0;
    static inline std::map<std::string, int> cache{{"first", 1}};
    void Awake() override {
        instance = this;
        ++entries;
        cache["seen"] = entries;
    }
};
ZELVO_COMPONENT(Registrar);
ZELVO_RESET_STATICS(Registrar::entries, Registrar::cache);
}  // namespace

using EngineStaticsTest = EngineTest;

TEST_F(EngineStaticsTest, StaticsSurviveASceneLoadButNotANewEngine) {
    Make("A")->AddComponent<Registrar>();
    NextScene();
    Make("B")->AddComponent<Registrar>();
    EXPECT_EQ(Registrar::entries, 2);
    Time::timeScale = 0.5f;
    Step(3);
    // No frame follows before the reset, so the tween cannot have ended by itself.
    Tween::ValueTo(*Registrar::instance, 0, 1, 10, [](float) {});

    Engine::Reset();
    // Not in the reset list above: it reads unset because its object is gone.
    EXPECT_FALSE(Registrar::instance);
    EXPECT_EQ(Registrar::entries, 0);
    EXPECT_EQ(Registrar::cache, (std::map<std::string, int>{{"first", 1}}));
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(Time::frameCount, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_TRUE(LogSink::Lines().empty());
}
