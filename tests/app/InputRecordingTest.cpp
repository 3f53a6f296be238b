// A recorded input stream plays back into a fresh game frame by frame, with the recorded frame times; a damaged
// recording is refused with the line that is wrong.
#include "app/InputRecording.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace village {
namespace {

// String literals with embedded NUL bytes keep their whole length.
using namespace std::string_literals;

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using engine::Vector2;

// The process id goes after the extension, as in recording.jsonl-1234, so test processes running
// side by side don't write over each other's files. Only the path is built here; each test creates
// and removes the file itself.
std::string TempFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))).string();
}

// What the game saw in one frame.
struct Seen {
    int touches;
    // Stays at zero in a frame without touches, so such frames still compare equal.
    Vector2 firstTouch;
    bool eDown;
    bool focusLost;
    float dt;
    // Compares the floats exactly, with no tolerance: a frame time that lost a digit on its way
    // through the file would fail the replay test.
    bool operator==(const Seen&) const = default;
};

// The touch, key and focus queries are static and take no engine; only the clock comes from the
// argument. Call it right after that engine's frame, before another one runs.
Seen Look(engine::Engine& engine) {
    const int count = Input::touchCount();
    return {count, count ? Input::GetTouch(0).position : Vector2(0.0f), Input::GetKey(Key::E),
            Input::focusLostThisFrame(), engine.time().unscaledDeltaTime};
}

TEST(InputRecordingTest, ReplayGivesTheGameTheSameInputAndClock) {
    const std::string file = TempFile("recording.jsonl");
    std::vector<Seen> recorded;
    {
        // This scope ends the recording game before the file is loaded and before a second engine
        // exists, so the replay starts with nothing left over from it.
        engine::Engine engine;
        auto& input = engine.AddSubsystem<Input>();
        InputInjector injector(input);
        std::string error;
        ASSERT_TRUE(injector.StartRecording(file, "Village", 7u, error)) << error;
        const float dts[] = {0.016f, 0.020f, 0.033f, 0.016f};
        for (int frame = 0; frame < 4; ++frame) {
            if (frame == 0) injector.Touch(1, TouchPhase::Began, {100, 200});
            if (frame == 1) injector.Touch(1, TouchPhase::Moved, {150, 210});
            if (frame == 1) injector.Key(Key::E, true);
            if (frame == 2) injector.Touch(1, TouchPhase::Ended, {150, 210});
            // Focus goes straight to the input, not through the injector, so the recording has to
            // pick it up from there for the replay to match.
            if (frame == 2) input.InjectFocus(false);  // as the window does: the game pauses on it
            if (frame == 3) input.InjectFocus(true);
            if (frame == 3) injector.Key(Key::E, false);
            // A frame's events come first, then the game's frame, then EndFrame with the same
            // length, which closes the recorded frame. Another order would attach events to the
            // wrong frame.
            engine.Frame(dts[frame]);
            injector.EndFrame(dts[frame]);
            recorded.push_back(Look(engine));
        }
    }
    std::string error;
    auto replay = InputReplay::Load(file, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->scene(), "Village");
    EXPECT_EQ(replay->seed(), 7u);
    engine::Engine engine;
    auto& input = engine.AddSubsystem<Input>();
    // Taken before the move below, which hands the replay to the input; the pointer is still
    // needed to ask for each frame's length.
    InputReplay* player = replay.get();
    input.SetSource(std::move(replay));
    std::vector<Seen> replayed;
    while (auto dt = player->NextFrameSeconds()) {
        engine.Frame(*dt);
        replayed.push_back(Look(engine));
    }
    // Comparing whole vectors checks the count too, so a frame missing or added at the end fails
    // as well.
    EXPECT_EQ(replayed, recorded);
    // Without this the comparison above would also pass if neither run had noticed the lost focus.
    EXPECT_TRUE(recorded[2].focusLost);
    std::filesystem::remove(file);
}

TEST(InputRecordingTest, DamagedRecordingNamesTheLine) {
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"", "the file is empty"},
        {"{\"something\": 1}\n", ":1: expected the header"},
        {"{\"recording\": 1}\n{\"dt\": 0.016, \"events\": []}\nnot json\n", ":3: expected a JSON object"},
        {"{\"recording\": 1}\n{\"dt\": 0.016, \"events\": [{\"key\": \"NoSuchKey\", \"down\": true}]}\n",
         ":2: expected a key name and down at events[0]"},
        {"{\"recording\": 1}\n{\"dt\": -1, \"events\": []}\n", ":2: expected a frame"},
        // wrong types where the reader once threw out of the program
        {"{\"recording\": \"1\"}\n", ":1: expected the header"},
        {"{\"recording\": 1, \"scene\": 5}\n", ":1: expected the header"},
        {"{\"recording\": 1, \"seed\": 99999999999}\n", ":1: expected the header"},
        {"{\"recording\": 1}\n{\"dt\": 0.016, \"events\": [{\"touch\": 1, \"phase\": 3, \"at\": [0, 0]}]}\n",
         ":2: expected a touch phase at events[0]"},
        {"{\"recording\": 1}\n{\"dt\": 0.016, \"events\": [{\"touch\": 1e12, \"phase\": \"Began\", \"at\": [0, 0]}]}\n",
         ":2: expected an integer touch id at events[0]"},
        {"{\"recording\": 1}\n{\"dt\": 0.016, \"events\": [{\"pad\": 0, \"axis\": 1, \"value\": \"full\"}]}\n",
         ":2: expected a gamepad axis and value at events[0]"},
        {"{\"recording\": 1}\n{\"dt\": 0.016, \"events\": [{\"mouseMove\": [1e300, 0]}]}\n",
         ":2: expected a point [x, y] at events[0]"},
        {"{\"recording\": 1}\n{\"dt\": 1e30, \"events\": []}\n", ":2: expected a frame"},
        // a line nested far deeper than any recording, which a recursive copy would overflow the stack on
        {"{\"recording\": 1}\n" + std::string(100000, '[') + std::string(100000, ']') + "\n",
         "expected nesting depth at most 8"},
        {"{\"recording\": 1}\0{\"dt\": 0}\n"s,
         ":1: expected a JSON object ((line 1, column 17): invalid JSON, a NUL byte"},
    };
    const std::string file = TempFile("damaged.jsonl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the load. Binary mode keeps the bytes as written, and truncation drops the previous
        // case.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        std::string error;
        EXPECT_EQ(InputReplay::Load(file, error), nullptr);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Searching backwards from position 0 can match only at the start, so the message must
        // open with the file's path.
        EXPECT_EQ(error.rfind(file + ":", 0), 0u) << error;
        // Keeps a message from quoting its whole input: the nested case alone is 200,000 brackets
        // long.
        EXPECT_LE(error.size(), 400u);
    }
    std::filesystem::remove(file);
}

TEST(InputRecordingTest, FilesThatAreNotRecordingsAreRefusedWithoutReadingThemWhole) {
    const std::string pipe = TempFile("pipe.jsonl");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // A sparse file larger than the limit: refused by its size, before a byte is read.
    const std::string huge = TempFile("huge.jsonl");
    std::ofstream(huge) << "{\"recording\": 1}\n";
    // The header is valid, so size is the only reason to refuse it: 67108864 + 1 bytes, one over
    // the limit.
    std::filesystem::resize_file(huge, InputReplay::kMaxFileBytes + 1);
    struct Case {
        std::string file;
        const char* expected;
    };
    const Case cases[] = {
        {"/dev/zero", "/dev/zero: expected a regular file"},
        {pipe, ": expected a regular file"},  // opening it for reading would wait for a writer forever
        {huge, ": expected at most 67108864 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_EQ(InputReplay::Load(c.file, error), nullptr);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::filesystem::remove(pipe);
    std::filesystem::remove(huge);
}

TEST(InputRecordingTest, RecordingThatCannotReachTheDiskIsAFailureNamingTheFile) {
    engine::Engine engine;
    InputInjector injector(engine.AddSubsystem<Input>());
    std::string error;
    // This device opens normally but fails writes as if the disk were full, so starting succeeds
    // and the failure has to come out of FinishRecording.
    ASSERT_TRUE(injector.StartRecording("/dev/full", "Village", std::nullopt, error)) << error;
    injector.Key(Key::E, true);
    injector.EndFrame(0.016f);
    EXPECT_FALSE(injector.FinishRecording(error));
    EXPECT_NE(error.find("/dev/full could not be written"), std::string::npos) << error;
}

}  // namespace
}  // namespace village
