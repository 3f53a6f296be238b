// Writing and reading the input stream. Reading checks every line before anything plays, so a damaged file is
// refused whole with the line that is wrong; the reader keeps the content files' guards (a regular file within
// a size limit, a nesting limit per line, typed reads).
#include "app/InputRecording.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scenes/JsonFileReader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace village {

using nlohmann::json;

namespace {

// A name's position is the TouchPhase value it stands for. OnTouch indexes this table with the
// phase, ReadEvent turns the found position back into a number, and Apply casts that number to a
// phase, so the order here must follow the enum. For example, "Ended" sits at index 3 and is
// replayed as phase 3.
constexpr std::array<const char*, 5> kPhaseNames = {"Began", "Moved", "Stationary", "Ended", "Canceled"};

// Writes a pair as [x, y], the two-element form that ReadPoint insists on.
json Point(engine::Vector2 p) { return json::array({p.x, p.y}); }

// Each reader checks one member of a recorded event by its type and range; false when it does not fit.
bool ReadInt(const json& event, const char* key, int& out) {
    auto it = event.find(key);
    if (it == event.end() || !it->is_number_integer()) return false;
    // The library keeps a parsed non-negative integer as unsigned 64-bit, so it needs its own
    // comparison. Read as signed, 18446744073709551615 would turn into -1 and pass the range test
    // below. 3000000000 is refused here because it is above the largest int.
    if (it->is_number_unsigned()) {
        if (it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    } else if (it->get<std::int64_t>() < std::numeric_limits<int>::min() ||
               it->get<std::int64_t>() > std::numeric_limits<int>::max()) {
        return false;
    }
    out = it->get<int>();
    return true;
}

bool ReadFloat(const json& value, float& out) {
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    // The range is tested while the value is still a double, because converting a double outside
    // float's range is undefined. 1e39 is a finite double but too large for a float. The finite
    // test is needed too, as a NaN compares false with everything and would slip past the second
    // one.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(number);
    return true;
}

bool ReadBool(const json& event, const char* key, bool& out) {
    auto it = event.find(key);
    if (it == event.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

bool ReadString(const json& event, const char* key, std::string& out) {
    auto it = event.find(key);
    if (it == event.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// Exactly two numbers are accepted. When the second one is bad, point.x has already been written,
// which does no harm because Parse drops the whole replay on a false result.
bool ReadPoint(const json& event, const char* key, engine::Vector2& point) {
    auto it = event.find(key);
    if (it == event.end() || !it->is_array() || it->size() != 2) return false;
    return ReadFloat((*it)[0], point.x) && ReadFloat((*it)[1], point.y);
}

// Reads one recorded event; empty when it is well formed, else what was expected.
std::string ReadEvent(const json& value, InputReplay::Event& event) {
    using Kind = InputReplay::Event::Kind;
    // The returned text is the tail of an error message: Parse puts "file:line: expected " before
    // it and the index of the event after it. It therefore has to read as a noun phrase, and an
    // empty string has to mean success.
    if (!value.is_object()) return "an event object";
    std::string name;
    // The kind is chosen by the first of these members that is present, and members that the
    // chosen kind does not use are ignored. An object with both "touch" and "mouse" is read as a
    // touch.
    if (value.contains("touch")) {
        event.kind = Kind::Touch;
        if (!ReadInt(value, "touch", event.id)) return "an integer touch id";
        if (!ReadString(value, "phase", name)) return "a touch phase";
        const auto phase = std::find(kPhaseNames.begin(), kPhaseNames.end(), name);
        if (phase == kPhaseNames.end()) return "a touch phase";
        // The distance from the start of the table is the phase number, so "Moved" gives 1.
        event.code = static_cast<int>(phase - kPhaseNames.begin());
        if (!ReadPoint(value, "at", event.point)) return "a point [x, y]";
    } else if (value.contains("mouse")) {
        event.kind = Kind::MouseButton;
        if (!ReadBool(value, "mouse", event.down) || !ReadPoint(value, "at", event.point)) return "a mouse button";
    } else if (value.contains("mouseMove")) {
        event.kind = Kind::MouseMove;
        if (!ReadPoint(value, "mouseMove", event.point)) return "a point [x, y]";
    } else if (value.contains("mouseMotion")) {
        event.kind = Kind::MouseMotion;
        if (!ReadPoint(value, "mouseMotion", event.point)) return "a motion [dx, dy]";
    } else if (value.contains("rightMouse")) {
        event.kind = Kind::SecondaryMouseButton;
        if (!ReadBool(value, "rightMouse", event.down)) return "true or false";
    } else if (value.contains("focus")) {
        event.kind = Kind::Focus;
        if (!ReadBool(value, "focus", event.down)) return "true or false";
    } else if (value.contains("key")) {
        event.kind = Kind::Key;
        // An unknown name comes back as Key::None and is refused, so the code stored below names a
        // real key and Apply can cast it without looking.
        if (!ReadString(value, "key", name) || engine::KeyFromName(name) == engine::Key::None ||
            !ReadBool(value, "down", event.down)) {
            return "a key name and down";
        }
        event.code = static_cast<int>(engine::KeyFromName(name));
    } else if (value.contains("screen")) {
        event.kind = Kind::Screen;
        // Unlike other points, a size must be positive in both directions: [0, 600] is refused.
        if (!ReadPoint(value, "screen", event.point) || event.point.x <= 0 || event.point.y <= 0) {
            return "a screen size [w, h]";
        }
    } else if (value.contains("pad")) {
        if (!ReadInt(value, "pad", event.id)) return "a gamepad id";
        // Buttons and axes share the "pad" member for the gamepad id. "button" tells them apart,
        // and anything without it has to be a complete axis event.
        if (value.contains("button")) {
            event.kind = Kind::PadButton;
            if (!ReadString(value, "button", name) ||
                engine::GamepadButtonFromName(name) == engine::GamepadButton::Count ||
                !ReadBool(value, "down", event.down)) {
                return "a gamepad button and down";
            }
            event.code = static_cast<int>(engine::GamepadButtonFromName(name));
        } else {
            event.kind = Kind::PadAxis;
            // Apply casts the axis number straight to the enum, so its range is settled here. The
            // contains test must come before value["value"], because indexing a const json object
            // with a missing key is undefined.
            if (!ReadInt(value, "axis", event.code) || event.code < 0 ||
                event.code >= static_cast<int>(engine::GamepadAxis::Count) || !value.contains("value") ||
                !ReadFloat(value["value"], event.value)) {
                return "a gamepad axis and value";
            }
        }
    } else if (value.contains("padConnect")) {
        event.kind = Kind::PadConnect;
        if (!ReadInt(value, "padConnect", event.id) || !ReadString(value, "name", event.name)) return "a gamepad";
    } else {
        event.kind = Kind::PadDisconnect;
        // The last kind has no test of its own, so an object that matched none of the members
        // above also arrives here. That is why the message speaks of a known event.
        if (!ReadInt(value, "padDisconnect", event.id)) return "a known event";
    }
    return {};
}

}  // namespace

bool InputInjector::StartRecording(const std::string& file, const std::string& scene, std::optional<uint32_t> seed,
                                   std::string& error) {
    // An existing file of this name is emptied as soon as it opens.
    out_.open(file, std::ios::out | std::ios::trunc);
    if (!out_) {
        error = "cannot write " + file;
        return false;
    }
    file_ = file;
    json header = {{"recording", 1}, {"scene", scene}};
    // Without a seed the member is left out, and the replay's seed() is then empty too, which
    // keeps "no seed" distinct from a seed of 0.
    if (seed) header["seed"] = *seed;
    // dump() without an indent gives a single line and escapes line breaks inside strings. Parse
    // depends on this, as it splits the text at every newline.
    out_ << header.dump() << '\n';
    // Observing starts only once the file is open and the header is in the stream, so a failed
    // open leaves the Input as it was.
    input_.SetObserver(this);
    return true;
}

void InputInjector::EndFrame(float dt) {
    if (!out_.is_open()) return;
    // A frame without events is written as well, since the replay needs its dt to keep the same
    // frame times. The float widens to a double exactly, so reading it back gives the same float.
    out_ << json{{"dt", dt}, {"events", frame_}}.dump() << '\n';
    frame_ = json::array();
    // The stream buffers, so a full disk may show up several frames after the write that failed.
    // Closing the file makes later calls of EndFrame and Note return without effect, and failed_
    // tells FinishRecording that the error has already been logged.
    if (!out_ && !failed_) {
        failed_ = true;
        engine::log::Error("The input recording {0} could not be written; it stops here", file_);
        out_.close();
        input_.SetObserver(nullptr);
    }
}

bool InputInjector::FinishRecording(std::string& error) {
    if (failed_) return false;
    // With no file open and no failure there is nothing to finish, which counts as success.
    if (!out_.is_open()) return true;
    // The flush pushes out what is still buffered, so that a late write error is seen here. Events
    // noted since the last EndFrame are not written, as they belong to no finished frame.
    out_.flush();
    const bool flushed = static_cast<bool>(out_);
    // The reason is saved before close(), which may change errno.
    const int reason = errno;
    out_.close();
    // close() can fail by itself after a good flush, so the stream is tested again. The message
    // then takes the errno left by the close, not the saved one.
    if (flushed && out_) return true;
    failed_ = true;
    error = "The input recording " + file_ + " could not be written (" + std::strerror(flushed ? errno : reason) + ")";
    return false;
}

void InputInjector::Note(json event) {
    // Events gather in frame_ until EndFrame writes them out as one line. While no file is open
    // they are dropped, so frame_ does not grow during a session that is not recorded.
    if (out_.is_open()) frame_.push_back(std::move(event));
}

InputInjector::~InputInjector() {
    if (out_.is_open()) input_.SetObserver(nullptr);
}

// ---- forwarding: the window's events go to the Input, which tells the recorder ----

void InputInjector::Touch(int id, engine::TouchPhase phase, engine::Vector2 position) {
    // Nothing is noted in these forwarding methods. The Input reports the injection back through
    // the matching On method, and noting it here as well would record it twice.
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
void InputInjector::OnMouseMotion(engine::Vector2 delta) { Note({{"mouseMotion", Point(delta)}}); }
void InputInjector::OnSecondaryMouseButton(bool down) { Note({{"rightMouse", down}}); }
void InputInjector::OnFocus(bool focused) { Note({{"focus", focused}}); }
void InputInjector::OnKey(engine::Key key, bool down) {
    // ReadEvent refuses a key that reads back as None, and one refused event makes Parse reject
    // the whole recording, so such keys are kept out of the file.
    if (key == engine::Key::None || key == engine::Key::Count) return;
    Note({{"key", std::string(engine::KeyName(key))}, {"down", down}});
}
void InputInjector::OnScreenSize(float width, float height) { Note({{"screen", json::array({width, height})}}); }
void InputInjector::OnGamepadButton(int id, engine::GamepadButton button, bool down) {
    // Count is the value ReadEvent takes to mean an unknown button name, so it could not be read
    // back.
    if (button == engine::GamepadButton::Count) return;
    Note({{"pad", id}, {"button", std::string(engine::GamepadButtonName(button))}, {"down", down}});
}
void InputInjector::OnGamepadAxis(int id, engine::GamepadAxis axis, float value) {
    // An axis is written as its number, while keys and buttons go by name. Changing the order of
    // the GamepadAxis values would change the meaning of existing recordings.
    Note({{"pad", id}, {"axis", static_cast<int>(axis)}, {"value", value}});
}
void InputInjector::OnConnectGamepad(int id, const std::string& name) { Note({{"padConnect", id}, {"name", name}}); }
void InputInjector::OnDisconnectGamepad(int id) { Note({{"padDisconnect", id}}); }

std::unique_ptr<InputReplay> InputReplay::Load(const std::string& file, std::string& error) {
    std::string text;
    // The size limit applies while the bytes are being read, before any JSON is parsed.
    if (engine::JsonFileReader::ReadBytes(file, kMaxFileBytes, text, error) != engine::JsonFileReader::ByteRead::Read) {
        error = engine::ClipMessage(std::move(error));
        return nullptr;
    }
    return Parse(text, file, error);
}

std::unique_ptr<InputReplay> InputReplay::Parse(std::string_view text, const std::string& file, std::string& error) {
    // A header or a frame line nests three deep; anything much deeper is not a recording.
    engine::JsonLimits limits;
    limits.maxDepth = 8;
    auto replay = std::unique_ptr<InputReplay>(new InputReplay());
    int number = 0;
    bool sawHeader = false;
    for (size_t start = 0; start < text.size();) {
        // Without a final newline, find gives npos and the minimum turns it into the text's
        // length. For "a\nb" the lines end at 1 and 3. The start after the last line is then 4,
        // past the size, which ends the loop.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Blank lines are counted before they are skipped, so the number in an error matches what
        // an editor shows.
        ++number;
        // A file with CRLF line ends leaves "\r" on its blank lines. On other lines the trailing
        // "\r" is plain whitespace to JSON.
        if (line.empty() || line == "\r") continue;
        const std::string lineName = file + ":" + std::to_string(number);
        const std::string where = lineName + ": expected ";
        const engine::JsonReadResult read = engine::JsonFileReader::Parse(line, lineName, limits);
        if (!read.ok() || !read.json.is_object()) {
            std::string message = where;
            message += "a JSON object";
            // The reader's error is expected to begin with lineName and two more characters. These
            // are cut off because the message already starts with the name, and the error must be
            // at least that long, or append throws.
            if (!read.ok()) message.append(" (").append(read.error, lineName.size() + 2).append(")");
            error = engine::ClipMessage(message);
            return nullptr;
        }
        const json& value = read.json;
        if (!sawHeader) {
            sawHeader = true;
            const auto version = value.find("recording");
            const auto scene = value.find("scene");
            const auto seed = value.find("seed");
            // The first line that is not blank has to be the header. Scene and seed may be missing
            // but not of the wrong type. A seed of -1 is refused as it is not unsigned, and
            // 4294967296 as it does not fit 32 bits.
            if (version == value.end() || !version->is_number_integer() || version->get<std::int64_t>() != 1 ||
                (scene != value.end() && !scene->is_string()) ||
                (seed != value.end() &&
                 (!seed->is_number_unsigned() || seed->get<std::uint64_t>() > std::numeric_limits<uint32_t>::max()))) {
                error = where + "the header {\"recording\": 1, \"scene\": name, \"seed\": 0 to 4294967295}";
                return nullptr;
            }
            if (scene != value.end()) replay->scene_ = scene->get<std::string>();
            if (seed != value.end()) replay->seed_ = seed->get<uint32_t>();
            continue;
        }
        Frame frame;
        const auto dt = value.find("dt");
        const auto events = value.find("events");
        if (dt == value.end() || !ReadFloat(*dt, frame.dt) || frame.dt < 0 || frame.dt > kMaxFrameSeconds ||
            events == value.end() || !events->is_array()) {
            error = where + "a frame {\"dt\": seconds from 0 to 1, \"events\": [...]}";
            return nullptr;
        }
        // The events of all frames lie in one vector, and a frame keeps only its start and count.
        // Frames with 2, 0 and 3 events start at 0, 2 and 2. Indices stay right when the vector
        // grows and moves its contents, which pointers would not.
        frame.firstEvent = replay->events_.size();
        frame.eventCount = events->size();
        for (size_t i = 0; i < events->size(); ++i) {
            // This reference holds only until the next emplace_back, which may move the events.
            Event& event = replay->events_.emplace_back();
            if (std::string problem = ReadEvent((*events)[i], event); !problem.empty()) {
                error = where + problem + " at events[" + std::to_string(i) + "]";
                return nullptr;
            }
        }
        replay->frames_.push_back(frame);
    }
    // A header with no frames after it is accepted: the replay is then finished from the start.
    if (!sawHeader) {
        error = file + ": expected a recording, the file is empty";
        return nullptr;
    }
    return replay;
}

std::optional<float> InputReplay::NextFrameSeconds() const {
    // This only looks at the next frame and Feed moves past it, so the length has to be asked for
    // before Feed is called for the same frame.
    if (finished()) return std::nullopt;
    return frames_[next_].dt;
}

void InputReplay::Feed(engine::Input& input, const engine::Time&) {
    if (finished()) return;
    const Frame& frame = frames_[next_];
    // Events go in the order they were recorded. A frame without events still uses up one call,
    // which keeps later frames in step with their times.
    for (size_t i = 0; i < frame.eventCount; ++i) Apply(input, events_[frame.firstEvent + i]);
    ++next_;
}

void InputReplay::Apply(engine::Input& input, const Event& event) {
    using Kind = Event::Kind;
    // The casts below check nothing: ReadEvent has already limited each code to a value its enum
    // knows.
    switch (event.kind) {
        case Kind::Touch:
            input.InjectTouch(event.id, static_cast<engine::TouchPhase>(event.code), event.point);
            break;
        case Kind::MouseButton:
            input.InjectMouseButton(event.down, event.point);
            break;
        case Kind::MouseMove:
            input.InjectMouseMove(event.point);
            break;
        case Kind::MouseMotion:
            // For this kind the point holds a relative movement, not a position.
            input.InjectMouseMotion(event.point);
            break;
        case Kind::SecondaryMouseButton:
            input.InjectSecondaryMouseButton(event.down);
            break;
        case Kind::Focus:
            input.InjectFocus(event.down);
            break;
        case Kind::Key:
            input.InjectKey(static_cast<engine::Key>(event.code), event.down);
            break;
        case Kind::Screen:
            input.SetScreenSize(event.point.x, event.point.y);
            break;
        case Kind::PadButton:
            input.InjectGamepadButton(event.id, static_cast<engine::GamepadButton>(event.code), event.down);
            break;
        case Kind::PadAxis:
            input.InjectGamepadAxis(event.id, static_cast<engine::GamepadAxis>(event.code), event.value);
            break;
        case Kind::PadConnect:
            input.ConnectGamepad(event.id, event.name);
            break;
        case Kind::PadDisconnect:
            input.DisconnectGamepad(event.id);
            break;
    }
}

}  // namespace village
