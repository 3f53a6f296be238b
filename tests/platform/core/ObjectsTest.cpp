// Objects in the hierarchy: finding, poses and re-parenting, templates and their copies, interfaces,
// and process-wide state kept per engine.
#include "Recorder.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/math/Rotations.h"

#include <gtest/gtest.h>

namespace enginetest {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// An interface implemented by a component, found through the component queries.
struct IDrivable {
    virtual ~IDrivable() = default;
    virtual int Wheels() const = 0;
};
class Cart : public engine::Behaviour, public IDrivable {
public:
    ENGINE_COMPONENT(Cart, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<Cart>& type) {
        type.Field("wheels", &Cart::wheels).Field("partner", &Cart::partner).Field("self", &Cart::self);
    }
    int Wheels() const override { return wheels; }
    int wheels = 4;
    Ref<Recorder> partner;  // another object's component
    Ref<GameObject> self;   // an object inside the same hierarchy
    bool awokeWithPartner = false;

protected:
    void Awake() override { awokeWithPartner = static_cast<bool>(partner) && static_cast<bool>(self); }
};
ENGINE_REGISTER_AS(Cart, "Cart")

// Makes a copy of `make` when it wakes (at the scene's root), or two under itself at its first frame: content
// whose copies make copies of what made them.
class Breeder : public engine::Behaviour {
public:
    ENGINE_COMPONENT(Breeder, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<Breeder>& type) {
        type.Field("make", &Breeder::make).Field("whenAwake", &Breeder::whenAwake);
    }
    Ref<GameObject> make;
    bool whenAwake = false;

protected:
    void Awake() override {
        if (whenAwake && make) engine().Instantiate(*make);
    }
    void Start() override {
        if (whenAwake || !make) return;
        for (int i = 0; i < 2; ++i) engine().Instantiate(*make, &transform());
    }
};
ENGINE_REGISTER_AS(Breeder, "Breeder")

class ObjectsTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(ObjectsTest, FindingByNamePathTagAndType) {
    GameObject& canvas = engine.CreateObject("Canvas");
    GameObject& panel = engine.CreateObject("Panel", &canvas.transform());
    GameObject& button = engine.CreateObject("Button", &panel.transform());
    button.SetTag("Player");
    button.AddComponent<Recorder>();
    GameObject& hidden = engine.CreateObject("Hidden", &panel.transform());
    hidden.AddComponent<Recorder>();
    hidden.SetActive(false);
    GameObject& prefab = engine.CreateTemplate("Button");
    prefab.AddComponent<Recorder>();

    EXPECT_EQ(engine.Find("Button"), &button);  // templates are never found
    EXPECT_EQ(engine.Find("Canvas/Panel/Button"), &button);
    EXPECT_EQ(engine.Find("Hidden"), nullptr);  // inactive
    EXPECT_EQ(engine.FindWithTag("Player"), &button);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfTypeAll<Recorder>().size(), 3u);  // inactive and templates too
    EXPECT_EQ(canvas.transform().Find("Panel/Hidden"), &hidden.transform());
    EXPECT_EQ(canvas.transform().FindDeep("Button"), &button.transform());
    EXPECT_EQ(canvas.GetComponentInChildren<Recorder>(), button.GetComponent<Recorder>());
    EXPECT_EQ(canvas.GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(button.GetComponentInParent<engine::Transform>(), &button.transform());
    EXPECT_EQ(button.Path(), "Canvas/Panel/Button");
}

TEST_F(ObjectsTest, ReparentingKeepsTheWorldPoseOrTheLocalPose) {
    GameObject& parent = engine.CreateObject("Parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    GameObject& child = engine.CreateObject("Child");
    child.transform().SetPosition({0, 0, 5});

    child.transform().SetParent(&parent.transform(), true);
    ExpectNear(child.transform().position(), {0, 0, 5});
    ExpectNear(child.transform().localPosition(), {-5, 0, -10});  // yaw 90 turns +z onto +x

    child.transform().SetParent(nullptr);
    child.transform().SetParent(&parent.transform(), false);
    ExpectNear(child.transform().localPosition(), {0, 0, 5});
    ExpectNear(child.transform().position(), {15, 0, 0});
    ExpectNear(child.transform().forward(), {1, 0, 0});
    EXPECT_EQ(parent.transform().GetChild(0), &child.transform());
}

// World poses are worked out when read: whatever was moved in between, and in whatever order the levels are read,
// a read sees every ancestor's latest pose; a write of the pose a part already has changes nothing.
TEST_F(ObjectsTest, WorldPosesFollowEveryAncestorWhateverWasReadInBetween) {
    GameObject& a = engine.CreateObject("A");
    GameObject& b = engine.CreateObject("B", &a.transform());
    GameObject& c = engine.CreateObject("C", &b.transform());
    GameObject& d = engine.CreateObject("D");
    b.transform().SetLocalPosition({0, 1, 0});
    c.transform().SetLocalPosition({0, 0, 1});
    d.transform().SetLocalPosition({5, 0, 0});
    ExpectNear(c.transform().position(), {0, 1, 1});
    a.transform().SetPosition({10, 0, 0});
    ExpectNear(b.transform().position(), {10, 1, 0});  // the middle read first
    a.transform().SetRotation(engine::math::Euler(0, 90, 0));
    a.transform().SetPosition({20, 0, 0});
    ExpectNear(c.transform().position(), {21, 1, 0});  // a quarter turn right: local forward is world +x
    // Both parents have been worked out once as often: the new one's matrix is still taken up.
    ExpectNear(d.transform().position(), {5, 0, 0});
    c.transform().SetParent(&d.transform(), false);
    ExpectNear(c.transform().position(), {5, 0, 1});
    c.transform().SetParent(&b.transform(), true);
    ExpectNear(c.transform().position(), {5, 0, 1});
    a.transform().SetPosition({30, 0, 0});
    ExpectNear(c.transform().position(), {15, 0, 1});  // it moves with its new parent now

    const uint64_t version = c.transform().version();
    c.transform().SetLocalPositionAndRotation(c.transform().localPosition(), c.transform().localRotation());
    EXPECT_EQ(c.transform().version(), version);
    c.transform().SetLocalPosition(c.transform().localPosition() + Vector3(0, 0, 1));
    EXPECT_EQ(c.transform().version(), version + 1);
}

TEST_F(ObjectsTest, InstantiateCopiesFieldsAndRewiresInnerReferencesBeforeAwake) {
    GameObject& shared = engine.CreateObject("Shared");
    auto& partner = shared.AddComponent<Recorder>();
    GameObject& prefab = engine.CreateTemplate("Cart");
    GameObject& body = engine.CreateObject("Body", &prefab.transform());
    auto& cart = prefab.AddComponent<Cart>();
    cart.wheels = 6;
    cart.partner = partner;
    cart.self = body;

    GameObject& spawnPoint = engine.CreateObject("Spawn");
    const Quaternion facing = engine::math::Euler(0, 90, 0);
    GameObject& copy = engine.Instantiate(prefab, {1, 2, 3}, facing, &spawnPoint.transform());
    auto* copied = copy.GetComponent<Cart>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copy.name(), "Cart(Clone)");
    EXPECT_EQ(copied->wheels, 6);
    EXPECT_EQ(copied->partner.get(), &partner);                                   // outside the copy: kept
    EXPECT_EQ(copied->self.get(), &copy.transform().Find("Body")->gameObject());  // inside: the copy's own
    EXPECT_TRUE(copied->awokeWithPartner);
    ExpectNear(copy.transform().position(), {1, 2, 3});
    EXPECT_EQ(copy.transform().parent(), &spawnPoint.transform());
    EXPECT_FALSE(cart.awokeWithPartner);  // the template itself never runs
}

// Copies that make copies of what made them stop at Engine::kMaxCopyDepth, with one error line: the copy that
// would go deeper is an empty, inactive stand-in. Without it a copy made while waking recursed until the stack
// overflowed, and copies made at their first frame under themselves grew within one frame until memory ran out.
TEST_F(ObjectsTest, CopiesMadeByCopiesStopAtTheDepthLimitWithOneLine) {
    const struct {
        const char* what;
        bool whenAwake;
        int copies;  // real copies made, the first included; 0: not counted exactly
    } cases[] = {
        {"one copy each, made while it wakes", true, Engine::kMaxCopyDepth},
        // The second copy of each also copies the first, made under it a moment before: a few dozen, not 2^n.
        {"two copies each, made under itself at its first frame", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine world;
        GameObject& breeder = world.CreateTemplate("Breeder");
        auto& breeds = breeder.AddComponent<Breeder>();
        breeds.make = breeder;
        breeds.whenAwake = c.whenAwake;
        engine::LogCapture log;
        world.Instantiate(breeder);
        auto count = [&world](int& copies, int& standIns) {
            copies = standIns = 0;
            for (GameObject* object : world.AllObjects()) {
                if (object->IsTemplate() || !object->name().starts_with("Breeder(Clone)")) continue;
                if (object->GetComponent<Breeder>()) {
                    ++copies;
                } else {
                    ++standIns;
                    EXPECT_FALSE(object->activeSelf());
                }
            }
        };
        for (int frame = 0; frame < 3; ++frame) world.Frame(1.0f / 60.0f);
        int copies = 0;
        int standIns = 0;
        count(copies, standIns);
        if (c.copies > 0) {
            EXPECT_EQ(copies, c.copies);
        }
        EXPECT_LT(copies, 500);
        EXPECT_GE(standIns, 1);
        for (int frame = 0; frame < 30; ++frame) world.Frame(1.0f / 30.0f);
        int later = 0;
        int laterStandIns = 0;
        count(later, laterStandIns);
        EXPECT_EQ(later, copies) << "it has stopped growing";
        EXPECT_EQ(laterStandIns, standIns);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("A copy of 'Breeder' was refused"), std::string::npos) << log.Lines()[0];
    }
}

TEST_F(ObjectsTest, InterfacesAreFoundThroughComponentQueriesAndTheirRefsGoMissing) {
    GameObject& object = engine.CreateObject("Cart");
    object.AddComponent<Cart>();
    auto* drivable = object.GetComponent<IDrivable>();
    ASSERT_NE(drivable, nullptr);
    EXPECT_EQ(drivable->Wheels(), 4);
    Ref<IDrivable> ref(drivable);
    EXPECT_EQ(engine.FindObjectsOfType<IDrivable>().size(), 1u);
    engine.Destroy(object);
    EXPECT_TRUE(ref.IsMissing());
}

// Finds by a base class or an interface read the engine's index by class: still in scene order (objects by
// creation, then their components), a component added later to an older object in its object's place, a class
// first seen after an earlier query found too, and a destroyed component gone at once.
TEST_F(ObjectsTest, FindsByBaseClassOrInterfaceKeepSceneOrderAsTheSceneChanges) {
    GameObject& a = engine.CreateObject("A");
    GameObject& b = engine.CreateObject("B");
    auto& bRecorder = b.AddComponent<Recorder>();
    EXPECT_EQ(engine.FindObjectsOfType<IDrivable>().size(), 0u);  // no such class yet
    auto& aCart = a.AddComponent<Cart>();
    auto& aRecorder = a.AddComponent<Recorder>();
    GameObject& c = engine.CreateObject("C");
    auto& cCart = c.AddComponent<Cart>();
    using Behaviours = std::vector<engine::Behaviour*>;
    EXPECT_EQ(engine.FindObjectsOfType<engine::Behaviour>(), (Behaviours{&aCart, &aRecorder, &bRecorder, &cCart}));
    EXPECT_EQ(engine.FindObjectOfType<engine::Behaviour>(), &aCart);
    EXPECT_EQ(engine.FindObjectsOfType<IDrivable>(), (std::vector<IDrivable*>{&aCart, &cCart}));
    EXPECT_EQ(engine.FindObjectsOfType<engine::Transform>().size(), 3u);

    engine.Destroy(aCart);
    EXPECT_EQ(engine.FindObjectOfType<IDrivable>(), &cCart);
    engine.Destroy(c);
    EXPECT_EQ(engine.FindObjectOfType<IDrivable>(), nullptr);
    engine.Frame(0.02f);  // frees them
    EXPECT_EQ(engine.FindObjectsOfType<engine::Behaviour>(), (Behaviours{&aRecorder, &bRecorder}));
    // The emptied class comes back with a new member.
    auto& bCart = b.AddComponent<Cart>();
    EXPECT_EQ(engine.FindObjectsOfType<IDrivable>(), (std::vector<IDrivable*>{&bCart}));
}

TEST_F(ObjectsTest, SurvivorsOutliveTheirSceneAndOthersGo) {
    engine::Scene& first = *engine.activeScene();
    GameObject& keeper = engine.CreateObject("Keeper");
    engine.DontDestroyOnLoad(keeper);
    Ref<GameObject> gone(engine.CreateObject("Gone"));
    engine.UnloadScene(first);
    EXPECT_TRUE(keeper.IsAlive());
    EXPECT_TRUE(gone.IsMissing());
    EXPECT_EQ(engine.Find("Keeper"), &keeper);
}

engine::ProcessValue<int> sharedCounter{7};

TEST(ProcessStateTest, EachEngineHasItsOwnProcessWideValues) {
    Engine first;
    *sharedCounter = 42;
    {
        Engine second;  // current now
        EXPECT_EQ(*sharedCounter, 7);
        *sharedCounter = 3;
    }
    first.MakeCurrent();
    EXPECT_EQ(*sharedCounter, 42);
    first.processState().Reset();
    EXPECT_EQ(*sharedCounter, 7);
}

}  // namespace
}  // namespace enginetest
