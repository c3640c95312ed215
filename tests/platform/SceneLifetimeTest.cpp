/*
 * Checks which objects outlive a scene change when trees cross between the loaded scene and the
 * persistent one. The fixture writes small JSON scenes and a template, loads First and keeps one
 * of its two roots, so a test starts with /Keep in the persistent scene and /Stage in the active
 * one. Tests then move or copy objects under these roots, load Second and look at what is left.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/SceneManager.h"

// An object belongs to the scene of its root, whichever way it got under that root.
class SceneLifetimeTest : public SceneFileTest {
protected:
    void SetUp() override {
        SceneFileTest::SetUp();
        Write("scenes/First.json", R"({"objects": [{"name": "Keep"}, {"name": "Stage"}]})");
        Write("scenes/Second.json", R"({"objects": [{"name": "Other"}]})");
        Write("templates/Piece.json", R"({"children": [{"name": "Part"}]})");
        ASSERT_TRUE(Engine::Get().LoadSceneNow("First"));
        keep = GameObject::Find("/Keep");
        stage = GameObject::Find("/Stage");
        DontDestroyOnLoad(keep);
    }
    void LoadSecond() {
        SceneManager::LoadScene("Second");
        // The new scene is looked up only after a frame has run. A fatal check here ends this
        // helper, not the test that called it.
        Step(1);
        ASSERT_NE(GameObject::Find("/Other"), nullptr);
    }
    GameObject* keep = nullptr;
    GameObject* stage = nullptr;
};

TEST_F(SceneLifetimeTest, ACopyMadeUnderAKeptRootIsKept) {
    GameObject* copy = Instantiate(Resources::Load("Piece"), keep->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->scene(), &Engine::Get().PersistentScene());
    LoadSecond();
    ASSERT_EQ(keep->transform()->childCount(), 1);
    EXPECT_EQ(keep->transform()->GetChild(0)->Find("Part")->gameObject->name, "Part");
}

TEST_F(SceneLifetimeTest, ASceneObjectParentedUnderAKeptRootIsKept) {
    stage->transform()->SetParent(keep->transform());
    LoadSecond();
    ASSERT_EQ(keep->transform()->childCount(), 1);
    EXPECT_EQ(keep->transform()->GetChild(0)->gameObject->name, "Stage");
}

TEST_F(SceneLifetimeTest, AKeptObjectParentedUnderASceneObjectGoesWithThatScene) {
    // The Ref turns false once the object is destroyed, whereas the raw pointer must not be read
    // after the load.
    Ref<GameObject> kept(keep);
    keep->transform()->SetParent(stage->transform());
    EXPECT_EQ(keep->scene(), &Engine::Get().ActiveScene());
    LoadSecond();
    EXPECT_FALSE(kept);
}

TEST_F(SceneLifetimeTest, KeepingAnyObjectOfATreeKeepsTheWholeTreeFromItsRoot) {
    GameObject* top = GameObject::Find("/Stage");
    GameObject* piece = Instantiate(Resources::Load("Piece"), top->transform());
    DontDestroyOnLoad(piece->transform()->Find("Part")->gameObject);
    LoadSecond();
    EXPECT_EQ(top->scene(), &Engine::Get().PersistentScene());
    EXPECT_EQ(top->transform()->childCount(), 1);
    EXPECT_NE(GameObject::Find("/Stage/Piece/Part"), nullptr);
}

TEST_F(SceneLifetimeTest, ASceneThatFailsToLoadLeavesTheRunningSceneInPlace) {
    // Half is valid and listed before Bad, so looking it up below checks that objects ahead of the
    // failure do not stay behind.
    Write("scenes/Broken.json", R"({"objects": [{"name": "Half"}, {"name": "Bad", "components": [{"type": "Nope"}]}]})");
    SceneManager::LoadScene("Broken");
    Step(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    EXPECT_EQ(GameObject::Find("/Stage"), stage);
    EXPECT_EQ(GameObject::Find("/Half"), nullptr);
    EXPECT_NE(LastError().find("scenes/Broken.json: /Bad"), std::string::npos) << LastError();
    // A second frame shows that the failed load does not take effect late.
    Step(1);
    EXPECT_EQ(GameObject::Find("/Stage"), stage);
}
