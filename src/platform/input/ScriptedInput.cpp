// Scripted input: reading and checking the script, then injecting its steps as the clock reaches them.
#include "platform/input/ScriptedInput.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scenes/JsonFileReader.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Turns a JSON script into a list of timed steps and injects them into Input as the chosen clock
// reaches them. Parse checks the whole script first and returns an object only if no error was
// recorded, so Feed needs no checks of its own. Taps, holds, keys and buttons become separate
// press and release steps, while a drag is one step that Feed moves to a list of running drags.
// Feed keeps its place in the sorted steps between calls and never goes back, so it relies on a
// clock that does not run backwards.
constexpr double kDefaultPressSeconds = 0.1;
// Ids written in a script stop at 999, so ids handed out from 1000 upward cannot collide with
// them.
constexpr int kFirstAutomaticTouchId = 1000;
constexpr float kReferenceWidth = 1920.0f;
constexpr float kReferenceHeight = 1080.0f;

using Json = nlohmann::json;

// Collects the first error with its JSON path; every reader returns false once one is recorded.
class ScriptReader {
public:
    explicit ScriptReader(std::string sourceName) : source_(std::move(sourceName)) {}

    // Later failures are dropped, so the message names the first problem met. The false result
    // lets a reader end with `return Fail(...)`; callers that ignore it must look at error()
    // before using the values.
    bool Fail(const std::string& path, const std::string& expected) {
        if (error_.empty()) error_ = ClipMessage("input script '" + source_ + "': " + path + ": expected " + expected);
        return false;
    }
    const std::string& error() const { return error_; }

    // `out` is written before the range check, so after a false return it may hold the rejected
    // number. Zero is accepted, both as a time and as a duration.
    bool Seconds(const Json& j, const std::string& path, double& out) {
        if (!j.is_number()) return Fail(path, "a number of seconds");
        out = j.get<double>();
        if (!std::isfinite(out) || out < 0 || out > ScriptedInput::kMaxSeconds) {
            return Fail(path, "a finite number of seconds from 0 to " +
                                  std::to_string(static_cast<int>(ScriptedInput::kMaxSeconds)));
        }
        return true;
    }
    bool Point(const Json& j, const std::string& path, Vector2& out) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
            return Fail(path, "an array of 2 numbers [x, y]");
        }
        const double x = j[0].get<double>();
        const double y = j[1].get<double>();
        if (!std::isfinite(x) || !std::isfinite(y)) return Fail(path, "finite coordinates");
        out = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }
    bool KeyName(const Json& j, const std::string& path, Key& out) {
        if (!j.is_string()) return Fail(path, "a key name such as \"E\" or \"Escape\"");
        out = KeyFromName(j.get<std::string>());
        // The text "None" is refused here too, since KeyFromName gives Key::None for it.
        if (out == Key::None) return Fail(path, "a known key name, not \"" + j.get<std::string>() + "\"");
        return true;
    }
    bool ButtonName(const Json& j, const std::string& path, GamepadButton& out) {
        if (!j.is_string()) return Fail(path, "a gamepad button name such as \"South\"");
        out = GamepadButtonFromName(j.get<std::string>());
        if (out == GamepadButton::Count) {
            return Fail(path, "a known gamepad button name, not \"" + j.get<std::string>() + "\"");
        }
        return true;
    }

private:
    std::string source_;
    std::string error_;
};

}  // namespace

// Returns nullptr with `error` set when reading or parsing fails; on success `error` is left as it
// was.
std::unique_ptr<ScriptedInput> ScriptedInput::LoadFile(const std::filesystem::path& path, std::string& error) {
    JsonLimits limits;
    limits.maxFileBytes = kMaxFileBytes;
    const std::string name = path.string();
    JsonReadResult read = JsonFileReader::ReadFile(name, limits);
    if (!read.ok()) {
        // The reader's line starts with the file name; say which kind of file it is, as the checks below do.
        std::string detail = read.error.rfind(name + ": ", 0) == 0 ? read.error.substr(name.size() + 2) : read.error;
        // A reader message "a.json: bad value" becomes "input script 'a.json': bad value", so the
        // file name is not repeated.
        error = ClipMessage("input script '" + name + "': " + detail);
        return nullptr;
    }
    return Parse(read.json, name, error);
}

std::unique_ptr<ScriptedInput> ScriptedInput::Parse(const Json& script, const std::string& sourceName,
                                                    std::string& error) {
    ScriptReader reader(sourceName);
    auto result = std::unique_ptr<ScriptedInput>(new ScriptedInput());
    // The root may be the event list itself, which keeps the default clock and coordinates, or an
    // object holding it under "events". Error paths follow the form used: "$[2].at" or
    // "$.events[2].at".
    const Json* events = &script;
    std::string eventsPath = "$";
    if (script.is_object()) {
        for (auto it = script.begin(); it != script.end(); ++it) {
            const std::string& key = it.key();
            const Json& value = it.value();
            if (key == "clock") {
                // A value that is not a string compares unequal to both names and so ends in the
                // error branch.
                if (value == "game")
                    result->clock_ = Clock::Game;
                else if (value == "real")
                    result->clock_ = Clock::Real;
                else
                    reader.Fail("$.clock", "\"game\" or \"real\"");
            } else if (key == "coordinates") {
                if (value == "reference")
                    result->coordinates_ = Coordinates::Reference;
                else if (value == "screen")
                    result->coordinates_ = Coordinates::Screen;
                else
                    reader.Fail("$.coordinates", "\"reference\" or \"screen\"");
            } else if (key != "events") {
                reader.Fail("$." + key, "one of clock, coordinates, events");
            }
        }
        // The key must be known to exist before it is indexed, because operator[] on a const json
        // object does not handle a missing key.
        if (!script.contains("events"))
            reader.Fail("$", "an \"events\" list");
        else
            events = &script["events"];
        eventsPath = "$.events";
    }
    if (reader.error().empty() && !events->is_array()) reader.Fail(eventsPath, "a list of events");

    int nextId = kFirstAutomaticTouchId;
    // Stops at the first recorded error, including one from the header above, in which case no
    // event is read.
    for (size_t i = 0; reader.error().empty() && i < events->size(); ++i) {
        const Json& event = (*events)[i];
        const std::string path = eventsPath + "[" + std::to_string(i) + "]";
        if (!event.is_object()) {
            reader.Fail(path, "an object with \"at\" and one gesture");
            break;
        }
        Step step;
        step.order = i;
        // Used by tap, drag, key and button when "for" is absent; a hold has to give its own.
        double duration = kDefaultPressSeconds;
        int touchId = 0;
        std::string gesture;
        // Fields may come in any order, so this loop only gathers them; the steps are built once
        // the time, duration and id are all known.
        for (auto it = event.begin(); it != event.end(); ++it) {
            const std::string& key = it.key();
            if (key == "at") {
                reader.Seconds(it.value(), path + ".at", step.at);
            } else if (key == "for") {
                reader.Seconds(it.value(), path + ".for", duration);
            } else if (key == "id") {
                // The type is tested first because get() throws on a value such as a string. 1 and
                // 999 pass, 0 and 1000 fail, and touchId stays 0 when no id is given.
                if (!it.value().is_number_integer() || it.value().get<long long>() < 1 ||
                    it.value().get<long long>() >= kFirstAutomaticTouchId) {
                    reader.Fail(path + ".id", "a touch id from 1 to " + std::to_string(kFirstAutomaticTouchId - 1));
                } else {
                    touchId = it.value().get<int>();
                }
            } else if (key == "tap" || key == "hold" || key == "drag" || key == "key" || key == "keyDown" ||
                       key == "keyUp" || key == "button") {
                if (!gesture.empty())
                    reader.Fail(path + "." + key, "one gesture per event, not both " + gesture + " and " + key);
                gesture = key;
            } else {
                reader.Fail(path + "." + key, "one of at, for, id, tap, hold, drag, key, keyDown, keyUp, button");
            }
        }
        if (!event.contains("at")) reader.Fail(path, "an \"at\" time");
        if (gesture.empty()) reader.Fail(path, "a gesture (tap, hold, drag, key, keyDown, keyUp or button)");
        if (gesture == "hold" && !event.contains("for")) reader.Fail(path, "a \"for\" duration for the hold");
        if (!reader.error().empty()) break;

        const Json& value = event[gesture];
        const std::string valuePath = path + "." + gesture;
        // Only touch gestures without an id use up an automatic one: the first gets 1000, the next
        // 1001.
        if (touchId == 0 && (gesture == "tap" || gesture == "hold" || gesture == "drag")) touchId = nextId++;
        if (gesture == "tap" || gesture == "hold") {
            if (!reader.Point(value, valuePath, step.position)) break;
            step.kind = StepKind::TouchBegin;
            step.touchId = touchId;
            // Copying the finished step gives the release the same id and position. A tap at 2.0
            // without "for" begins at 2.0 and ends at 2.1.
            Step end = step;
            end.kind = StepKind::TouchEnd;
            end.at = step.at + duration;
            result->steps_.push_back(step);
            result->steps_.push_back(end);
        } else if (gesture == "drag") {
            if (!value.is_object() || !value.contains("from") || !value.contains("to") || value.size() != 2) {
                reader.Fail(valuePath, "{\"from\": [x, y], \"to\": [x, y]}");
                break;
            }
            if (!reader.Point(value["from"], valuePath + ".from", step.position)) break;
            if (!reader.Point(value["to"], valuePath + ".to", step.target)) break;
            // Stays a single step because the points in between depend on when frames fall; Feed
            // works them out.
            step.kind = StepKind::DragBegin;
            step.touchId = touchId;
            step.duration = duration;
            result->steps_.push_back(step);
        } else if (gesture == "button") {
            if (!reader.ButtonName(value, valuePath, step.button)) break;
            step.kind = StepKind::ButtonDown;
            Step up = step;
            up.kind = StepKind::ButtonUp;
            up.at = step.at + duration;
            result->steps_.push_back(step);
            result->steps_.push_back(up);
        } else {
            if (!reader.KeyName(value, valuePath, step.key)) break;
            // "keyDown" adds no release, so the key stays down until a "keyUp" event lifts it;
            // "key" adds its own release below.
            step.kind = gesture == "keyUp" ? StepKind::KeyUp : StepKind::KeyDown;
            result->steps_.push_back(step);
            if (gesture == "key") {
                Step up = step;
                up.kind = StepKind::KeyUp;
                up.at = step.at + duration;
                result->steps_.push_back(up);
            }
        }
    }
    if (!reader.error().empty()) {
        error = reader.error();
        return nullptr;
    }
    // Events may be listed out of time order. The stable sort keeps equal times in the order they
    // were added, so a press with "for": 0 still comes before its release.
    std::stable_sort(result->steps_.begin(), result->steps_.end(),
                     [](const Step& a, const Step& b) { return a.at < b.at; });
    return result;
}

// Reference points are scaled from 1920x1080 to the current screen: (960, 540) becomes (640, 360)
// at 1280x720. The size is read at each injection, so a resize affects the points that follow.
Vector2 ScriptedInput::ToScreen(const Input& input, Vector2 point) const {
    if (coordinates_ == Coordinates::Screen) return point;
    const Vector2 screen = input.screen();
    return {point.x / kReferenceWidth * screen.x, point.y / kReferenceHeight * screen.y};
}

void ScriptedInput::Feed(Input& input, const Time& time) {
    // Step times are compared directly with the chosen clock, so they count from that clock's zero
    // and not from the first Feed.
    const double now = clock_ == Clock::Game ? time.time : time.realtimeSinceStartup;
    // Drags under way move once per frame; one that is due to end arrives at its end point and lifts.
    for (auto it = drags_.begin(); it != drags_.end();) {
        const double span = it->end - it->start;
        // A drag from 1.0 to 1.5 is halfway (t = 0.5) at 1.25. The clamp stops a late frame from
        // overshooting the target, and a zero span goes straight to the end without dividing by
        // zero.
        const float t = span > 0 ? static_cast<float>(std::clamp((now - it->start) / span, 0.0, 1.0)) : 1.0f;
        input.InjectTouch(it->touchId, TouchPhase::Moved, ToScreen(input, it->from + (it->to - it->from) * t));
        if (now >= it->end) {
            input.InjectTouch(it->touchId, TouchPhase::Ended, ToScreen(input, it->to));
            it = drags_.erase(it);
        } else {
            ++it;
        }
    }
    // A slow frame injects every overdue step in order, so a short tap can begin and end within
    // one call. Running after the drag loop means a drag started here gets its first move on the
    // next call.
    for (; next_ < steps_.size() && steps_[next_].at <= now; ++next_) {
        const Step& step = steps_[next_];
        switch (step.kind) {
            case StepKind::TouchBegin:
                input.InjectTouch(step.touchId, TouchPhase::Began, ToScreen(input, step.position));
                break;
            case StepKind::TouchEnd:
                input.InjectTouch(step.touchId, TouchPhase::Ended, ToScreen(input, step.position));
                break;
            case StepKind::DragBegin:
                input.InjectTouch(step.touchId, TouchPhase::Began, ToScreen(input, step.position));
                // The end is counted from the scripted start, not from `now`, so a drag noticed
                // late still finishes on time.
                drags_.push_back({step.touchId, step.position, step.target, step.at, step.at + step.duration});
                break;
            case StepKind::KeyDown:
                input.InjectKey(step.key, true);
                break;
            case StepKind::KeyUp:
                input.InjectKey(step.key, false);
                break;
            case StepKind::ButtonDown:
                // The gamepad is connected only when a script first presses a button. ButtonUp
                // needs no such check, as its ButtonDown sorts ahead of it.
                if (!input.gamepad(kGamepadId)) input.ConnectGamepad(kGamepadId, "Scripted gamepad");
                input.InjectGamepadButton(kGamepadId, step.button, true);
                break;
            case StepKind::ButtonUp:
                input.InjectGamepadButton(kGamepadId, step.button, false);
                break;
        }
    }
}

}  // namespace engine
