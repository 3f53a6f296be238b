// The scripted-input player: checking the file, and feeding taps, drags and keys at their times.
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using engine::Input;
using engine::ScriptedInput;
using engine::TouchPhase;
using engine::Vector2;
using Json = nlohmann::json;

// Drives the input layer from JSON scripts and checks what game code would read each frame. The
// fixture owns an engine with an Input subsystem: Play parses a script and hands the player over
// as the input source, then each Frame call moves the clock on by one step before the static Input
// queries are read. Play has to come before the frames, since script times are compared with the
// time those frames add up. The error tests need no engine: they call Parse and LoadFile directly
// and expect a null player with a message.
class ScriptedInputTest : public ::testing::Test {
protected:
    engine::Engine world;
    Input& input = world.AddSubsystem<Input>();

    // A failed ASSERT returns from Play alone, not from the test that called it, and it needs a
    // void function. Ownership of the player passes to Input here.
    void Play(const Json& script) {
        std::string error;
        auto player = ScriptedInput::Parse(script, "test.json", error);
        ASSERT_TRUE(player) << error;
        input.SetSource(std::move(player));
    }
    // Frames of 0.1 s so that script times fall on exact frames.
    void Frame() { world.Frame(0.1f); }
};

TEST_F(ScriptedInputTest, TapInReferenceCoordinatesLandsScaledToTheScreenAtItsTime) {
    // The screen is half the reference size on both axes, so the scripted point (1920, 540)
    // arrives as (960, 270).
    input.SetScreenSize(960, 540);
    Play(Json::parse(R"([{"at": 0.2, "tap": [1920, 540], "for": 0.2}])"));
    Frame();  // t = 0.1
    EXPECT_EQ(Input::touchCount(), 0);
    Frame();  // t = 0.2
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(960, 270));
    // At t = 0.3 the finger is down but has not moved. The lift comes at 0.2 + 0.2 = 0.4 and still
    // counts as a touch for that one frame.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Frame();  // t = 0.4
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(ScriptedInputTest, DragMovesOncePerFrameAlongItsLineAndLiftsAtTheEnd) {
    // Screen coordinates are taken as pixels without scaling. The touch is read below by its index
    // 0, not by its id 4.
    Play(Json::parse(R"({"coordinates": "screen", "events": [
        {"at": 0.1, "drag": {"from": [100, 100], "to": [300, 100]}, "for": 0.2, "id": 4}]})"));
    std::vector<std::pair<TouchPhase, float>> seen;
    // Five frames reach t = 0.5 although the drag lasts from 0.1 to 0.3, so a touch that lingered
    // after the lift would make the list longer than three.
    for (int i = 0; i < 5; ++i) {
        Frame();
        if (Input::touchCount() > 0) seen.emplace_back(Input::GetTouch(0).phase, Input::GetTouch(0).position.x);
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(TouchPhase::Began, 100.0f));
    EXPECT_EQ(seen[1].first, TouchPhase::Moved);
    // At t = 0.2 half of the 0.2 s has passed: 100 + 0.5 * 200 = 200. The tolerance absorbs
    // rounding in the summed frame times.
    EXPECT_NEAR(seen[1].second, 200.0f, 1e-3f);
    EXPECT_EQ(seen[2], std::make_pair(TouchPhase::Ended, 300.0f));
}

TEST_F(ScriptedInputTest, KeyPressAndHeldKeyFollowTheScript) {
    Play(Json::parse(R"([{"at": 0.1, "key": "e"}, {"at": 0.1, "keyDown": "W"}, {"at": 0.3, "keyUp": "W"},
                          {"at": 0.1, "button": "North"}])"));
    // Three events share the time 0.1 and must all take effect in this one frame.
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(engine::Key::E));
    EXPECT_TRUE(input.WasGamepadButtonPressedThisFrame(engine::GamepadButton::North));
    EXPECT_TRUE(Input::GetKey(engine::Key::W));
    Frame();
    // A "key" event without a duration is down for a single frame, while "keyDown" holds W until
    // its "keyUp" at 0.3.
    EXPECT_FALSE(Input::GetKey(engine::Key::E));
    EXPECT_TRUE(Input::GetKey(engine::Key::W));
    Frame();
    EXPECT_FALSE(Input::GetKey(engine::Key::W));
    // Input owns the player by now, so the test gets it back through the source pointer.
    auto* player = dynamic_cast<ScriptedInput*>(input.source());
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->finished());
}

TEST(ScriptedInputErrors, BadScriptsNameTheFileThePathAndWhatWasExpected) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Paths start at $[0] when the script is a bare list and at $.events[0] when it is an object.
    // Each message is a fragment to be found in the full error.
    const Case cases[] = {
        // a time below zero
        {R"([{"at": -1, "tap": [0, 0]}])", "input script 'bad.json': $[0].at: expected a finite number of seconds"},
        // a point with one coordinate
        {R"([{"at": 0, "tap": [1]}])", "$[0].tap: expected an array of 2 numbers"},
        // an unknown key name
        {R"({"events": [{"at": 0, "key": "Hyper"}]})", "$.events[0].key: expected a known key name, not \"Hyper\""},
        // two gestures in one event
        {R"([{"at": 0, "tap": [0, 0], "key": "E"}])", "$[0].tap: expected one gesture per event"},
        // a misspelt member
        {R"([{"at": 0, "tapp": [0, 0]}])", "$[0].tapp: expected one of at, for, id"},
        // no time
        {R"([{"tap": [0, 0]}])", "$[0]: expected an \"at\" time"},
        // a hold without a duration
        {R"([{"at": 0, "hold": [0, 0]}])", "$[0]: expected a \"for\" duration"},
        // a drag without an end
        {R"([{"at": 0, "drag": {"from": [0, 0]}}])", "$[0].drag: expected {\"from\""},
        // an unknown gamepad button
        {R"([{"at": 0, "button": "Turbo"}])", "$[0].button: expected a known gamepad button name"},
        // an unknown clock
        {R"({"clock": "wall", "events": []})", "$.clock: expected \"game\" or \"real\""},
        // not a list
        {R"({"events": 3})", "$.events: expected a list of events"},
        // times no run should wait for: they would keep a headless run going for days
        {R"([{"at": 1e7, "tap": [0, 0]}])", "$[0].at: expected a finite number of seconds from 0 to 3600"},
        {R"([{"at": 1, "hold": [0, 0], "for": 1e308}])",
         "$[0].for: expected a finite number of seconds from 0 to 3600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string error;
        // Json::parse throws on broken syntax, so every script here is valid JSON and the refusal
        // comes from Parse itself.
        EXPECT_EQ(ScriptedInput::Parse(Json::parse(c.script), "bad.json", error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(ScriptedInputErrors, MissingMalformedAndStrangeFilesAreReportedByName) {
    // The process id keeps test runs that share the temp directory apart.
    const auto folder = std::filesystem::temp_directory_path() / ("script-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of its statement, so the file is complete before its
    // path is returned. Binary mode and std::string carry the NUL byte through.
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    };
    ASSERT_EQ(::mkfifo((folder / "pipe.json").c_str(), 0644), 0);
    struct Case {
        std::filesystem::path file;
        const char* message;
    };
    // Columns count from 1. The broken text has 11 characters, so its error is at column 12, just
    // past the end; the second list in the trailing case opens at column 28. The NUL case passes
    // its length of 29 because the literal would otherwise end at the NUL, leaving a valid empty
    // list.
    const Case cases[] = {
        {folder / "none.json", "none.json': expected a readable file"},
        {write("broken.json", "[{\"at\": 0, "), "broken.json': [0].at (line 1, column 12): invalid JSON"},
        {write("trailing.json", R"([{"at": 0, "tap": [1, 2]}] [])"),
         "trailing.json': (line 1, column 28): invalid JSON"},
        {write("nul.json", std::string("[]\0[{\"at\": 0, \"tap\": [1, 2]}]", 29)),
         "nul.json': (line 1, column 3): invalid JSON, a NUL byte"},
        // a pipe would block the start-up until something wrote to it
        {folder / "pipe.json", "pipe.json': expected a regular file"},
        {"/dev/zero", "'/dev/zero': expected a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string error;
        EXPECT_EQ(ScriptedInput::LoadFile(c.file, error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // rfind with position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(error.rfind("input script '", 0), 0u) << error;
    }

    std::string error;
    // A good file must load, or a loader that refused everything would pass the cases above.
    EXPECT_NE(ScriptedInput::LoadFile(write("good.json", R"([{"at": 0, "tap": [1, 2]}])"), error), nullptr) << error;
    std::filesystem::remove_all(folder);
}

}  // namespace
