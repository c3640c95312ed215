/*
 * Writes small JSON scenes and templates into a test folder, builds them through the engine or
 * straight through SceneBuilder, and checks the object trees or error messages that come out. Part
 * is the component whose fields show which values a file, a template or a default supplied.
 * Describe turns a tree into text, and LoadOutcome returns that text or the load's message, so two
 * loads can be compared as strings. The later tests use this to hold repeated loads equal to a
 * first load, and extended templates equal to the same tree written out by hand.
 */
#include <gtest/gtest.h>

#include <map>

#include "EngineTestSupport.h"
#include "platform/FieldCodecs.h"
#include "platform/SceneBuilder.h"
#include "platform/SceneManager.h"

namespace {
// Has fields of several kinds, so the tests can follow numbers, text, a colour, single references
// and a list of references from the file to the object.
class Part : public Component {
public:
    // Tests rely on these defaults to tell an omitted field from one that was set: count 3 or
    // label "none" means that no file gave a value.
    float speed = 10;
    int count = 3;
    std::string label = "none";
    Color tint{1, 1, 1, 1};
    // References are written as paths: "/B/Inner" starts at the root, "./Base/W1" at the object
    // that holds the component. A template is referenced as "@templates/Car".
    Ref<Transform> chassis;
    Ref<GameObject> spawn;
    std::vector<Ref<Transform>> wheels;
    // The names given here are the keys used in the JSON. A key that is not listed makes the load
    // fail, as "sped" does in a test below.
    static void Describe(Fields<Part>& f) {
        f.field("speed", &Part::speed).field("count", &Part::count).field("label", &Part::label)
         .field("tint", &Part::tint).field("chassis", &Part::chassis).field("spawn", &Part::spawn)
         .field("wheels", &Part::wheels);
    }
};
ZELVO_COMPONENT(Part);
}  // namespace

using SceneBuilderTest = SceneFileTest;

TEST_F(SceneBuilderTest, FieldsKeepDefaultsAndReferencesResolveAfterTheTreeExists) {
    // A refers to "/B/Inner" although B comes later in the list, so the reference can only be
    // resolved once all objects have been created.
    Write("scenes/S.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Part", "speed": 4, "chassis": "/B/Inner", "spawn": "@templates/Car"}]},
        {"name": "B", "tag": "Ground", "layer": "Ground", "position": [1, 2, 3], "children": [{"name": "Inner", "active": false}]}]})");
    Write("templates/Car.json", R"({"components": [{"type": "Part", "wheels": ["/Base/W0", "./Base/W1"]}],
        "children": [{"name": "Base", "children": [{"name": "W0"}, {"name": "W1"}]}]})");
    ASSERT_TRUE(Engine::Get().LoadSceneNow("S")) << LogSink::Lines().back().text;
    Scene& s = Engine::Get().ActiveScene();
    Part* a = s.FindPath("/A")->GetComponent<Part>();
    EXPECT_EQ(a->speed, 4);
    EXPECT_EQ(a->count, 3);
    EXPECT_EQ(a->label, "none");
    EXPECT_EQ(a->chassis.Get(), s.FindPath("/B/Inner")->transform());
    // The file gives the layer by name, and the object holds its number.
    EXPECT_EQ(s.FindPath("/B")->layer, 8);
    EXPECT_EQ(s.FindPath("/B")->transform()->position(), Vector3(1, 2, 3));
    ASSERT_TRUE(a->spawn);
    // The wheel must be the one inside the spawned template's own tree, which is why it is
    // compared with a search from that object's transform.
    EXPECT_EQ(a->spawn->GetComponent<Part>()->wheels[1].Get(), a->spawn->transform()->Find("Base/W1"));
    // Being inactive does not hide an object from FindPath.
    EXPECT_FALSE(s.FindPath("/B/Inner")->activeSelf());
}

TEST_F(SceneBuilderTest, ExtendsMergesComponentsByTypeAndChildrenByName) {
    Write("templates/Base.json", R"({"name": "Base", "components": [{"type": "Part", "speed": 5, "label": "base"}],
        "children": [{"name": "Body", "components": [{"type": "Part", "count": 1}]}, {"name": "Light"}]})");
    Write("templates/Fast.json", R"({"extends": "@templates/Base", "name": "Fast", "components": [{"type": "Part", "speed": 9}],
        "children": [{"name": "Body", "components": [{"type": "Part", "tint": "#FF0000"}]}, {"name": "Spoiler"}]})");
    GameObject* fast = SceneBuilder::Template("templates/Fast");
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(fast->name, "Fast");
    EXPECT_EQ(fast->GetComponent<Part>()->speed, 9);
    // Fast does not mention label, so the base's value remains while speed goes from 5 to 9 in the
    // same component.
    EXPECT_EQ(fast->GetComponent<Part>()->label, "base");
    Part* body = fast->transform()->Find("Body")->gameObject->GetComponent<Part>();
    // Both files give Body a Part. They merge into one that has count from the base and tint from
    // the extending file.
    EXPECT_EQ(body->count, 1);
    // A colour written with six hex digits gets full alpha.
    EXPECT_EQ(body->tint, Color(1, 0, 0, 1));
    // Body, Light and Spoiler: Body was merged into the existing child and not added a second
    // time.
    EXPECT_EQ(fast->transform()->childCount(), 3);
}

// Many nodes extend the same file, which is read once; a file changed on disk is read again.
TEST_F(SceneBuilderTest, ScenesExtendingATemplateSeeItsFileAsItIsNow) {
    Write("templates/Sign.json", R"({"components": [{"type": "Part", "label": "old"}]})");
    Write("scenes/S.json", R"({"objects": [{"name": "A", "extends": "@templates/Sign"},
        {"name": "B", "extends": "@templates/Sign", "components": [{"type": "Part", "count": 7}]}]})");
    ASSERT_TRUE(Engine::Get().LoadSceneNow("S"));
    EXPECT_EQ(GameObject::Find("/A")->GetComponent<Part>()->label, "old");
    EXPECT_EQ(GameObject::Find("/B")->GetComponent<Part>()->label, "old");
    EXPECT_EQ(GameObject::Find("/B")->GetComponent<Part>()->count, 7);
    // A's count is still the default 3, so B's 7 did not leak into the template data they share.
    EXPECT_EQ(GameObject::Find("/A")->GetComponent<Part>()->count, 3) << "B's own fields stay B's";
    Write("templates/Sign.json", R"({"components": [{"type": "Part", "label": "new"}]})");
    ASSERT_TRUE(Engine::Get().LoadSceneNow("S"));
    EXPECT_EQ(GameObject::Find("/A")->GetComponent<Part>()->label, "new");
    std::filesystem::remove(dir_ / "templates/Sign.json");
    EXPECT_FALSE(Engine::Get().LoadSceneNow("S")) << "a template gone from disk is not taken from memory";
}

// Within one load a template's chain is merged once for all the nodes extending it: what one node
// changes stays that node's, and a node extending a template further up sees only that part.
TEST_F(SceneBuilderTest, NodesExtendingOneChainEachGetTheirOwnMerge) {
    Write("templates/Root.json", R"({"components": [{"type": "Part", "speed": 1, "label": "root"}],
        "children": [{"name": "Wheel", "components": [{"type": "Part", "count": 4}]}]})");
    Write("templates/Mid.json", R"({"extends": "@templates/Root", "components": [{"type": "Part", "speed": 2}],
        "children": [{"name": "Roof"}]})");
    Write("templates/Top.json", R"({"extends": "@templates/Mid", "components": [{"type": "Part", "label": "top"}]})");
    // The chain is Top, Mid, Root. C enters it at Mid and the others at Top, while A and B also
    // change things of their own.
    Write("scenes/S.json", R"({"objects": [
        {"name": "A", "extends": "@templates/Top", "children": [{"name": "Wheel", "components": [{"type": "Part", "count": 9}]}]},
        {"name": "B", "extends": "@templates/Top", "components": [{"type": "Part", "speed": 7}], "children": [{"name": "Horn"}]},
        {"name": "C", "extends": "@templates/Mid"},
        {"name": "D", "extends": "@templates/Top"}]})");
    ASSERT_TRUE(Engine::Get().LoadSceneNow("S")) << LogSink::Lines().back().text;
    // Take /B: speed is 1 from Root, 2 from Mid and finally 7 from B itself; label goes from
    // "root" to "top"; Wheel keeps count 4 although A sets its own to 9; the children are Wheel,
    // Roof and Horn, so 3. /C never sees Top and keeps the label "root".
    const struct {
        const char* path;
        float speed;
        const char* label;
        int wheelCount;
        int children;
    } want[] = {{"/A", 2, "top", 9, 2}, {"/B", 7, "top", 4, 3}, {"/C", 2, "root", 4, 2}, {"/D", 2, "top", 4, 2}};
    for (const auto& w : want) {
        GameObject* g = GameObject::Find(w.path);
        ASSERT_NE(g, nullptr) << w.path;
        EXPECT_EQ(g->GetComponent<Part>()->speed, w.speed) << w.path;
        EXPECT_EQ(g->GetComponent<Part>()->label, w.label) << w.path;
        EXPECT_EQ(g->transform()->Find("Wheel")->gameObject->GetComponent<Part>()->count, w.wheelCount) << w.path;
        EXPECT_EQ(g->transform()->childCount(), w.children) << w.path;
    }
    // Only the bottom of the chain is rewritten. C extends Mid, whose file is unchanged, so the
    // new label shows up only if the load looks further down than the template C names.
    Write("templates/Root.json", R"({"components": [{"type": "Part", "speed": 1, "label": "root2"}]})");
    ASSERT_TRUE(Engine::Get().LoadSceneNow("S"));
    EXPECT_EQ(GameObject::Find("/C")->GetComponent<Part>()->label, "root2") << "the next load reads the chain again";
}

namespace {
// An object tree as text: what a load gave, to compare one load with another.
std::string Describe(const GameObject& g) {
    std::string out = g.name + "[" + g.tag.str() + " " + std::to_string(g.layer) + (g.activeSelf() ? "" : " off");
    const Vector3 p = g.transform()->localPosition;
    out += " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    for (const auto& c : g.Components()) {
        // Components of other types are passed over and leave no trace in the text.
        const auto* part = dynamic_cast<const Part*>(c.get());
        if (!part) continue;
        // The spawned object is shown by name, not address, so that separate loads can give equal
        // text. The fields tint, chassis and wheels are left out, so a test that depends on them
        // has to check them itself.
        out += " Part(" + std::to_string(part->speed) + " " + std::to_string(part->count) + " " + part->label +
               (part->spawn ? " @" + part->spawn->name : "") + (part->enabled() ? "" : " disabled") + ")";
    }
    // Children follow in their order within the tree, so two trees with the same children in
    // another order give different text.
    for (Transform* child : g.transform()->children()) out += " " + Describe(*child->gameObject);
    return out + "]";
}

// The scene's trees, or its load's message.
std::string LoadOutcome(const std::string& scene) {
    // This scene is local and ends with the function, so the trees are turned into text before
    // returning.
    Scene into(scene, false);
    std::vector<GameObject*> roots;
    std::string error;
    // Callers tell the two results apart by content: the messages name a file under "scenes/",
    // which the tree texts of these tests do not contain.
    if (!SceneBuilder::BuildScene(scene, into, roots, error)) return error;
    std::string out;
    for (GameObject* root : roots) out += Describe(*root) + "\n";
    return out;
}
}  // namespace

// A scene loaded before is built from what that load merged; each load still gives objects of its
// own, with the fields as the files give them.
TEST_F(SceneBuilderTest, LoadsOfOneSceneGiveObjectsOfTheirOwn) {
    Write("templates/Car.json", R"({"name": "Car", "tag": "Police", "components": [{"type": "Part", "speed": 6, "label": "car"}],
        "children": [{"name": "Wheel", "position": [1, 0, 2], "components": [{"type": "Part", "count": 4}]}]})");
    Write("templates/Fast.json", R"({"extends": "@templates/Car", "components": [{"type": "Part", "speed": 9}]})");
    Write("scenes/S.json", R"({"objects": [{"name": "A", "extends": "@templates/Fast", "components": [{"type": "Part", "spawn": "@templates/Car"}]},
        {"name": "B", "layer": "Ground", "children": [{"name": "Inner", "active": false}]}]})");
    // Taken before anything is changed; every round is compared with this text.
    const std::string first = LoadOutcome("S");
    // Shows that a tree was built, and that the tag came from Car through Fast to A.
    ASSERT_NE(first.find("A[Police"), std::string::npos) << first;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(Engine::Get().LoadSceneNow("S"));
        GameObject* a = GameObject::Find("/A");
        ASSERT_NE(a, nullptr);
        // What a player's run does to the loaded objects stays with them.
        a->name = "Moved";
        a->tag = "Untagged";
        a->GetComponent<Part>()->speed = 1;
        a->GetComponent<Part>()->label = "changed";
        a->transform()->Find("Wheel")->localPosition = Vector3(7, 7, 7);
        a->AddComponent<Part>();
        Engine::Get().ActiveScene().CreateObject("Extra", a->transform());
        Engine::Get().ActiveScene().FindPath("/B/Inner")->SetActive(true);
        // The changes above touch a name, a tag, fields, a child's position, the component list,
        // an added child and an active flag. If one of them had reached the data kept for later
        // loads, this text would differ from the first.
        EXPECT_EQ(LoadOutcome("S"), first) << "round " << round;
        // A template built again in a fresh engine comes from the same merge.
        Engine::Reset();
    }
}

// Extending a template gives the tree its merge writes out: children merged by name into the first
// of that name (an added one included, one merged into twice, one extending a template of its own),
// unnamed or new ones added in order, grandchildren alike, components merged by type; references
// into a base's children resolve; later loads, built from what the first one kept, agree.
TEST_F(SceneBuilderTest, ExtendedChildrenBuildAsTheMergeWritesThemOut) {
    Write("templates/Kit.json", R"({"components": [{"type": "Part", "label": "kit", "chassis": "./Body/Seat"}],
        "children": [{"name": "Body", "components": [{"type": "Part", "count": 1}], "children": [{"name": "Seat"}]},
                     {"name": "Light"}, {"name": "Light", "position": [0, 1, 0]}, {"name": "Spare", "extends": "@templates/Wheel"}]})");
    Write("templates/Wheel.json", R"({"components": [{"type": "Part", "label": "wheel"}], "children": [{"name": "Rim"}]})");
    Write("templates/Van.json", R"({"extends": "@templates/Kit", "children": [{"name": "Light", "position": [2, 0, 0]}]})");
    // B covers most merge rules. Its two Light entries both go into the base's first Light, giving
    // label "lit", count 6, the Ground layer and a child Bulb, while the second Light keeps only
    // its position. The first Horn is added as new and the second merges into it, so one Horn with
    // count 5 remains. The entry without a name matches nothing and is appended. D goes through
    // two merges: Van moves the first Light and D then switches that same one off.
    Write("scenes/S.json", R"({"objects": [
        {"name": "A", "extends": "@templates/Kit"},
        {"name": "B", "extends": "@templates/Kit", "children": [
            {"name": "Body", "children": [{"name": "Seat", "components": [{"type": "Part", "speed": 2}]}, {"name": "Belt"}]},
            {"name": "Light", "components": [{"type": "Part", "label": "lit"}]}, {"name": "Spare", "position": [0, 0, 3]},
            {"components": [{"type": "Part", "count": 8}]}, {"name": "Horn"}, {"name": "Horn", "components": [{"type": "Part", "count": 5}]},
            {"name": "Light", "layer": "Ground", "components": [{"type": "Part", "count": 6}], "children": [{"name": "Bulb"}]}]},
        {"name": "C", "extends": "@templates/Kit", "components": [{"type": "Part", "count": 4}], "children": []},
        {"name": "D", "extends": "@templates/Van", "children": [{"name": "Light", "active": false}]}]})");
    // These three pieces are parts of Kit's text, repeated wherever the hand-written scene needs
    // them unchanged.
    const std::string body = R"({"name": "Body", "components": [{"type": "Part", "count": 1}], "children": [{"name": "Seat"}]})";
    const std::string kitPart = R"("components": [{"type": "Part", "label": "kit", "chassis": "./Body/Seat"}])";
    const std::string rest = R"({"name": "Light", "position": [0, 1, 0]}, {"name": "Spare", "extends": "@templates/Wheel"})";
    // The expected result: the same four objects with the merges of Kit and Van carried out by
    // hand. When a rule of merging changes, this text has to change with it. Spare still extends
    // Wheel here, since that is the child's own template and not part of the merge under test.
    Write("scenes/Flat.json", R"({"objects": [
        {"name": "A", )" + kitPart + R"(, "children": [)" + body + R"(, {"name": "Light"}, )" + rest + R"(]},
        {"name": "B", )" + kitPart + R"(, "children": [
            {"name": "Body", "components": [{"type": "Part", "count": 1}], "children": [
                {"name": "Seat", "components": [{"type": "Part", "speed": 2}]}, {"name": "Belt"}]},
            {"name": "Light", "layer": "Ground", "components": [{"type": "Part", "label": "lit", "count": 6}], "children": [{"name": "Bulb"}]},
            {"name": "Light", "position": [0, 1, 0]}, {"name": "Spare", "extends": "@templates/Wheel", "position": [0, 0, 3]},
            {"components": [{"type": "Part", "count": 8}]}, {"name": "Horn", "components": [{"type": "Part", "count": 5}]}]},
        {"name": "C", "components": [{"type": "Part", "label": "kit", "chassis": "./Body/Seat", "count": 4}], "children": [)" + body +
                        R"(, {"name": "Light"}, )" + rest + R"(]},
        {"name": "D", )" + kitPart + R"(, "children": [)" + body + R"(,
            {"name": "Light", "position": [2, 0, 0], "active": false}, )" + rest + R"(]}]})");
    const std::string flat = LoadOutcome("Flat");
    // Makes sure that Flat gave a tree, because the comparisons below would say little if it had
    // failed.
    ASSERT_NE(flat.find("Horn"), std::string::npos) << flat;
    // The first pass does the merging; the later ones start from a reset engine and use what was
    // kept.
    for (int load = 0; load < 3; ++load) {
        EXPECT_EQ(LoadOutcome("S"), flat) << "load " << load;
        ASSERT_TRUE(Engine::Get().LoadSceneNow("S"));
        // Describe does not print chassis, so it is checked here: each root must point at the Seat
        // in its own tree, not at one in another object built from the same template.
        for (const char* root : {"/A", "/B", "/D"})
            EXPECT_EQ(GameObject::Find(root)->GetComponent<Part>()->chassis.Get(), GameObject::Find(root)->transform()->Find("Body/Seat"))
                << root << ", load " << load;
        Engine::Reset();
    }
    // A template's own child still may not extend it, merged into or not.
    Write("templates/Self.json", R"({"children": [{"name": "Again", "extends": "@templates/Self"}]})");
    // Each message gives the scene file, the object's path, the field and the reason. The scene is
    // named even when the faulty "extends" stands in a template. The last case adds a position to
    // Again, which must not hide the loop.
    const struct {
        const char* objects;
        const char* expected;
    } bad[] = {
        {R"({"name": "E", "extends": "@templates/Kit", "children": 5})", "scenes/Bad.json: /E: children: expected a list, got number"},
        {R"({"name": "E", "extends": "@templates/Self"})", "scenes/Bad.json: /E/Again: extends: \"@templates/Self\" would contain itself"},
        {R"({"name": "E", "extends": "@templates/Self", "children": [{"name": "Again", "position": [1, 0, 0]}]})",
         "scenes/Bad.json: /E/Again: extends: \"@templates/Self\" would contain itself"},
    };
    for (const auto& b : bad) {
        // The first piece is made a std::string because two character pointers cannot be joined
        // with +.
        Write("scenes/Bad.json", std::string(R"({"objects": [)") + b.objects + "]}");
        EXPECT_EQ(LoadOutcome("Bad"), b.expected) << b.objects;
    }
}

// Whatever changes on disk after a load, the next load gives what a first load of the files as they
// are now gives: the same trees or the same message.
TEST_F(SceneBuilderTest, ALoadAfterAFileChangedMatchesAFirstLoad) {
    // The files hang together so that each one matters to the scene: A extends Mid, which extends
    // Root; B extends Root directly and refers to Item.
    const std::map<std::string, std::string> start = {
        {"templates/Root.json", R"({"components": [{"type": "Part", "speed": 1, "label": "root"}], "children": [{"name": "Wheel"}]})"},
        {"templates/Mid.json", R"({"extends": "@templates/Root", "components": [{"type": "Part", "count": 2}]})"},
        {"templates/Item.json", R"({"name": "Item"})"},
        {"scenes/S.json", R"({"objects": [{"name": "A", "extends": "@templates/Mid"}, {"name": "B", "extends": "@templates/Root",
            "components": [{"type": "Part", "spawn": "@templates/Item"}]}]})"}};
    struct Case {
        const char* what;
        const char* file;
        const char* text;  // nullptr: the file is removed
    };
    // Some changes give another valid tree and others make the load fail. The expected result is
    // not written down, since it is whatever a first load gives. The last case rewrites a file
    // with the same text.
    const Case cases[] = {
        {"the scene's own fields", "scenes/S.json", R"({"objects": [{"name": "A", "extends": "@templates/Mid", "position": [0, 3, 0]}]})"},
        {"the base of a chain", "templates/Root.json", R"({"components": [{"type": "Part", "label": "new root"}]})"},
        {"the middle of a chain", "templates/Mid.json", R"({"extends": "@templates/Root", "children": [{"name": "Roof"}]})"},
        {"a chain that now loops", "templates/Root.json", R"({"extends": "@templates/Mid"})"},
        {"a base gone", "templates/Root.json", nullptr},
        {"a base that no longer parses", "templates/Root.json", R"({"components": [)"},
        {"a bad field in a base", "templates/Root.json", R"({"components": [{"type": "Part", "sped": 1}]})"},
        {"a referenced template gone", "templates/Item.json", nullptr},
        {"the scene gone", "scenes/S.json", nullptr},
        {"nothing", "templates/Item.json", R"({"name": "Item"})"},
    };
    // An output stream does not create folders, so the parents are made first. The stream is a
    // temporary that closes at the end of its statement, so each file is complete before a load
    // reads it.
    const auto writeAll = [](const std::filesystem::path& root, const std::map<std::string, std::string>& files) {
        for (const auto& [name, text] : files) {
            std::filesystem::create_directories((root / name).parent_path());
            std::ofstream(root / name) << text;
        }
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> now = start;
        // Writes the full set again, which restores whatever the case before changed or removed.
        writeAll(dir_.path, start);
        // Finding no "scenes/" in the outcome means that it is a tree and not a message.
        ASSERT_EQ(LoadOutcome("S").find("scenes/"), std::string::npos) << c.what << ": the start loads";
        Engine::Reset();
        // The second load matters: it runs after a reset, so the change below meets data already
        // kept from earlier loads.
        ASSERT_EQ(LoadOutcome("S").find("scenes/"), std::string::npos) << c.what << ": and loads again";
        if (c.text) {
            // Keeps the map equal to the folder on disk, because the fresh folder is filled from
            // it.
            now[c.file] = c.text;
            Write(c.file, c.text);
        } else {
            now.erase(c.file);
            std::filesystem::remove(dir_ / c.file);
        }
        Engine::Reset();
        const std::string again = LoadOutcome("S");
        // The same files in a folder no load has seen.
        TempDir fresh;
        std::filesystem::create_directories(fresh / "config");
        // The layer names are not in the map, so they are copied separately; otherwise the two
        // folders would differ in more than their place.
        std::filesystem::copy_file(dir_ / "config/layers.json", fresh / "config/layers.json");
        writeAll(fresh.path, now);
        // The messages give paths relative to this root, so those from the two folders can be
        // compared directly.
        SceneBuilder::SetAssetsRoot(fresh.path.string());
        Engine::Reset();
        const std::string first = LoadOutcome("S");
        // The root is shared by all loads and the fresh folder ends with this pass of the loop, so
        // it is set back before the next case starts.
        SceneBuilder::SetAssetsRoot(dir_.path.string());
        EXPECT_EQ(again, first) << c.what;
    }
}

TEST_F(SceneBuilderTest, BadFilesNameFileObjectPathAndField) {
    // Each scene holds one mistake and the whole message is compared, so a change of wording has
    // to be made here too. "/A/B" is the path to the object at fault, and "Part.sped" the
    // component and its field.
    struct Case { const char* scene; const char* expected; };
    Write("scenes/UnknownField.json", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Part", "sped": 1}]}]}]})");
    Write("scenes/UnknownType.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    Write("scenes/BadValue.json", R"({"objects": [{"name": "A", "components": [{"type": "Part", "count": "three"}]}]})");
    Write("scenes/BadRef.json", R"({"objects": [{"name": "A", "components": [{"type": "Part", "chassis": "/Missing"}]}]})");
    Write("scenes/BadJson.json", R"({"objects": [)");
    // Opens, but cannot be read.
    std::filesystem::create_directories(dir_ / "scenes/Folder.json");
    for (const Case& c : {Case{"Folder", "scenes/Folder.json: cannot open file"},
                          Case{"UnknownField", "scenes/UnknownField.json: /A/B: Part.sped: unknown field"},
                          Case{"UnknownType", "scenes/UnknownType.json: /A: unknown component type \"Nope\""},
                          Case{"BadValue", "scenes/BadValue.json: /A: Part.count: expected an integer, got the string \"three\""},
                          Case{"BadRef", "scenes/BadRef.json: /A: Part.chassis: cannot resolve \"/Missing\""}}) {
        EXPECT_EQ(LoadError(c.scene), c.expected);
    }
    // Only the file's name is looked for, which leaves the JSON parser's own wording open.
    EXPECT_NE(LoadError("BadJson").find("scenes/BadJson.json: "), std::string::npos);
    std::string error;
    EXPECT_FALSE(SceneBuilder::CheckAll(error));
    // Several scenes in the folder are bad, so the check does not depend on which one is reported.
    EXPECT_NE(error.find("scenes/"), std::string::npos);
}

TEST_F(SceneBuilderTest, UnknownSceneLogsAnErrorAndChangesNothing) {
    Write("scenes/S.json", R"({"objects": [{"name": "A"}]})");
    ASSERT_TRUE(Engine::Get().LoadSceneNow("S"));
    SceneManager::LoadScene("Nowhere");
    // LoadScene only makes a request; the attempt, and with it the logged error, comes when the
    // frame runs.
    Step(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "S");
    EXPECT_NE(GameObject::Find("/A"), nullptr);
    EXPECT_NE(LogSink::Lines().back().text.find("Nowhere"), std::string::npos);
}

TEST_F(SceneBuilderTest, SceneLoadHappensAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    Write("scenes/S.json", R"({"objects": [{"name": "A"}, {"name": "Keep"}]})");
    Write("scenes/T.json", R"({"objects": [{"name": "B"}]})");
    ASSERT_TRUE(Engine::Get().LoadSceneNow("S"));
    GameObject* keep = GameObject::Find("/Keep");
    DontDestroyOnLoad(keep);
    // A Ref turns false once its object is destroyed, so it can be tested after the load, when a
    // plain pointer would dangle.
    Ref<GameObject> a(GameObject::Find("/A"));
    SceneManager::LoadScene("T");
    // Still alive, because the old scene stays until the frame ends.
    EXPECT_TRUE(a);
    Step(1);
    EXPECT_FALSE(a);
    EXPECT_NE(GameObject::Find("/B"), nullptr);
    // The same pointer shows that the object was carried over and not built again; T.json has no
    // Keep of its own.
    EXPECT_EQ(GameObject::Find("/Keep"), keep);
}
