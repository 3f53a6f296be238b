// Local file requests: decoded on a worker, completed on the main thread where the waiting sequence resumes;
// addresses are read as data (percent escapes decoded, no shell), and every failure explains itself.
#include "AudioTestSupport.h"

#include "platform/audio/AudioFileRequest.h"
#include "platform/core/Component.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace engine {

// Loads one song the way the game's music picker does: send, wait in a sequence, read the result.
class SongLoader : public Behaviour {
public:
    ENGINE_COMPONENT(SongLoader, Behaviour)

    Sequence Load(std::string url) {
        AudioFileRequest request(std::move(url));
        request.SetStreamAudio(true);
        request.Send([this] { completionThread = std::this_thread::get_id(); });
        co_await request.Wait();
        resumedInFrame = engine().time().frameCount;
        status = request.status();
        error = request.error();
        clip = request.clip();
        finished = true;
    }

    std::thread::id completionThread;
    uint64_t resumedInFrame = 0;
    RequestStatus status = RequestStatus::NotSent;
    std::string error;
    AudioClipPtr clip;
    bool finished = false;
};
ENGINE_REGISTER_AS(SongLoader, "SongLoader")

namespace {

using testing::AudioTempDir;
using testing::AudioWorld;

class AudioFileRequestTest : public ::testing::Test {
protected:
    // Runs frames until `done` holds, giving the worker real time; false after 5 s.
    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            world.engine.Frame(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    std::string Song(const std::string& name) {
        testing::WriteTone(dir.Path() / name, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.25f);
        return (dir.Path() / name).string();
    }

    AudioTempDir dir;
    AudioWorld world;
};

TEST_F(AudioFileRequestTest, SequenceResumesOnTheMainThreadWithTheClip) {
    const std::string path = Song("song.mp3.wav");
    auto& loader = world.engine.CreateObject("Picker").AddComponent<SongLoader>();
    loader.StartSequence(loader.Load("file://" + path));
    EXPECT_FALSE(loader.finished);  // never completes inside the call

    ASSERT_TRUE(RunUntil([&] { return loader.finished; }));
    EXPECT_EQ(loader.completionThread, std::this_thread::get_id());
    EXPECT_EQ(loader.status, RequestStatus::Succeeded);
    ASSERT_TRUE(loader.clip);
    EXPECT_EQ(loader.clip->name(), "song.mp3");
    EXPECT_EQ(loader.clip->format(), SampleFormat::Int16);  // streamed music keeps 16-bit samples
    EXPECT_NEAR(loader.clip->length(), 0.25f, 0.001f);
}

// Headless runs wait for each decode at the end of the frame that sent it: the song is there in the next frame
// on every machine, however long the decode takes, so two identical runs play the same game.
TEST(AudioFileRequestInStep, ADecodeSentInAFrameIsDoneForTheNextOne) {
    AudioTempDir dir;
    testing::WriteTone(dir.Path() / "long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 20.0f);
    for (int run = 0; run < 5; ++run) {
        AudioSettings settings = AudioWorld::HeadlessSettings();
        settings.waitForDecodesEachFrame = true;
        AudioWorld world(settings);
        auto& loader = world.engine.CreateObject("Picker").AddComponent<SongLoader>();
        world.engine.Frame(0.02f);
        const uint64_t sentIn = world.engine.time().frameCount;
        // Sent between two frames: the next frame begins by waiting for it, so it resumes there.
        loader.StartSequence(loader.Load("file://" + (dir.Path() / "long.wav").string()));
        world.engine.Frame(0.02f);
        ASSERT_TRUE(loader.finished) << "run " << run;
        EXPECT_EQ(loader.resumedInFrame, sentIn + 1) << "run " << run;
        EXPECT_TRUE(loader.clip);
    }
}

struct AddressCase {
    const char* what;
    std::string url;
    RequestStatus status;
    bool hasClip;
    const char* message;  // fragment of error() when failed, of decodeError() when read but undecodable
};

TEST_F(AudioFileRequestTest, AddressTable) {
    const std::string spaced = Song("my song.wav");
    const std::string literal = Song("100%41.wav");
    // Shell syntax in a name is only ever part of a name.
    const std::string shelly = Song("a; touch pwned $(id).wav");
    testing::WriteBytes(dir.Path() / "notes.ogg", std::string(2048, 'n'));
    const std::string base = "file://" + dir.Path().string() + "/";

    const std::vector<AddressCase> cases = {
        {"plain path", "file://" + spaced, RequestStatus::Succeeded, true, ""},
        {"percent escapes", base + "my%20song.wav", RequestStatus::Succeeded, true, ""},
        {"localhost", "file://localhost" + spaced, RequestStatus::Succeeded, true, ""},
        {"a real percent in the name", "file://" + literal, RequestStatus::Succeeded, true, ""},
        {"shell characters", "file://" + shelly, RequestStatus::Succeeded, true, ""},
        {"missing", base + "gone.wav", RequestStatus::Failed, false, "no such file"},
        {"undecodable", base + "notes.ogg", RequestStatus::Succeeded, false, "Cannot decode audio file"},
        {"other scheme", "https://example.com/song.mp3", RequestStatus::Failed, false, "only file:// addresses"},
        {"no path", "file://", RequestStatus::Failed, false, "names no file"},
        {"NUL", base + "my%00song.wav", RequestStatus::Failed, false, "NUL"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.what);
        AudioFileRequest request(c.url);
        bool called = false;
        world.audio->Send(request);
        request.Send(world.audio->mainThread(), [&] { called = true; });  // a second send is ignored
        ASSERT_TRUE(RunUntil([&] { return request.isDone(); }));
        EXPECT_EQ(request.status(), c.status);
        EXPECT_FALSE(called);
        EXPECT_EQ(static_cast<bool>(request.clip()), c.hasClip);
        const std::string& text = c.status == RequestStatus::Failed ? request.error() : request.decodeError();
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "pwned"));
}

TEST_F(AudioFileRequestTest, RequestReleasedWhileDecodingIsSafe) {
    const std::string path = Song("song.wav");
    bool called = false;
    {
        AudioFileRequest request("file://" + path);
        request.Send(world.audio->mainThread(), [&] { called = true; });
    }
    world.Step(0.1f);
    EXPECT_FALSE(called);
    EXPECT_EQ(world.audio->mainThread().Pending(), 0u);
}

TEST(AudioFileRequestWithoutSystem, FailsAtOnceSayingWhy) {
    Engine engine;
    AudioFileRequest request("file:///tmp/song.wav");
    request.Send();
    EXPECT_EQ(request.status(), RequestStatus::Failed);
    EXPECT_NE(request.error().find("no audio system"), std::string::npos);
}

}  // namespace
}  // namespace engine
