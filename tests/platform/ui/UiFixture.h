// A headless engine with input and the event system, one 1920 x 1080 canvas, and helpers that build widgets
// and press, move and lift fingers frame by frame.
#pragma once

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

// Records what reached it: the scene-set calls of widgets name its methods.
class UiProbe : public engine::Behaviour {
public:
    ENGINE_COMPONENT(UiProbe, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<UiProbe>& type);

    std::vector<std::string> calls;
    void Count() { calls.push_back("Count"); }
    void SetFlag(bool on) { calls.push_back(on ? "SetFlag(true)" : "SetFlag(false)"); }
};

class UiFixture : public ::testing::Test {
protected:
    engine::Engine world;
    engine::Input& input = world.AddSubsystem<engine::Input>();
    engine::EventSystem& events = world.AddSubsystem<engine::EventSystem>();
    engine::GameObject& canvasObject = MakeCanvas("Canvas", 0);
    engine::Canvas& canvas = *canvasObject.GetComponent<engine::Canvas>();

    engine::GameObject& MakeCanvas(const std::string& name, int sortingOrder) {
        engine::GameObject& object = world.CreateObject(name);
        object.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
        object.AddComponent<engine::RectTransform>();
        return object;
    }
    // A centred-anchor element with an image, at `position` from the parent's centre, layout units.
    engine::GameObject& Widget(const std::string& name, engine::GameObject& parent, engine::Vector2 position,
                               engine::Vector2 size) {
        engine::GameObject& object = world.CreateObject(name, &parent.transform());
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        object.AddComponent<engine::Image>();
        return object;
    }
    engine::GameObject& Widget(const std::string& name, engine::Vector2 position, engine::Vector2 size) {
        return Widget(name, canvasObject, position, size);
    }
    void Frame() { world.Frame(1.0f / 60.0f); }
    void Press(engine::Vector2 at, int id = 1) {
        input.InjectTouch(id, engine::TouchPhase::Began, at);
        Frame();
    }
    void Move(engine::Vector2 to, int id = 1) {
        input.InjectTouch(id, engine::TouchPhase::Moved, to);
        Frame();
    }
    void Lift(engine::Vector2 at, int id = 1) {
        input.InjectTouch(id, engine::TouchPhase::Ended, at);
        Frame();
    }
    void Tap(engine::Vector2 at, int id = 1) {
        Press(at, id);
        Lift(at, id);
    }
};

}  // namespace uitest
