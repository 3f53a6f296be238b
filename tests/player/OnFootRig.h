// A headless world for the on-foot player: physics with a flat ground box (top at y = 0), input, the event
// system, one canvas with the joystick and the run and jump buttons, and the player (feet at its position)
// with its camera. Tests step 60 frames per second.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/math/Rotations.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FixedJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/FPSMobileController.h"
#include "player/SwipeCameraLook.h"
#include "player/TouchButtonHandler.h"

#include <cmath>
#include <string>

namespace game::testing {

// Builds the on-foot world in its constructor and leaves raw pointers to its parts for the tests
// to steer and inspect. A test sets up input through Stick, a button handler or an injected touch,
// and nothing reacts to time until Frame or Seconds steps the world. The world owns the objects,
// so the pointers last only as long as it does.
struct OnFootRig {
    static constexpr float kDt = 1.0f / 60.0f;

    explicit OnFootRig(engine::Vector3 playerAt = {0.0f, 0.0f, 0.0f}) {
        // Stays off for the rig's whole life; the destructor turns it back on whatever its state
        // was before.
        engine::log::SetConsoleEnabled(false);
        world.AddSubsystem<engine::PhysicsWorld>();
        input = &world.AddSubsystem<engine::Input>();
        events = &world.AddSubsystem<engine::EventSystem>();

        ground = &world.CreateObject("Ground");
        auto& box = ground->AddComponent<engine::BoxCollider>();
        box.size = {200.0f, 1.0f, 200.0f};
        // Half the 1 m height below zero: -0.5 + 1.0 / 2 puts the top face at y = 0.
        box.center = {0.0f, -0.5f, 0.0f};

        canvas = &world.CreateObject("OnFootCanvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
        // The name matters: the swipe look tests rely on it to keep touches that begin here from
        // turning the view.
        joystick = &Widget("FixedJoystick", {0.0f, 0.0f}, {200.0f, 200.0f}).AddComponent<engine::FixedJoystick>();
        // Offsets count from the canvas centre, so this button sits at screen (960 + 700, 540 -
        // 300) = (1660, 240), where the look tests touch it.
        run = &Widget("RunButton", {700.0f, -300.0f}, {150.0f, 150.0f}).AddComponent<TouchButtonHandler>();
        jump = &Widget("JumpButton", {850.0f, -300.0f}, {150.0f, 150.0f}).AddComponent<TouchButtonHandler>();
        jump->isJumpButton = true;

        player = &world.CreateObject("Player");
        player->SetTag("Player");
        player->SetLayer(kPlayerLayer);
        player->transform().SetPosition(playerAt);
        mover = &player->AddComponent<engine::CharacterController>();
        mover->center = {0.0f, 1.0f, 0.0f};
        // As a child it moves with the player; a test can detach it to hold the ground probe in
        // one place.
        feet = &world.CreateObject("GroundCheck", &player->transform()).transform();

        camera = &world.CreateObject("PlayerCamera");
        camera->AddComponent<engine::Camera>();
        look = &camera->AddComponent<SwipeCameraLook>();
        look->playerBody = &player->transform();

        walker = &player->AddComponent<FPSMobileController>();
        walker->joystick = joystick;
        walker->runHandler = run;
        walker->jumpHandler = jump;
        walker->cam = &camera->transform();
        walker->groundCheck = feet;
    }
    ~OnFootRig() { engine::log::SetConsoleEnabled(true); }

    engine::GameObject& Widget(const std::string& name, engine::Vector2 at, engine::Vector2 size) {
        engine::GameObject& object = world.CreateObject(name, &canvas->transform());
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.anchoredPosition = at;
        rect.sizeDelta = size;
        object.AddComponent<engine::Image>();
        return object;
    }

    // Deflects the joystick by (h, v) of its radius (the canvas is 1:1 with the 1920 x 1080 screen, the
    // joystick 200 px wide in its centre).
    void Stick(float h, float v) {
        // The drag goes straight to the joystick, past the event system and the touch input, so it
        // cannot turn the view as well. Stick(0, 0.25) drags to (960, 565). No release is sent.
        engine::PointerEventData data;
        data.pointerId = 1;
        data.position = {960.0f + h * 100.0f, 540.0f + v * 100.0f};
        joystick->OnDrag(data);
    }

    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame(kDt);
    }
    // Rounds to the nearest whole frame, since a quotient just under an integer would lose a frame
    // if cut off: 1.1 s gives 66 frames.
    void Seconds(float seconds) { Frame(static_cast<int>(std::lround(seconds / kDt))); }

    engine::Engine world;
    engine::Input* input = nullptr;
    engine::EventSystem* events = nullptr;
    engine::GameObject* ground = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::FixedJoystick* joystick = nullptr;
    TouchButtonHandler* run = nullptr;
    TouchButtonHandler* jump = nullptr;
    engine::GameObject* player = nullptr;
    engine::CharacterController* mover = nullptr;
    engine::Transform* feet = nullptr;
    engine::GameObject* camera = nullptr;
    SwipeCameraLook* look = nullptr;
    FPSMobileController* walker = nullptr;
};

}  // namespace game::testing
