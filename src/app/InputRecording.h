// The input stream of a play session, frame by frame, as the window delivered it: written by `--record`,
// played back by `--replay` with the same frame times, so a recorded drive replays the same game.
//
// File: JSON lines. The first line is {"recording": 1, "scene": name, "seed": n}; then one line per frame,
// {"dt": seconds, "events": [...]}, where an event is one injection call:
//   {"touch": id, "phase": "Began"|"Moved"|"Ended"|"Canceled", "at": [x, y]}
//   {"mouse": true|false, "at": [x, y]}          left button down/up      {"mouseMove": [x, y]}
//   {"mouseMotion": [dx, dy]}                    {"rightMouse": true|false}   right button down/up
//   {"key": "E", "down": true|false}             {"screen": [w, h]}
//   {"pad": id, "button": "South", "down": b}    {"pad": id, "axis": 0..5, "value": v}
//   {"padConnect": id, "name": "..."}            {"padDisconnect": id}
//   {"focus": true|false}                        the window gained or lost the keyboard focus
#pragma once

#include "platform/input/Gamepad.h"
#include "platform/input/InputObserver.h"
#include "platform/input/InputSource.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"
#include "platform/math/Types.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Input;
}

namespace village {

// Forwards the window's events to the Input and, while recording, writes every injection the Input takes (the
// window's, a scripted source's) into the current frame.
class InputInjector final : public engine::InputObserver {
public:
    explicit InputInjector(engine::Input& input) : input_(input) {}
    ~InputInjector() override;
    InputInjector(const InputInjector&) = delete;
    InputInjector& operator=(const InputInjector&) = delete;

    // Starts writing to `file`; false with `error` when it cannot be opened.
    bool StartRecording(const std::string& file, const std::string& scene, std::optional<uint32_t> seed,
                        std::string& error);
    // Closes the frame with its length in real seconds; the events injected since the last call belong to it.
    void EndFrame(float dt);
    bool recording() const { return out_.is_open(); }
    // Flushes and closes the recording. False when any part of it did not reach the file (a full disk, say):
    // `error` names the file, or is empty when the failure was already logged as it happened.
    bool FinishRecording(std::string& error);

    void Touch(int id, engine::TouchPhase phase, engine::Vector2 position);
    void MouseButton(bool down, engine::Vector2 position);
    void MouseMove(engine::Vector2 position);
    void Key(engine::Key key, bool down);
    void ScreenSize(float width, float height);
    void GamepadButton(int id, engine::GamepadButton button, bool down);
    void GamepadAxis(int id, engine::GamepadAxis axis, float value);
    void ConnectGamepad(int id, const std::string& name);
    void DisconnectGamepad(int id);

    engine::Input& input() { return input_; }

    void OnTouch(int id, engine::TouchPhase phase, engine::Vector2 position) override;
    void OnMouseButton(bool down, engine::Vector2 position) override;
    void OnMouseMove(engine::Vector2 position) override;
    void OnKey(engine::Key key, bool down) override;
    void OnScreenSize(float width, float height) override;
    void OnGamepadButton(int id, engine::GamepadButton button, bool down) override;
    void OnGamepadAxis(int id, engine::GamepadAxis axis, float value) override;
    void OnConnectGamepad(int id, const std::string& name) override;
    void OnDisconnectGamepad(int id) override;
    void OnMouseMotion(engine::Vector2 delta) override;
    void OnSecondaryMouseButton(bool down) override;
    void OnFocus(bool focused) override;

private:
    void Note(nlohmann::json event);

    engine::Input& input_;
    std::ofstream out_;
    nlohmann::json frame_ = nlohmann::json::array();
    std::string file_;
    bool failed_ = false;
};

// Plays a recording back into the Input, one recorded frame per engine frame.
class InputReplay final : public engine::InputSource {
public:
    // Largest recording read, bytes (about five hours of play at 60 frames a second with little input).
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} * 1024 * 1024;
    // Longest recorded frame accepted, seconds: the window never records longer frames.
    static constexpr float kMaxFrameSeconds = 1.0f;

    // Reads the file (a regular file within the size limit); nullptr with one error line naming the file and
    // the line when it is not a recording.
    static std::unique_ptr<InputReplay> Load(const std::string& file, std::string& error);
    // Checks and reads a whole recording held in memory; `fileName` only names it in errors. Safe on any bytes.
    static std::unique_ptr<InputReplay> Parse(std::string_view text, const std::string& fileName, std::string& error);

    // Real seconds of the next frame to run (its recorded length); nothing when the recording is over.
    std::optional<float> NextFrameSeconds() const;
    void Feed(engine::Input& input, const engine::Time& time) override;
    bool finished() const { return next_ >= frames_.size(); }
    const std::string& scene() const { return scene_; }
    std::optional<uint32_t> seed() const { return seed_; }

    // One recorded injection call, read and checked once at load.
    struct Event {
        enum class Kind : uint8_t {
            Touch,
            MouseButton,
            MouseMove,
            Key,
            Screen,
            PadButton,
            PadAxis,
            PadConnect,
            PadDisconnect,
            MouseMotion,
            SecondaryMouseButton,
            Focus
        };
        Kind kind = Kind::Touch;
        int id = 0;    // touch or gamepad id
        int code = 0;  // touch phase, key, gamepad button or axis
        bool down = false;
        engine::Vector2 point{0.0f, 0.0f};  // position, or the screen size
        float value = 0.0f;                 // axis value
        std::string name;                   // gamepad name
    };

private:
    struct Frame {
        float dt = 0;
        size_t firstEvent = 0;
        size_t eventCount = 0;
    };
    static void Apply(engine::Input& input, const Event& event);

    std::vector<Frame> frames_;
    std::vector<Event> events_;
    size_t next_ = 0;
    std::string scene_;
    std::optional<uint32_t> seed_;
};

}  // namespace village
