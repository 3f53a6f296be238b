// The bonnet pop-up shared by two tractors, the bonnet's swing, hiding it, and the body-shell toggle.
#include "implements/BonnetTriggerZone.h"
#include "implements/TractorBodyVisibilityToggle.h"
#include "implements/TractorBonnetInteraction.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

// Two tractors 10 m apart, each with a bonnet and a zone around it, the shared pop-up with its five buttons,
// and the player (a capsule tagged "Player") placed directly.
struct BonnetRig {
    BonnetRig() {
        engine::log::SetConsoleEnabled(false);
        world.AddSubsystem<engine::PhysicsWorld>();
        popup = &world.CreateObject("BonnetPopup");
        popup->SetActive(false);
        open = &Button("OpenBonnetButton");
        close = &Button("CloseBonnetButton");
        hide = &Button("HideBonnetButton");
        unhide = &Button("ShowBonnetButton");
        done = &Button("ClosePopupButton");
        a = &Tractor("TractorA", 0.0f);
        b = &Tractor("TractorB", 10.0f);
        player = &world.CreateObject("Player");
        player->SetTag("Player");
        player->transform().SetPosition({0.0f, 0.0f, -20.0f});
        player->AddComponent<engine::CharacterController>().center = {0.0f, 1.0f, 0.0f};
        Frame();
    }
    ~BonnetRig() { engine::log::SetConsoleEnabled(true); }

    engine::Button& Button(const char* name) {
        return world.CreateObject(name, &popup->transform()).AddComponent<engine::Button>();
    }
    TractorBonnetInteraction& Tractor(const char* name, float x) {
        engine::GameObject& root = world.CreateObject(name);
        root.transform().SetPosition({x, 0.0f, 0.0f});
        root.AddComponent<engine::Rigidbody>().isKinematic = true;
        auto& bonnet = root.AddComponent<TractorBonnetInteraction>();
        bonnet.bonnetObject = &world.CreateObject("Bonnet", &root.transform());
        bonnet.popupUI = popup;
        bonnet.openButton = open;
        bonnet.closeButton = close;
        bonnet.hideButton = hide;
        bonnet.unhideButton = unhide;
        bonnet.closePopupButton = done;
        engine::GameObject& zone = world.CreateObject("BonnetZone", &root.transform());
        zone.transform().SetLocalPosition({0.0f, 1.0f, 2.0f});
        auto& box = zone.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {3.0f, 2.0f, 2.0f};
        zone.AddComponent<BonnetTriggerZone>().bonnetInteraction = &bonnet;
        return bonnet;
    }
    // Walks the player into a tractor's zone (or far away) and lets the triggers see it.
    void StandAt(float x, float z) {
        player->transform().SetPosition({x, 0.0f, z});
        Frame(2);
    }
    float AngleX(const TractorBonnetInteraction& bonnet) const {
        return TractorBonnetInteraction::NormalizeAngle(bonnet.bonnetObject->transform().localEulerAngles().x);
    }
    void Frame(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) world.Frame(dt);
    }
    bool Shown(const engine::Button* button) const { return button->gameObject().activeSelf(); }

    engine::Engine world;
    engine::GameObject* popup = nullptr;
    engine::Button* open = nullptr;
    engine::Button* close = nullptr;
    engine::Button* hide = nullptr;
    engine::Button* unhide = nullptr;
    engine::Button* done = nullptr;
    TractorBonnetInteraction* a = nullptr;
    TractorBonnetInteraction* b = nullptr;
    engine::GameObject* player = nullptr;
};

TEST(BonnetTest, AnglesAbove180ReadAsNegative) {
    const float rows[][2] = {{300.0f, -60.0f}, {180.0f, 180.0f}, {181.0f, -179.0f}, {-60.0f, -60.0f}, {0.0f, 0.0f}};
    for (const auto& [angle, read] : rows) EXPECT_EQ(TractorBonnetInteraction::NormalizeAngle(angle), read) << angle;
}

TEST(BonnetTest, OpensInSixTenthsOfASecondAndACloseMidSwingTurnsBackFromWhereItIs) {
    BonnetRig rig;
    rig.StandAt(0.0f, 2.0f);
    ASSERT_TRUE(rig.popup->activeSelf());
    EXPECT_TRUE(rig.Shown(rig.open) && !rig.Shown(rig.close));

    rig.open->Press();
    EXPECT_TRUE(rig.Shown(rig.close) && !rig.Shown(rig.open));
    rig.Frame(18);  // 0.3 s at 100 degrees per second
    const float midway = rig.AngleX(*rig.a);
    EXPECT_NEAR(midway, -30.0f, 2.0f);
    rig.close->Press();
    rig.Frame(1);
    EXPECT_GT(rig.AngleX(*rig.a), midway);  // back toward closed at once, from the present angle
    rig.Frame(18);
    EXPECT_NEAR(rig.AngleX(*rig.a), 0.0f, 0.01f);
    EXPECT_FALSE(rig.a->isRotating);

    // A full open at uneven frame times ends exactly at the open angle.
    rig.open->Press();
    for (float dt : {1.0f / 144.0f, 1.0f / 30.0f, 1.0f / 60.0f}) rig.Frame(12, dt);  // 0.65 s
    EXPECT_NEAR(rig.AngleX(*rig.a), -60.0f, 0.01f);
    EXPECT_FALSE(rig.a->isRotating);
    EXPECT_NEAR(rig.AngleX(*rig.b), 0.0f, 0.01f);  // the other tractor's bonnet never moved
}

TEST(BonnetTest, ABonnetReadingThreeHundredDegreesClosesFromMinusSixty) {
    BonnetRig rig;
    rig.a->bonnetObject->transform().SetLocalEulerAngles({300.0f, 0.0f, 0.0f});
    rig.a->isBonnetOpen = true;
    rig.StandAt(0.0f, 2.0f);
    rig.close->Press();
    rig.Frame(37);  // 0.6 s and a frame: the short way from -60 to 0
    EXPECT_NEAR(rig.AngleX(*rig.a), 0.0f, 0.01f);
    EXPECT_FALSE(rig.a->isRotating);
}

TEST(BonnetTest, ThePopUpFollowsTheLastZoneEnteredAndLeavingAnOldZoneKeepsItOpen) {
    BonnetRig rig;
    rig.StandAt(0.0f, 2.0f);
    EXPECT_EQ(TractorBonnetInteraction::currentInteraction(rig.world).get(), rig.a);
    // Into B's zone while A still owns the pop-up (the player touches both zones for a moment).
    rig.player->transform().SetPosition({10.0f, 0.0f, 2.0f});
    rig.Frame(2);
    EXPECT_EQ(TractorBonnetInteraction::currentInteraction(rig.world).get(), rig.b);
    EXPECT_TRUE(rig.popup->activeSelf());
    EXPECT_EQ(rig.open->onClick.RuntimeListenerCount(), 1u);  // A's binding went
    rig.open->Press();
    rig.Frame(40);
    EXPECT_NEAR(rig.AngleX(*rig.b), -60.0f, 0.01f);
    EXPECT_NEAR(rig.AngleX(*rig.a), 0.0f, 0.01f);
    EXPECT_TRUE(rig.popup->activeSelf());  // leaving A's zone changed nothing

    rig.StandAt(5.0f, -20.0f);  // out of B's zone: the pop-up goes
    EXPECT_FALSE(rig.popup->activeSelf());
    EXPECT_EQ(TractorBonnetInteraction::currentInteraction(rig.world).get(), nullptr);
    // The bonnet states stay while the pop-up is closed; back at B the buttons match them.
    rig.StandAt(10.0f, 2.0f);
    EXPECT_TRUE(rig.Shown(rig.close) && !rig.Shown(rig.open));
    rig.done->Press();
    EXPECT_FALSE(rig.popup->activeSelf());
    EXPECT_EQ(TractorBonnetInteraction::currentInteraction(rig.world).get(), nullptr);
}

TEST(BonnetTest, AHiddenBonnetShowsOnlyTheShowButtonAndHoldsItsSwing) {
    BonnetRig rig;
    rig.StandAt(0.0f, 2.0f);
    rig.open->Press();
    rig.Frame(12);
    const float held = rig.AngleX(*rig.a);
    rig.hide->Press();
    EXPECT_FALSE(rig.a->bonnetObject->activeSelf());
    EXPECT_TRUE(rig.Shown(rig.unhide));
    EXPECT_FALSE(rig.Shown(rig.hide) || rig.Shown(rig.open) || rig.Shown(rig.close));
    rig.Frame(30);
    EXPECT_NEAR(rig.AngleX(*rig.a), held, 1e-3f);

    rig.unhide->Press();
    EXPECT_TRUE(rig.a->bonnetObject->activeSelf());
    EXPECT_TRUE(rig.Shown(rig.hide) && rig.Shown(rig.close));
    EXPECT_FALSE(rig.Shown(rig.unhide) || rig.Shown(rig.open));
    rig.Frame(30);
    EXPECT_NEAR(rig.AngleX(*rig.a), -60.0f, 0.01f);
}

TEST(BonnetTest, TheBodyToggleWorksOnlyForTheTractorMarkedAsThePlayers) {
    struct Row {
        const char* comment;
        bool marked;
    };
    for (const Row& row : {Row{"the player's tractor", true}, Row{"another tractor", false}}) {
        engine::Engine world;
        engine::GameObject& tractor = world.CreateObject("Tractor");
        engine::GameObject& body = world.CreateObject("Model", &tractor.transform());
        auto& toggle = world.CreateObject("ShellToggle").AddComponent<engine::Toggle>();
        toggle.SetIsOnWithoutNotify(false);
        auto& shell = tractor.AddComponent<TractorBodyVisibilityToggle>();
        shell.tractorBody = &body;
        shell.uiToggle = &toggle;
        shell.isPlayerInThisTractor = row.marked;
        world.Frame(1.0f / 60.0f);
        EXPECT_TRUE(toggle.isOn()) << row.comment;  // taken from the shown body at the first frame
        EXPECT_EQ(toggle.gameObject().activeSelf(), row.marked) << row.comment;

        toggle.SetIsOn(false);
        world.Frame(1.0f / 60.0f);
        EXPECT_EQ(body.activeSelf(), !row.marked) << row.comment;
        toggle.SetIsOn(true);
        EXPECT_TRUE(body.activeSelf()) << row.comment;
    }
}

}  // namespace
}  // namespace game
