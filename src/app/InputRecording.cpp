// Writing and reading the input stream. Reading checks every line before anything plays, so a damaged file is
// refused whole with the line that is wrong.
#include "app/InputRecording.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"

#include <array>

namespace village {

using nlohmann::json;

namespace {

constexpr std::array<const char*, 5> kPhaseNames = {"Began", "Moved", "Stationary", "Ended", "Canceled"};

json Point(engine::Vector2 p) { return json::array({p.x, p.y}); }

bool ReadPoint(const json& value, engine::Vector2& point) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
    point = engine::Vector2(value[0].get<float>(), value[1].get<float>());
    return true;
}

// Checks one recorded event; empty when it is well formed.
std::string CheckEvent(const json& event) {
    if (!event.is_object()) return "an event object";
    engine::Vector2 point;
    if (event.contains("touch")) {
        if (!event["touch"].is_number_integer()) return "an integer touch id";
        const auto phase = event.value("phase", std::string());
        bool known = false;
        for (const char* name : kPhaseNames) known = known || phase == name;
        if (!known) return "a touch phase";
        if (!ReadPoint(event.value("at", json()), point)) return "a point [x, y]";
    } else if (event.contains("mouse")) {
        if (!event["mouse"].is_boolean() || !ReadPoint(event.value("at", json()), point)) return "a mouse button";
    } else if (event.contains("mouseMove")) {
        if (!ReadPoint(event["mouseMove"], point)) return "a point [x, y]";
    } else if (event.contains("key")) {
        if (!event["key"].is_string() || engine::KeyFromName(event["key"].get<std::string>()) == engine::Key::None ||
            !event.value("down", json()).is_boolean()) {
            return "a key name and down";
        }
    } else if (event.contains("screen")) {
        if (!ReadPoint(event["screen"], point)) return "a screen size [w, h]";
    } else if (event.contains("pad")) {
        if (!event["pad"].is_number_integer()) return "a gamepad id";
        if (event.contains("button")) {
            if (!event["button"].is_string() ||
                engine::GamepadButtonFromName(event["button"].get<std::string>()) == engine::GamepadButton::Count ||
                !event.value("down", json()).is_boolean()) {
                return "a gamepad button and down";
            }
        } else if (!event.value("axis", json()).is_number_integer() || event["axis"].get<int>() < 0 ||
                   event["axis"].get<int>() >= static_cast<int>(engine::GamepadAxis::Count) ||
                   !event.value("value", json()).is_number()) {
            return "a gamepad axis and value";
        }
    } else if (event.contains("padConnect")) {
        if (!event["padConnect"].is_number_integer() || !event.value("name", json()).is_string()) return "a gamepad";
    } else if (!event.contains("padDisconnect") || !event["padDisconnect"].is_number_integer()) {
        return "a known event";
    }
    return {};
}

}  // namespace

bool InputInjector::StartRecording(const std::string& file, const std::string& scene, std::optional<uint32_t> seed,
                                   std::string& error) {
    out_.open(file, std::ios::out | std::ios::trunc);
    if (!out_) {
        error = "cannot write " + file;
        return false;
    }
    file_ = file;
    json header = {{"recording", 1}, {"scene", scene}};
    if (seed) header["seed"] = *seed;
    out_ << header.dump() << '\n';
    input_.SetObserver(this);
    return true;
}

void InputInjector::EndFrame(float dt) {
    if (!out_.is_open()) return;
    out_ << json{{"dt", dt}, {"events", frame_}}.dump() << '\n';
    frame_ = json::array();
    if (!out_ && !failed_) {
        failed_ = true;
        engine::log::Error("The input recording {0} could not be written; it stops here", file_);
        out_.close();
        input_.SetObserver(nullptr);
    }
}

void InputInjector::Note(json event) {
    if (out_.is_open()) frame_.push_back(std::move(event));
}

InputInjector::~InputInjector() {
    if (out_.is_open()) input_.SetObserver(nullptr);
}

// ---- forwarding: the window's events go to the Input, which tells the recorder ----

void InputInjector::Touch(int id, engine::TouchPhase phase, engine::Vector2 position) {
    input_.InjectTouch(id, phase, position);
}
void InputInjector::MouseButton(bool down, engine::Vector2 position) { input_.InjectMouseButton(down, position); }
void InputInjector::MouseMove(engine::Vector2 position) { input_.InjectMouseMove(position); }
void InputInjector::Key(engine::Key key, bool down) { input_.InjectKey(key, down); }
void InputInjector::ScreenSize(float width, float height) { input_.SetScreenSize(width, height); }
void InputInjector::GamepadButton(int id, engine::GamepadButton button, bool down) {
    input_.InjectGamepadButton(id, button, down);
}
void InputInjector::GamepadAxis(int id, engine::GamepadAxis axis, float value) {
    input_.InjectGamepadAxis(id, axis, value);
}
void InputInjector::ConnectGamepad(int id, const std::string& name) { input_.ConnectGamepad(id, name); }
void InputInjector::DisconnectGamepad(int id) { input_.DisconnectGamepad(id); }

// ---- recording: whatever reaches the Input, from the window or from a scripted source ----

void InputInjector::OnTouch(int id, engine::TouchPhase phase, engine::Vector2 position) {
    Note({{"touch", id}, {"phase", kPhaseNames[static_cast<size_t>(phase)]}, {"at", Point(position)}});
}
void InputInjector::OnMouseButton(bool down, engine::Vector2 position) {
    Note({{"mouse", down}, {"at", Point(position)}});
}
void InputInjector::OnMouseMove(engine::Vector2 position) { Note({{"mouseMove", Point(position)}}); }
void InputInjector::OnKey(engine::Key key, bool down) {
    if (key == engine::Key::None || key == engine::Key::Count) return;
    Note({{"key", std::string(engine::KeyName(key))}, {"down", down}});
}
void InputInjector::OnScreenSize(float width, float height) { Note({{"screen", json::array({width, height})}}); }
void InputInjector::OnGamepadButton(int id, engine::GamepadButton button, bool down) {
    if (button == engine::GamepadButton::Count) return;
    Note({{"pad", id}, {"button", std::string(engine::GamepadButtonName(button))}, {"down", down}});
}
void InputInjector::OnGamepadAxis(int id, engine::GamepadAxis axis, float value) {
    Note({{"pad", id}, {"axis", static_cast<int>(axis)}, {"value", value}});
}
void InputInjector::OnConnectGamepad(int id, const std::string& name) { Note({{"padConnect", id}, {"name", name}}); }
void InputInjector::OnDisconnectGamepad(int id) { Note({{"padDisconnect", id}}); }

std::unique_ptr<InputReplay> InputReplay::Load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return nullptr;
    }
    auto replay = std::unique_ptr<InputReplay>(new InputReplay());
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        const json value = json::parse(line, nullptr, false);
        const std::string where = file + ":" + std::to_string(number) + ": expected ";
        if (value.is_discarded() || !value.is_object()) {
            error = where + "a JSON object";
            return nullptr;
        }
        if (number == 1) {
            if (value.value("recording", 0) != 1) {
                error = where + "the header {\"recording\": 1, ...}";
                return nullptr;
            }
            replay->scene_ = value.value("scene", std::string());
            if (value.contains("seed") && value["seed"].is_number_unsigned()) replay->seed_ = value["seed"].get<uint32_t>();
            continue;
        }
        if (!value.value("dt", json()).is_number() || value["dt"].get<float>() < 0 ||
            !value.value("events", json()).is_array()) {
            error = where + "a frame {\"dt\": seconds, \"events\": [...]}";
            return nullptr;
        }
        for (size_t i = 0; i < value["events"].size(); ++i) {
            if (std::string problem = CheckEvent(value["events"][i]); !problem.empty()) {
                error = where + problem + " at events[" + std::to_string(i) + "]";
                return nullptr;
            }
        }
        replay->frames_.push_back({value["dt"].get<float>(), value["events"]});
    }
    if (number == 0) {
        error = file + ": expected a recording, the file is empty";
        return nullptr;
    }
    return replay;
}

std::optional<float> InputReplay::NextFrameSeconds() const {
    if (finished()) return std::nullopt;
    return frames_[next_].dt;
}

void InputReplay::Feed(engine::Input& input, const engine::Time&) {
    if (finished()) return;
    for (const json& event : frames_[next_].events) Apply(input, event);
    ++next_;
}

void InputReplay::Apply(engine::Input& input, const json& event) {
    engine::Vector2 point;
    if (event.contains("touch")) {
        const std::string phase = event["phase"].get<std::string>();
        size_t index = 0;
        while (index < kPhaseNames.size() && phase != kPhaseNames[index]) ++index;
        ReadPoint(event["at"], point);
        input.InjectTouch(event["touch"].get<int>(), static_cast<engine::TouchPhase>(index), point);
    } else if (event.contains("mouse")) {
        ReadPoint(event["at"], point);
        input.InjectMouseButton(event["mouse"].get<bool>(), point);
    } else if (event.contains("mouseMove")) {
        ReadPoint(event["mouseMove"], point);
        input.InjectMouseMove(point);
    } else if (event.contains("key")) {
        input.InjectKey(engine::KeyFromName(event["key"].get<std::string>()), event["down"].get<bool>());
    } else if (event.contains("screen")) {
        ReadPoint(event["screen"], point);
        input.SetScreenSize(point.x, point.y);
    } else if (event.contains("pad") && event.contains("button")) {
        input.InjectGamepadButton(event["pad"].get<int>(),
                                  engine::GamepadButtonFromName(event["button"].get<std::string>()),
                                  event["down"].get<bool>());
    } else if (event.contains("pad")) {
        input.InjectGamepadAxis(event["pad"].get<int>(), static_cast<engine::GamepadAxis>(event["axis"].get<int>()),
                                event["value"].get<float>());
    } else if (event.contains("padConnect")) {
        input.ConnectGamepad(event["padConnect"].get<int>(), event["name"].get<std::string>());
    } else if (event.contains("padDisconnect")) {
        input.DisconnectGamepad(event["padDisconnect"].get<int>());
    }
}

}  // namespace village
