// The lifecycle callbacks and the order of one frame, as components see them.
#include "Recorder.h"

#include <gtest/gtest.h>

namespace enginetest {
namespace {

using engine::Engine;
using engine::GameObject;
using Lines = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    Lines Take() { return std::exchange(Journal(), {}); }
    Engine engine;
};

TEST_F(LifecycleTest, ActiveObjectAwakensAtOnceAndStartsBeforeItsFirstFrameStep) {
    GameObject& object = engine.CreateObject("A");
    object.AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable"}));

    engine.Frame(0.02f);  // one physics step is due, but a component gets physics steps only once started
    EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
    engine.Frame(0.02f);
    EXPECT_EQ(Take(), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakensOnlyWhenActivated) {
    GameObject& parent = engine.CreateObject("P");
    parent.SetActive(false);
    GameObject& child = engine.CreateObject("C", &parent.transform());
    child.AddComponent<Recorder>();
    engine.Frame(0.02f);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"C.Awake", "C.OnEnable"}));
    parent.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"C.OnDisable"}));
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"C.OnEnable"}));  // Awake only once
    engine.Frame(0.01f);
    EXPECT_EQ(Take(), (Lines{"C.Start", "C.Update", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakensButNeitherEnablesNorStartsUntilEnabled) {
    GameObject& object = engine.CreateObject("A");
    engine.BeginBuild();
    auto& recorder = object.AddComponent<Recorder>();
    recorder.SetEnabled(false);
    engine.EndBuild();
    EXPECT_EQ(Take(), (Lines{"A.Awake"}));
    engine.Frame(0.01f);
    EXPECT_TRUE(Take().empty());
    recorder.SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"A.OnEnable"}));
    engine.Frame(0.01f);
    EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
}

// Switching a behaviour on or off inside an open build waits for the build's end, as activation does: nothing
// wakes before every reference of the build is wired, and a live object toggled meanwhile catches up then.
TEST_F(LifecycleTest, EnablingDuringABuildWaitsForItsEnd) {
    GameObject& live = engine.CreateObject("L");
    auto& liveRecorder = live.AddComponent<Recorder>();
    Take();
    engine.BeginBuild();
    GameObject& built = engine.CreateObject("B");
    auto& builtRecorder = built.AddComponent<Recorder>();
    builtRecorder.SetEnabled(false);
    builtRecorder.SetEnabled(true);
    liveRecorder.SetEnabled(false);
    EXPECT_TRUE(Take().empty());
    engine.EndBuild();
    EXPECT_EQ(Take(), (Lines{"B.Awake", "B.OnEnable", "L.OnDisable"}));
    GameObject& prefab = engine.CreateTemplate("T");
    prefab.AddComponent<Recorder>().SetEnabled(false);
    EXPECT_TRUE(Take().empty());  // a template's components never run
}

TEST_F(LifecycleTest, DestroyIsMissingAtOnceAndFreedAtTheEndOfTheFrame) {
    GameObject& object = engine.CreateObject("A");
    auto& recorder = object.AddComponent<Recorder>();
    engine::Ref<Recorder> ref(recorder);
    engine::Ref<GameObject> objectRef(object);
    engine.Frame(0.01f);
    Take();

    engine.Destroy(object);
    EXPECT_EQ(Take(), (Lines{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_TRUE(ref.IsMissing());
    EXPECT_TRUE(objectRef.IsMissing());
    EXPECT_TRUE(ref.WasAssigned());
    EXPECT_EQ(engine.Find("A"), nullptr);
    engine.Frame(0.01f);
    EXPECT_TRUE(Take().empty());
}

// Frees over several frames, some below the share of dead entries that sweeps a list and some above it, with new
// objects made between: every frame step, find and tag list keeps creation order and holds only the living.
TEST_F(LifecycleTest, FreeingInEveryFrameKeepsFrameOrderFindsAndTagsOfTheRest) {
    std::vector<engine::Ref<GameObject>> objects;  // read missing once destroyed
    auto make = [&](int i) {
        GameObject& object = engine.CreateObject("O" + std::to_string(i));
        object.AddComponent<Recorder>();
        if (i % 2 == 0) object.SetTag("Even");
        engine.CreateObject("Child", &object.transform()).AddComponent<Recorder>();
        objects.emplace_back(object);
    };
    for (int i = 0; i < 24; ++i) make(i);
    engine.CreateObject("Last").AddComponent<LateRunner>();
    engine.Frame(0.02f);
    auto expectRest = [&] {
        Lines expected;
        std::vector<GameObject*> even;
        std::vector<Recorder*> recorders;
        for (const engine::Ref<GameObject>& object : objects) {
            if (!object) continue;
            if (object->CompareTag("Even")) even.push_back(object.get());
            if (auto* own = object->GetComponent<Recorder>()) {
                expected.push_back(object->name() + ".Update");
                recorders.push_back(own);
            }
            expected.push_back("Child.Update");
            recorders.push_back(object->transform().GetChild(0)->gameObject().GetComponent<Recorder>());
        }
        expected.push_back("Last.LateRunner");
        Take();
        engine.Frame(0.02f);
        Lines updates;
        for (const std::string& line : Take()) {
            if (line.ends_with(".Update") || line.ends_with(".LateRunner")) updates.push_back(line);
        }
        EXPECT_EQ(updates, expected);
        EXPECT_EQ(engine.FindGameObjectsWithTag("Even"), even);
        EXPECT_EQ(engine.FindObjectsOfType<Recorder>(), recorders);
        const auto living = std::count_if(objects.begin(), objects.end(), [](const auto& o) { return bool(o); });
        EXPECT_EQ(engine.AllObjects().size(), static_cast<std::size_t>(2 * living + 1));  // each with its child
    };
    engine.Destroy(*objects[3]);  // one: a tombstone in each list
    engine.Frame(0.02f);
    expectRest();
    for (int i = 0; i < 24; i += 3) {  // enough to sweep
        if (objects[static_cast<std::size_t>(i)]) engine.Destroy(*objects[static_cast<std::size_t>(i)]);
    }
    engine.Destroy(*objects[1]->GetComponent<Recorder>());  // a component alone
    make(24);
    make(25);
    engine.Frame(0.02f);
    expectRest();
    EXPECT_EQ(engine.Find("O6"), nullptr);
    EXPECT_EQ(engine.Find("O25"), objects[25].get());
    // Added again, it is found in its object's place, the first of the living (O0 is gone).
    auto& again = objects[1]->AddComponent<Recorder>();
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), &again);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    GameObject& object = engine.CreateObject("A");
    auto& recorder = object.AddComponent<Recorder>();
    engine::Ref<Recorder> ref(recorder);
    engine.Destroy(recorder);
    EXPECT_TRUE(ref.IsMissing());
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(object.IsAlive());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameSeconds) {
    GameObject& object = engine.CreateObject("A");
    engine::Ref<GameObject> ref(object);
    engine.Destroy(object, 0.5f);
    for (int i = 0; i < 24; ++i) engine.Frame(0.02f);
    EXPECT_FALSE(ref.IsMissing());
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    EXPECT_TRUE(ref.IsMissing());
}

TEST_F(LifecycleTest, ExecutionOrderRunsLaterClassesAfterOrdinaryOnes) {
    engine.CreateObject("Late").AddComponent<LateRunner>();
    engine.CreateObject("Plain").AddComponent<Recorder>();
    engine.Frame(0.01f);
    Lines lines = Take();
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    EXPECT_LT(at("Plain.Update"), at("Late.LateRunner"));
}

// Switched on in a frame step, it starts before that frame's late steps (a camera is placed before the frame is
// drawn); its own first frame step is in the next frame.
TEST_F(LifecycleTest, ComponentAddedDuringAFrameStepStartsBeforeItsFirstLateStep) {
    struct Spawner : engine::Behaviour {
        void Update() override {
            if (!spawned) gameObject().AddComponent<Recorder>();
            spawned = true;
        }
        bool spawned = false;
        const engine::TypeInfo& GetType() const override { return Behaviour::StaticType(); }
    };
    GameObject& object = engine.CreateObject("S");
    object.AddComponent<Spawner>();
    engine.Frame(0.01f);
    EXPECT_EQ(Take(), (Lines{"S.Awake", "S.OnEnable", "S.Start", "S.LateUpdate"}));
    engine.Frame(0.01f);
    EXPECT_EQ(Take(), (Lines{"S.FixedUpdate", "S.Update", "S.LateUpdate"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowGameTimeWithACapAndTimeScale) {
    auto& recorder = engine.CreateObject("A").AddComponent<Recorder>();
    engine.Frame(0.0f);
    struct Case {
        float realDt;
        float timeScale;
        int expectedSteps;
    };
    const Case cases[] = {
        {0.02f, 1.0f, 1},   // one step per 0.02 s
        {0.05f, 1.0f, 2},   // 0.05 s: two steps, 0.01 s carried
        {0.01f, 1.0f, 1},   // the carried 0.01 s completes a step
        {0.10f, 0.0f, 0},   // paused: none
        {2.00f, 1.0f, 16},  // a slow frame advances at most 1/3 s: 16 steps, not 100
        {0.04f, 0.5f, 1},   // half speed
    };
    for (const Case& c : cases) {
        engine.time().timeScale = c.timeScale;
        const int before = recorder.physicsSteps;
        engine.Frame(c.realDt);
        EXPECT_EQ(recorder.physicsSteps - before, c.expectedSteps) << "realDt " << c.realDt;
    }
    EXPECT_NEAR(engine.time().realtimeSinceStartup, 2.22, 1e-5);
}

TEST_F(LifecycleTest, FrameStepsReachOverridesDeclaredInABaseClassAndSkipClassesWithout) {
    GameObject& object = engine.CreateObject("A");
    auto& inherited = object.AddComponent<InheritedStepCounter>();
    engine.Frame(0.01f);
    engine.Frame(0.01f);
    EXPECT_EQ(inherited.steps, 2);
    EXPECT_EQ(inherited.FrameCallbacks(), engine::kCallsUpdate);
    EXPECT_EQ(object.transform().FrameCallbacks(), 0);
    EXPECT_EQ(object.AddComponent<Recorder>().FrameCallbacks(), engine::kCallsAllFrameSteps);
}

TEST_F(LifecycleTest, TextFormNamesObjectAndType) {
    GameObject& object = engine.CreateObject("Tractor");
    auto& recorder = object.AddComponent<Recorder>();
    EXPECT_EQ(recorder.ToString(), "Tractor (Recorder)");
    EXPECT_EQ(object.ToString(), "Tractor (GameObject)");
}

}  // namespace
}  // namespace enginetest
