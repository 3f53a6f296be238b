// Plays a scripted-input file into the Input subsystem: timed taps, holds, drags and key presses, in screen
// pixels or in the 1920 x 1080 reference frame, on the game clock or the real clock. The desktop program's
// `--script FILE` and the scenario tests use it; it feeds exactly the injection calls a window front end makes.
//
// File format (JSON): either a list of events, or
//   {"clock": "game" | "real", "coordinates": "reference" | "screen", "events": [ ... ]}
// (defaults: game clock, reference coordinates). Every event has "at": seconds on the clock since the engine
// started, and one gesture:
//   {"at": 1.0, "tap": [x, y]}                         press and release after "for" seconds (default 0.1)
//   {"at": 1.0, "hold": [x, y], "for": 2.0}            the same with a given duration
//   {"at": 1.0, "drag": {"from": [x, y], "to": [x, y]}, "for": 0.5}   a straight drag, one move per frame
//   {"at": 1.0, "key": "E"}                            key press and release after "for" (default 0.1)
//   {"at": 1.0, "keyDown": "W"}  /  {"at": 3.0, "keyUp": "W"}
//   {"at": 1.0, "button": "North"}                     gamepad button press and release after "for" (0.1)
// Touch gestures may give "id" (>= 1); otherwise each gets its own id from 1000 on. Reference coordinates
// are a 1920 x 1080 frame stretched over the screen, origin bottom-left, y up. Gamepad buttons come from a
// pad of its own (instance id kGamepadId) that the player connects the first time it presses one.
#pragma once

#include "platform/input/Gamepad.h"
#include "platform/input/InputSource.h"
#include "platform/input/Key.h"
#include "platform/math/Types.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ScriptedInput final : public InputSource {
public:
    enum class Clock { Game, Real };
    enum class Coordinates { Reference, Screen };

    // Largest script file read, bytes: a larger file is refused rather than read into memory.
    static constexpr uintmax_t kMaxFileBytes = uintmax_t{16} * 1024 * 1024;
    // Latest time a script may name ("at", and each "for"), seconds on its clock: a script plays for at most
    // about an hour, so a mistyped time cannot keep a headless run going for days.
    static constexpr double kMaxSeconds = 3600.0;
    // Instance id of the scripted gamepad (real pads have ids from 0).
    static constexpr int kGamepadId = -2;

    // Reads and checks a script (a regular file, one JSON value within the size and nesting limits of content
    // files, nothing after it). On bad content returns nullptr and sets `error` to one line naming the
    // file, the JSON path and what was expected there.
    static std::unique_ptr<ScriptedInput> LoadFile(const std::filesystem::path& path, std::string& error);
    static std::unique_ptr<ScriptedInput> Parse(const nlohmann::json& script, const std::string& sourceName,
                                                std::string& error);

    void Feed(Input& input, const Time& time) override;
    // Every step has been injected.
    bool finished() const { return next_ >= steps_.size() && drags_.empty(); }
    Clock clock() const { return clock_; }
    Coordinates coordinates() const { return coordinates_; }

private:
    enum class StepKind { TouchBegin, TouchEnd, DragBegin, KeyDown, KeyUp, ButtonDown, ButtonUp };
    struct Step {
        double at = 0;
        StepKind kind = StepKind::TouchBegin;
        int touchId = 0;
        Vector2 position{0.0f, 0.0f};
        Vector2 target{0.0f, 0.0f};  // drags: where they end
        double duration = 0;         // drags
        Key key = Key::None;
        GamepadButton button = GamepadButton::Count;
        size_t order = 0;  // position in the file, so that equal times keep the file's order
    };
    struct ActiveDrag {
        int touchId;
        Vector2 from;
        Vector2 to;
        double start;
        double end;
    };

    Vector2 ToScreen(const Input& input, Vector2 point) const;

    Clock clock_ = Clock::Game;
    Coordinates coordinates_ = Coordinates::Reference;
    std::vector<Step> steps_;
    size_t next_ = 0;
    std::vector<ActiveDrag> drags_;
};

}  // namespace engine
