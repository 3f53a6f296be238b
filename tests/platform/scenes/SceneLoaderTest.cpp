// Scene files: a good scene wired before Awake, template instances with overrides, and the fault table.
#include "ProbeComponents.h"
#include "SceneTestSupport.h"

#include "platform/scenes/SceneDump.h"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

using ::testing::HasSubstr;

// Compares by distance, so the errors of all three axes together must stay below 0.0001.
bool Near(const Vector3& a, const Vector3& b) { return glm::length(a - b) < 1e-4f; }

TEST_F(SceneTest, GoodSceneLoadsFieldsHierarchyPosesAndWiresReferencesBeforeAwake) {
    const SceneLoadResult result = manager.LoadNow("Good");
    ASSERT_TRUE(result.ok()) << result.Summary();
    EXPECT_EQ(manager.ActiveScene().name, "Good");
    EXPECT_EQ(manager.ActiveScene().buildIndex, 1);

    GameObject* target = Object("Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->tag(), "Player");
    EXPECT_EQ(target->layer(), 3);
    EXPECT_TRUE(Near(target->transform().position(), Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(target->transform().forward(), Vector3(1, 0, 0)));  // yaw 90 turns forward to +x
    GameObject* hidden = Object("Target/Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(Near(hidden->transform().localScale(), Vector3(2, 2, 2)));

    auto* probe = Object("Probe")->GetComponent<FieldProbe>();
    ASSERT_NE(probe, nullptr);
    // Disabled, yet its Awake has run: the awakeSaw flags checked further down could not be true
    // otherwise.
    EXPECT_FALSE(probe->enabled());
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, 42);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->label, "hello");
    EXPECT_TRUE(Near(probe->offset, Vector3(1, 2, 3)));
    // The rotation is checked by what it does to +z, not by its four numbers, since q and -q are
    // the same turn.
    EXPECT_TRUE(Near(probe->turn * Vector3(0, 0, 1), Vector3(1, 0, 0)));
    EXPECT_FLOAT_EQ(probe->tint.r, 1.0f);
    // The alpha comes out as a byte fraction, 128 / 255 = 0.50196. A plain 0.5 would miss the
    // tolerance.
    EXPECT_NEAR(probe->tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(probe->curve.Length(), 2);
    EXPECT_FLOAT_EQ(probe->curve.Evaluate(1.0f), 10.0f);
    EXPECT_EQ(probe->mode, ProbeMode::Tow);
    EXPECT_EQ(probe->gears, (std::vector<float>{3.5f, 2.0f, 1.0f}));
    EXPECT_EQ(probe->target.get(), hidden);
    EXPECT_EQ(probe->targetComponent.get(), target->GetComponent<ProbeTarget>());
    ASSERT_NE(probe->spawnTemplate.get(), nullptr);
    EXPECT_TRUE(probe->spawnTemplate->IsTemplate());
    // A reference to a template yields the library's own template object, not an instance of it,
    // so the pointers must be equal.
    EXPECT_EQ(probe->spawnTemplate.get(), manager.templates().Get("Cart"));
    EXPECT_EQ(TemplateLibrary::Find("Cart"), manager.templates().Get("Cart"));

    // Awake ran once per probe in the scene (the disabled ones too, never the template's), each seeing its
    // references wired.
    EXPECT_EQ(Counts(engine).awakes, 3);
    EXPECT_TRUE(probe->awakeSawTarget);
    EXPECT_TRUE(probe->awakeSawComponent);
    EXPECT_TRUE(probe->awakeSawEventTarget);

    // Hit adds one and SetValue stores its argument, so a single Invoke has to leave one hit and
    // the value 4.5 on the target.
    probe->onFire.Invoke();
    EXPECT_EQ(target->GetComponent<ProbeTarget>()->hits, 1);
    EXPECT_FLOAT_EQ(target->GetComponent<ProbeTarget>()->lastValue, 4.5f);

    // The dump carries paths, poses and reflected field values.
    const Json dump = SceneDump::Capture(engine);
    EXPECT_EQ(dump["activeScene"]["name"], "Good");
    // Points into dump, which has to outlive it. The loop variable must stay a reference: the
    // address of a copy would dangle after each pass.
    const Json* probeEntry = nullptr;
    for (const Json& entry : dump["objects"]) {
        if (entry["path"] == "Probe") probeEntry = &entry;
    }
    ASSERT_NE(probeEntry, nullptr);
    const Json& fields = (*probeEntry)["components"][0];
    EXPECT_EQ(fields["type"], "FieldProbe");
    EXPECT_EQ(fields["enabled"], false);
    EXPECT_EQ(fields["count"], 42);
    // Enums are dumped by name and references by the path of their object, so the dump reads like
    // a scene file rather than showing 2 or a pointer.
    EXPECT_EQ(fields["mode"], "Tow");
    EXPECT_EQ(fields["target"], "Target/Hidden");
}

TEST_F(SceneTest, TemplateInstancesCopyTheTemplateWithOverridesAndTheirOwnReferences) {
    // Stops here if loading fails, because the lines below dereference objects that would not
    // exist.
    ASSERT_TRUE(manager.LoadNow("Good").ok());
    GameObject* cart = Object("Cart1");
    ASSERT_NE(cart, nullptr);
    EXPECT_FALSE(cart->IsTemplate());
    EXPECT_EQ(cart->tag(), "Vehicle");
    GameObject* wheel = Object("Cart1/Wheel");
    ASSERT_NE(wheel, nullptr);
    // The yaw turns (0, 1, 1) into (0, 1, -1); with the cart at (10, 0, 0) and unit scale that
    // gives (10, 1, -1).
    EXPECT_TRUE(Near(wheel->transform().position(), Vector3(10, 1, -1)));  // local (0,1,1) under a yaw of 180

    auto* probe = cart->GetComponent<FieldProbe>();
    EXPECT_TRUE(probe->enabled());  // switched on by the override; the template's stays off
    // Both carts come from one template, so an override that wrote to shared data instead of the
    // copy would show up here as an enabled second probe.
    EXPECT_FALSE(Object("Cart2")->GetComponent<FieldProbe>()->enabled());
    EXPECT_FLOAT_EQ(probe->speed, 7.0f);
    EXPECT_EQ(probe->label, "over");
    // Starts at 5 through an override on a child of the instance; the Invoke below must raise this
    // same counter to 6.
    EXPECT_EQ(wheel->GetComponent<ProbeTarget>()->hits, 5);
    // References inside the template point at this copy's own parts, wired before its Awake.
    EXPECT_EQ(probe->target.get(), wheel);
    EXPECT_EQ(probe->targetComponent.get(), wheel->GetComponent<ProbeTarget>());
    EXPECT_TRUE(probe->awakeSawTarget);
    probe->onFire.Invoke();
    EXPECT_EQ(wheel->GetComponent<ProbeTarget>()->hits, 6);
    // The template's own wheel still has 0 hits, which shows that neither the override of 5 nor
    // the instance's event call reached the template.
    EXPECT_EQ(
        manager.templates().Get("Cart")->transform().Find("Wheel")->gameObject().GetComponent<ProbeTarget>()->hits, 0);

    // Overridden references resolve inside the instance first, then from the scene root.
    auto* second = Object("Cart2")->GetComponent<FieldProbe>();
    // The path is found among Cart2's own parts here, while the next reference names nothing
    // inside the instance and falls back to the root object Target.
    EXPECT_EQ(second->target.get(), Object("Cart2/Wheel"));
    EXPECT_EQ(second->targetComponent.get(), Object("Target")->GetComponent<ProbeTarget>());
    EXPECT_NE(Object("Cart2/Flag"), nullptr);
}

// ---- the fault table ----

std::string DeepChildren(int levels) {
    // Each level opens one object and one array, so the JSON nests 2 * levels + 2 deep. 70 levels
    // give 142, under the nesting limit of 256 but over the hierarchy limit of 64; 10000 levels
    // give 20002 and hit the nesting limit first. That is how one helper reaches both errors.
    std::string text = R"({"name": "Deep", "objects": [)";
    for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

// Rows are filled in member order, so a new member belongs at the end with a default, or the
// existing rows shift. The last two members matter only to rows whose fault lies in a template
// file.
struct FaultCase {
    const char* what;
    std::string scene;
    std::string expected;                  // the error, after "<file>: "
    std::string templateFile = {};         // written to templates/Bad.json when set
    std::string erringFile = "Case.json";  // the file the error names
};

// Spliced in right after a component's opening brace. It is a std::string because + cannot join
// two raw string literals.
const std::string kProbe = R"("type": "FieldProbe")";

// Each row holds exactly one fault, as the test accepts exactly one error. Columns count from 1:
// {"objects": []} has 15 characters, so a NUL byte right behind it is at column 16, and text after
// a space is at column 17. The truncated file has 69 characters and is reported at column 70, one
// past its end. Adding a character to such a scene moves the expected column.
std::vector<FaultCase> FaultCases() {
    // Numbers fail at two stages. 1e999 exceeds even a double, so the parser rejects it with line
    // and column; 1e300 parses as a double but exceeds float, so the field check rejects it by
    // path alone. The NUL byte is appended through std::string(1, '\0') because building a string
    // from a literal would stop at that byte and drop the text after it.
    return {
        {"ground level that is not a number", R"({"groundLevel": "high", "objects": []})",
         "groundLevel: expected a height in metres (a finite number within ±10000)"},
        {"missing reference",
         R"({"objects": [{"name": "A", "components": [{)" + kProbe + R"(, "target": "Nowhere/Thing"}]}]})",
         "objects[0].components[0].target: expected an object at 'Nowhere/Thing' (no root object named 'Nowhere')"},
        {"missing child on a reference path",
         R"({"objects": [{"name": "A", "components": [{)" + kProbe + R"(, "target": "A/Wheel"}]}]})",
         "objects[0].components[0].target: expected an object at 'A/Wheel' (no child named 'Wheel' under 'A')"},
        {"wrong type", R"({"objects": [{"name": "A", "components": [{)" + kProbe + R"(, "speed": "fast"}]}]})",
         "objects[0].components[0].speed: expected a finite number"},
        {"number beyond any float",
         R"({"objects": [{"name": "A", "components": [{)" + kProbe + R"(, "offset": [0, 1e999, 0]}]}]})",
         "objects[0].components[0].offset[1] (line 1, column 84): invalid JSON, number overflow parsing '1e999'"},
        {"number beyond float range",
         R"({"objects": [{"name": "A", "components": [{)" + kProbe + R"(, "speed": 1e300}]}]})",
         "objects[0].components[0].speed: expected a finite number within float range"},
        {"position beyond float range", R"({"objects": [{"name": "A", "position": [0, -1e39, 0]}]})",
         "objects[0].position: expected an array of 3 finite numbers within float range"},
        {"integer beyond int range",
         R"({"objects": [{"name": "A", "components": [{)" + kProbe + R"(, "count": 9223372036854775807}]}]})",
         "objects[0].components[0].count: expected an integer from -2147483648 to 2147483647"},
        {"enum number outside its names",
         R"({"objects": [{"name": "A", "components": [{)" + kProbe + R"(, "mode": 99}]}]})",
         "objects[0].components[0].mode: expected an enum value from 0 to 2"},
        {"event argument beyond int range",
         R"({"objects": [{"name": "A", "components": [{"type": "ProbeTarget"}, {)" + kProbe +
             R"(, "onFire": [{"target": "A", "component": "ProbeTarget", "method": "SetValue", "argument": 1e40}]}]}]})",
         "objects[0].components[1].onFire[0].argument: expected a bool, number, string"},
        {"NUL byte and more after the scene",
         std::string(R"({"objects": []})") + std::string(1, '\0') + R"({"objects": [{"name": "X"}]})",
         "(line 1, column 16): invalid JSON, a NUL byte"},
        {"text after the scene", R"({"objects": []} {"objects": []})", "(line 1, column 17): invalid JSON"},
        {"NaN", R"({"objects": [{"name": "A", "position": [0, NaN, 0]}]})",
         "objects[0].position[1] (line 1, column 44): invalid JSON, invalid literal"},
        {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "objects[0].components[0].type: expected a known component type, not 'Nope'"},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{)" + kProbe + R"(, "sped": 1}]}]})",
         "objects[0].components[0].sped: expected a field of FieldProbe (one of flag, count, speed"},
        {"key given twice",
         R"({"objects": [{"name": "A", "components": [{)" + kProbe + R"(, "speed": 1, "speed": 2}]}]})",
         "objects[0].components[0].speed: expected each key once in an object"},
        {"unknown object key", R"({"objects": [{"name": "A", "posiiton": [0, 0, 0]}]})",
         "objects[0].posiiton: expected a key of a scene object"},
        {"truncated file", R"({"name": "T", "objects": [{"name": "A", "components": [{"type": "Fiel)",
         "objects[0].components[0].type (line 1, column 70): invalid JSON"},
        {"empty file", "", "(line 1, column 1): invalid JSON, unexpected end of input"},
        {"10,000-deep nesting", DeepChildren(10000), "expected nesting depth at most 256"},
        {"hierarchy deeper than 64", DeepChildren(70), "expected hierarchy depth at most 64"},
        {"missing template", R"({"objects": [{"template": "Ghost"}]})",
         "objects[0].template: expected a known template, not 'Ghost'"},
        {"unknown event method",
         R"({"objects": [{"name": "A", "components": [{"type": "ProbeTarget"}, {)" + kProbe +
             R"(, "onFire": [{"target": "A", "component": "ProbeTarget", "method": "Nope"}]}]}]})",
         "objects[0].components[1].onFire[0].method: expected a method of ProbeTarget, not 'Nope'"},
        {"wrong event argument",
         R"({"objects": [{"name": "A", "components": [{"type": "ProbeTarget"}, {)" + kProbe +
             R"(, "onFire": [{"target": "A", "component": "ProbeTarget", "method": "SetValue", "argument": "x"}]}]}]})",
         "objects[0].components[1].onFire[0].method: expected a float argument for ProbeTarget.SetValue"},
        {"ambiguous path through duplicate names",
         R"({"objects": [{"name": "A"}, {"name": "A"}, {"name": "B", "components": [{)" + kProbe +
             R"(, "target": "A"}]}]})",
         "objects[2].components[0].target: expected an object at 'A' (2 root objects are named 'A'"},
        {"reference to an object without the component",
         R"({"objects": [{"name": "Plain"}, {"name": "B", "components": [{)" + kProbe +
             R"(, "targetComponent": "Plain"}]}]})",
         "objects[1].components[0].targetComponent: expected an object with the referenced component"},
        {"template path leaving the asset folder", R"({"templates": ["../../etc/passwd"], "objects": []})",
         "templates[0]: expected a relative path inside the asset folder, not '../../etc/passwd'"},
        {"bad field inside a template file",
         R"({"templates": ["templates/Bad.json"], "objects": [{"template": "Bad"}]})",
         "root.children[0].components[0].nope: expected a field of ProbeTarget",
         R"({"template": "Bad", "root": {"name": "Bad", "children": [{"name": "C", "components": [{"type": "ProbeTarget", "nope": 1}]}]}})",
         "templates/Bad.json"},
        {"reference inside a template to the scene",
         R"({"templates": ["templates/Bad.json"], "objects": [{"name": "Outside"}, {"template": "Bad"}]})",
         "root.components[0].target: expected an object of the template at 'Outside'",
         R"({"template": "Bad", "root": {"name": "Bad", "components": [{)" + kProbe + R"(, "target": "Outside"}]}})",
         "templates/Bad.json"},
    };
}

// The scene key is the one written at registration, not the class name: scenes outlive a rename.
TEST_F(SceneTest, AComponentIsFoundByItsSceneKeyNotByItsClassName) {
    // Declared before the engine: locals are destroyed in reverse order, so the files are still
    // there while the engine shuts down.
    TempFolder folder;
    Engine caseEngine;
    SceneManager& caseManager = caseEngine.AddSubsystem<SceneManager>(OptionsFor(folder.Path()));
    const std::string file = folder.Write("scenes/Keyed.json", R"({"name": "Keyed", "objects": [
        {"name": "Old", "components": [{"type": "OldProbe", "count": 3}]}]})");
    // LoadNow is given the path that Write returned, whereas the tests above load a scene by its
    // name, "Good".
    const SceneLoadResult result = caseManager.LoadNow(file);
    ASSERT_TRUE(result.ok()) << result.Summary();
    auto* probe = caseEngine.Find("Old")->GetComponent<RenamedProbe>();
    ASSERT_NE(probe, nullptr);
    // The default is 0, so 3 shows that the fields were read too, not just that the component was
    // created.
    EXPECT_EQ(probe->count, 3);
    EXPECT_STREQ(RenamedProbe::StaticType().name.c_str(), "OldProbe");

    const std::string byClass = folder.Write("scenes/ByClass.json", R"({"name": "ByClass", "objects": [
        {"name": "New", "components": [{"type": "RenamedProbe"}]}]})");
    // The same class under its C++ name is an unknown type, so the load must fail.
    EXPECT_FALSE(caseManager.LoadNow(byClass).ok());
}

// A scene's ground level raises its whole world: every root object, its children with it, and no field values.
TEST_F(SceneTest, AGroundLevelRaisesEveryRootObjectAndItsChildren) {
    TempFolder folder;
    Engine caseEngine;
    SceneManager& caseManager = caseEngine.AddSubsystem<SceneManager>(OptionsFor(folder.Path()));
    const std::string file = folder.Write("scenes/High.json", R"({"name": "High", "groundLevel": 2.5, "objects": [
        {"name": "Cart", "position": [1, 0.5, 3], "children": [{"name": "Body", "position": [0, 1, 0]}]},
        {"name": "Probe", "components": [{"type": "FieldProbe", "offset": [1, 2, 3]}]}]})");
    const SceneLoadResult result = caseManager.LoadNow(file);
    ASSERT_TRUE(result.ok()) << result.Summary();
    // The root's own height adds to the level: 0.5 + 2.5 = 3.
    EXPECT_TRUE(Near(caseEngine.Find("Cart")->transform().position(), Vector3(1, 3, 3)));
    // The child rises once, through its parent: 3 + 1 = 4. Adding the level to children as well
    // would give 6.5.
    EXPECT_TRUE(Near(caseEngine.Find("Cart/Body")->transform().position(), Vector3(1, 4, 3)));
    EXPECT_TRUE(Near(caseEngine.Find("Cart/Body")->transform().localPosition(), Vector3(0, 1, 0)));
    // A vector field is data, not a place in the world, so its y stays 2 and does not become 4.5.
    EXPECT_TRUE(Near(caseEngine.Find("Probe")->GetComponent<FieldProbe>()->offset, Vector3(1, 2, 3)));
    // Leaves the fixture's engine current before caseEngine is destroyed at the end of the test.
    engine.MakeCurrent();
}

TEST_F(SceneTest, SceneSetCallsPassAnObjectOrNoneToMethodsTakingAComponent) {
    TempFolder folder;
    Engine caseEngine;
    SceneManager& caseManager = caseEngine.AddSubsystem<SceneManager>(OptionsFor(folder.Path()));
    // Chooser refers to Cart/Body, which comes later in the file, so references can be resolved
    // only after all objects exist. The two calls cover both arguments: an object for Chooser's
    // probe, and null for Body's.
    const std::string file = folder.Write("scenes/Pick.json", R"({"name": "Pick", "objects": [
        {"name": "Chooser", "components": [
          {"type": "ProbeTarget"},
          {"type": "FieldProbe", "onFire": [
            {"target": "Chooser", "component": "ProbeTarget", "method": "Pick", "argument": {"object": "Cart/Body"}},
            {"target": "Cart/Body", "component": "ProbeTarget", "method": "Pick", "argument": null}]}]},
        {"name": "Cart", "children": [{"name": "Body", "components": [{"type": "ProbeTarget"}]}]}]})");
    const SceneLoadResult result = caseManager.LoadNow(file);
    ASSERT_TRUE(result.ok()) << result.Summary();
    GameObject* chooser = caseEngine.Find("Chooser");
    GameObject* body = caseEngine.Find("Cart/Body");
    chooser->GetComponent<FieldProbe>()->onFire.Invoke();
    // The scene names an object but Pick takes a ProbeTarget, so the call must hand over that
    // object's component.
    EXPECT_EQ(chooser->GetComponent<ProbeTarget>()->picked, body->GetComponent<ProbeTarget>());
    // picked is null from the start, so null alone would not prove that the call took place; the
    // count does.
    EXPECT_EQ(body->GetComponent<ProbeTarget>()->picks, 1);
    EXPECT_EQ(body->GetComponent<ProbeTarget>()->picked, nullptr);  // "none" clears

    // An object given to a method that takes a number is refused with its place.
    const std::string wrong = folder.Write("scenes/Wrong.json", R"({"name": "Wrong", "objects": [
        {"name": "A", "components": [{"type": "ProbeTarget"}, {"type": "FieldProbe", "onFire": [
          {"target": "A", "component": "ProbeTarget", "method": "SetValue", "argument": {"object": "A"}}]}]}]})");
    const SceneLoadResult refused = caseManager.LoadNow(wrong);
    ASSERT_FALSE(refused.ok());
    // The path ends in ".argument" here, while the fault table's string argument for the same
    // method is reported at ".method".
    EXPECT_THAT(refused.errors.front(), HasSubstr("objects[0].components[1].onFire[0].argument: expected a float"));
}

// Every row runs the same sequence: load a scene that works, take a baseline, load the faulty one,
// then check the message, the log and that the first scene is untouched.
TEST_F(SceneTest, EveryFaultGivesOneMessageWithFileAndPathAndKeepsThePreviousScene) {
    for (const FaultCase& fault : FaultCases()) {
        SCOPED_TRACE(fault.what);
        TempFolder folder;
        // A fresh engine and folder per row keep counts, templates and files of one fault from
        // reaching the next.
        Engine caseEngine;
        SceneManager& caseManager = caseEngine.AddSubsystem<SceneManager>(OptionsFor(folder.Path()));
        // Keeper's Ticker is the sign of life: its count goes up by one per frame for as long as
        // this scene runs. It has no FieldProbe, which the awakes check below relies on.
        const std::string previous = folder.Write(
            "scenes/Previous.json",
            R"({"name": "Previous", "objects": [{"name": "Keeper", "components": [{"type": "Ticker"}]}]})");
        ASSERT_TRUE(caseManager.LoadNow(previous).ok());
        // One frame runs before the baseline is taken, so the counts below describe a scene that
        // is already running.
        caseEngine.Frame(0.02f);
        const size_t objectsBefore = caseEngine.AllObjects().size();
        const int updatesBefore = Counts(caseEngine).tickerUpdates;
        // Written only for rows that fault inside a template; in the others no such file exists.
        if (!fault.templateFile.empty()) folder.Write("templates/Bad.json", fault.templateFile);
        const std::string file = folder.Write("scenes/Case.json", fault.scene);

        // Drops what loading the previous scene logged, so that the error count below covers the
        // faulty load alone.
        logCapture.Clear();
        const SceneLoadResult result = caseManager.LoadNow(file);
        ASSERT_FALSE(result.ok());
        // One fault must not set off follow-up errors, such as a complaint about a reference to an
        // object that was itself refused.
        ASSERT_EQ(result.errors.size(), 1u) << result.errors.front();
        // Errors name the full path. For a template fault this is the folder plus
        // "templates/Bad.json", not the scene file that asked for the template.
        const std::string erring = fault.erringFile == "Case.json" ? file : folder.Path() + "/" + fault.erringFile;
        // rfind with position 0 can match only at the start, so this is a starts-with test: the
        // message must open with the file.
        EXPECT_EQ(result.errors.front().rfind(erring + ": ", 0), 0u) << result.errors.front();
        EXPECT_THAT(result.errors.front(), HasSubstr(fault.expected));
        // One log line, naming the first error.
        size_t errorLines = 0;
        for (const LogEntry& entry : logCapture.Entries()) {
            // Lines of other levels are allowed; only errors are counted.
            if (entry.level != LogLevel::Error) continue;
            ++errorLines;
            EXPECT_THAT(entry.text, HasSubstr(result.errors.front()));
        }
        EXPECT_EQ(errorLines, 1u);

        // Nothing of the new scene remains, none of it woke, and the previous scene keeps running.
        caseEngine.Frame(0.02f);
        // Only FieldProbe raises this count and the previous scene has none, so anything above 0
        // would come from the refused scene.
        EXPECT_EQ(Counts(caseEngine).awakes, 0);
        EXPECT_EQ(caseEngine.AllObjects().size(), objectsBefore);
        EXPECT_EQ(caseManager.ActiveScene().name, "Previous");
        EXPECT_EQ(caseEngine.LoadedScenes().size(), 2u);  // Previous and the survivors' scene
        // The previous scene lists no templates, so any name here would be left over from the
        // failed load.
        EXPECT_TRUE(caseManager.templates().Names().empty());
        // Exactly one step for one frame: no step would mean the previous scene had stopped, two
        // that its Ticker ran twice.
        EXPECT_EQ(Counts(caseEngine).tickerUpdates, updatesBefore + 1);
    }
    // The case engines are gone by now, so the fixture's engine is made current before the test
    // ends.
    engine.MakeCurrent();
}

}  // namespace
}  // namespace engine::testing
