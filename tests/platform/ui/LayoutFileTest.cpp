// Interface layouts come from scene files: every widget field, events included, reads through the reflection
// tables, and a scripted tap drives a button exactly as an injected touch does.
#include "UiFixture.h"

#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/FixedJoystick.h"
#include "platform/ui/Toggle.h"

#include <functional>

namespace {

using engine::GameObject;
using engine::Json;
using uitest::UiFixture;
using uitest::UiProbe;

// The part of a scene loader that reads component fields: object paths resolve in the engine, references
// are wired once everything is read, and errors are kept with their JSON path.
class FieldReader final : public engine::LoadContext {
public:
    explicit FieldReader(engine::Engine& world) : world_(world) {}

    // Works in two passes: each key is looked up in the component's field table and converted,
    // then the deferred steps run. A bad field does not stop the loop, so one call reports all the
    // bad fields it meets.
    bool Read(engine::Component& component, const Json& fields) {
        bool ok = true;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // While this scope lives, Path() ends in the current key, so a failure inside the
            // conversion is reported as, say, "$.deadZone".
            engine::PathScope scope(*this, "." + it.key());
            const engine::FieldInfo* field = component.GetType().FindField(it.key());
            if (!field) {
                Fail("a field of " + component.GetType().name, {});
                ok = false;
                continue;
            }
            // The conversion stands before "&& ok" so that it still runs after an earlier field
            // has failed.
            ok = field->fromJson(&component, it.value(), *this) && ok;
        }
        // Runs even after failures. A step must not call Defer itself, as growing the vector would
        // invalidate this loop.
        for (auto& step : deferred_) step();
        deferred_.clear();
        // The errors are checked too, which catches those reported by deferred steps. They are not
        // cleared between calls, so after one failure later reads with the same reader also return
        // false.
        return ok && errors.empty();
    }

    // A reference that is not a string and a name that finds nothing give the same result: null,
    // with the expected thing put in error. Nothing is added to errors here, and on success error
    // is left untouched.
    GameObject* ResolveObject(const Json& reference, std::string& error) override {
        GameObject* found = reference.is_string() ? world_.Find(reference.get<std::string>()) : nullptr;
        if (!found) error = "an existing object";
        return found;
    }
    // The step runs at the end of Read, so whatever it captures must live until then.
    void Defer(std::function<void()> step) override { deferred_.push_back(std::move(step)); }
    // An empty path means the place being read now.
    void Fail(const std::string& expected, const std::string& path) override {
        errors.push_back((path.empty() ? Path() : path) + ": expected " + expected);
    }
    // Segments are joined with no separator because each brings its own, such as the dot that Read
    // puts before a key.
    std::string Path() const override {
        std::string path = "$";
        for (const std::string& segment : path_) path += segment;
        return path;
    }
    void PushPath(const std::string& segment) override { path_.push_back(segment); }
    // Each pop must match an earlier push; popping an empty vector is undefined.
    void PopPath() override { path_.pop_back(); }

    std::vector<std::string> errors;

private:
    engine::Engine& world_;
    std::vector<std::string> path_;
    std::vector<std::function<void()>> deferred_;
};

class LayoutFileTest : public UiFixture {
protected:
    // The layouts below find this object by its name, so it must exist before they are read.
    GameObject& probeObject = world.CreateObject("Probe");
    UiProbe& probe = probeObject.AddComponent<UiProbe>();
    FieldReader reader{world};
};

TEST_F(LayoutFileTest, ButtonReadFromTheFileFiresItsSceneSetCallsOnATap) {
    GameObject& object = world.CreateObject("Horn", &canvasObject.transform());
    // Components are made by type name, as a file would name them. Anchors and pivot at the lower
    // right with an offset of (-20, 20) and a size of 160 put the button at x 1740 to 1900 and y
    // 20 to 180.
    ASSERT_TRUE(reader.Read(*object.AddComponent(*engine::TypeRegistry::Find("RectTransform")),
                            Json::parse(R"({"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                            "anchoredPosition": [-20, 20], "sizeDelta": [160, 160]})")));
    ASSERT_TRUE(reader.Read(*object.AddComponent(*engine::TypeRegistry::Find("Image")),
                            Json::parse(R"({"color": "#FF000080", "sprite": "horn", "raycastTarget": true})")));
    ASSERT_TRUE(reader.Read(*object.AddComponent(*engine::TypeRegistry::Find("Button")),
                            Json::parse(R"({"onPointerDown": [{"target": "Probe", "component": "UiProbe",
                                                               "method": "SetFlag", "argument": true}],
                                            "onPointerUp": [{"target": "Probe", "component": "UiProbe",
                                                             "method": "SetFlag", "argument": false}],
                                            "onClick": [{"target": "Probe", "component": "UiProbe",
                                                         "method": "Count"}]})")))
        << (reader.errors.empty() ? "" : reader.errors.front());
    // The centre of that square: (1820, 100).
    Tap({1920 - 100, 100});
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"SetFlag(true)", "SetFlag(false)", "Count"}));
}

TEST_F(LayoutFileTest, ToggleHandsItsStateToASceneSetCallAndBadFieldsNameTheirPath) {
    GameObject& object = Widget("ShowBody", {0, 0}, {100, 100});
    auto& toggle = object.AddComponent<engine::Toggle>();
    // Starting from off makes the tap turn it on, and "$value" is replaced by the new state,
    // giving SetFlag(true).
    ASSERT_TRUE(reader.Read(toggle, Json::parse(R"({"isOn": false, "onValueChanged": [
        {"target": "Probe", "component": "UiProbe", "method": "SetFlag", "argument": "$value"}]})")));
    Tap({960, 540});
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"SetFlag(true)"}));

    auto& stick = object.AddComponent<engine::FixedJoystick>();
    // Both fields are wrong, and both must be reported by the one call.
    EXPECT_FALSE(reader.Read(stick, Json::parse(R"({"axisOptions": "Diagonal", "deadZone": "big"})")));
    ASSERT_EQ(reader.errors.size(), 2u);
    EXPECT_EQ(reader.errors[0], "$.axisOptions: expected one of Both, Horizontal, Vertical");
    EXPECT_EQ(reader.errors[1], "$.deadZone: expected a finite number within float range");
}

TEST_F(LayoutFileTest, ScriptedTapDrivesAButtonTheSameAsAnInjectedTouch) {
    auto& button = Widget("Exit", {660, 340}, {200, 100}).AddComponent<engine::Button>();
    std::vector<std::string> journal;
    button.onPointerDown.AddListener([&] { journal.push_back("down@" + std::to_string(world.time().frameCount)); });
    button.onClick.AddListener([&] { journal.push_back("click@" + std::to_string(world.time().frameCount)); });

    // An injected touch at the button's centre (1620, 880) on a 960 x 540 screen: pressed in frame 1.
    input.SetScreenSize(960, 540);
    // Both phases are queued before any frame runs, yet they are handled one per frame: the press
    // in frame 1, the release and click in frame 2. On the half-size screen (1620, 880) becomes
    // (810, 440).
    input.InjectTouch(1, engine::TouchPhase::Began, {810, 440});
    input.InjectTouch(1, engine::TouchPhase::Ended, {810, 440});
    Frame();
    Frame();
    // A copy, since the journal is cleared and used again for the script.
    const std::vector<std::string> injected = journal;
    ASSERT_EQ(injected, (std::vector<std::string>{"down@1", "click@2"}));

    // The same tap from a script in reference coordinates, due at once with the shortest press.
    journal.clear();
    std::string error;
    auto script =
        engine::ScriptedInput::Parse(Json::parse(R"([{"at": 0, "tap": [1620, 880], "for": 0}])"), "tap.json", error);
    // Parse gives null on failure and puts the reason in error. This must be checked before the
    // script is moved into the input below.
    ASSERT_TRUE(script) << error;
    input.SetSource(std::move(script));
    Frame();
    Frame();
    // Frames 3 and 4 follow the two already run, with the same gap of one frame between press and
    // click as for the injected touch.
    EXPECT_EQ(journal, (std::vector<std::string>{"down@3", "click@4"}));
}

}  // namespace
