// A recorded input stream plays back into a fresh game frame by frame, with the recorded frame times; a damaged
// recording is refused with the line that is wrong.
#include "app/InputRecording.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace village {
namespace {

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using engine::Vector2;

std::string TempFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))).string();
}

// What the game saw in one frame.
struct Seen {
    int touches;
    Vector2 firstTouch;
    bool eDown;
    float dt;
    bool operator==(const Seen&) const = default;
};

Seen Look(engine::Engine& engine) {
    const int count = Input::touchCount();
    return {count, count ? Input::GetTouch(0).position : Vector2(0.0f), Input::GetKey(Key::E),
            engine.time().unscaledDeltaTime};
}

TEST(InputRecordingTest, ReplayGivesTheGameTheSameInputAndClock) {
    const std::string file = TempFile("recording.jsonl");
    std::vector<Seen> recorded;
    {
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
            if (frame == 3) injector.Key(Key::E, false);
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
    InputReplay* player = replay.get();
    input.SetSource(std::move(replay));
    std::vector<Seen> replayed;
    while (auto dt = player->NextFrameSeconds()) {
        engine.Frame(*dt);
        replayed.push_back(Look(engine));
    }
    EXPECT_EQ(replayed, recorded);
    std::filesystem::remove(file);
}

TEST(InputRecordingTest, DamagedRecordingNamesTheLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", "the file is empty"},
        {"{\"something\": 1}\n", ":1: expected the header"},
        {"{\"recording\": 1}\n{\"dt\": 0.016, \"events\": []}\nnot json\n", ":3: expected a JSON object"},
        {"{\"recording\": 1}\n{\"dt\": 0.016, \"events\": [{\"key\": \"NoSuchKey\", \"down\": true}]}\n",
         ":2: expected a key name and down at events[0]"},
        {"{\"recording\": 1}\n{\"dt\": -1, \"events\": []}\n", ":2: expected a frame"},
    };
    const std::string file = TempFile("damaged.jsonl");
    for (const Case& c : cases) {
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_EQ(InputReplay::Load(file, error), nullptr) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace village
