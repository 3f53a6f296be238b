// Audio sources on the headless clock: transport, looping, pitch, one-shots, settings reaching the voice,
// lifecycle, listeners, clip fields named in scene files and unloading unused clips.
#include "AudioTestSupport.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessBackend.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine {
namespace {

using testing::AudioTempDir;
using testing::AudioWorld;
using testing::MakeTone;

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSource& NewSource(AudioClipPtr clip = nullptr) {
        GameObject& object = world.engine.CreateObject("Speaker");
        auto& source = object.AddComponent<AudioSource>();
        source.playOnAwake = false;
        source.clip = std::move(clip);
        return source;
    }
    HeadlessBackend& headless() { return dynamic_cast<HeadlessBackend&>(world.audio->backend()); }

    AudioWorld world;
};

// One step of a transport script: an action on the source, or game time passing.
struct Op {
    enum Kind { Play, Pause, UnPause, Stop, Wait } kind;
    float seconds = 0.0f;
};

struct TransportCase {
    const char* what;
    bool loop;
    float pitch;
    std::vector<Op> ops;
    bool playing;
    bool paused;
    float time;
};

TEST_F(AudioSourceTest, TransportFollowsTheGameClock) {
    using enum Op::Kind;
    const std::vector<TransportCase> cases = {
        // Playing advances time with the clock.
        {"play", false, 1.0f, {{Play}, {Wait, 0.3f}}, true, false, 0.3f},
        // Pause holds the time while the clock runs on.
        {"pause holds", false, 1.0f, {{Play}, {Wait, 0.3f}, {Pause}, {Wait, 0.5f}}, false, true, 0.3f},
        // Play on a paused source continues where it was paused (the music player's toggle relies on it).
        {"play resumes",
         false,
         1.0f,
         {{Play}, {Wait, 0.3f}, {Pause}, {Wait, 0.2f}, {Play}, {Wait, 0.1f}},
         true,
         false,
         0.4f},
        {"unpause", false, 1.0f, {{Play}, {Wait, 0.3f}, {Pause}, {UnPause}, {Wait, 0.2f}}, true, false, 0.5f},
        // Play on a playing source restarts it from the beginning.
        {"play restarts", false, 1.0f, {{Play}, {Wait, 0.6f}, {Play}, {Wait, 0.1f}}, true, false, 0.1f},
        {"stop rewinds", false, 1.0f, {{Play}, {Wait, 0.3f}, {Stop}}, false, false, 0.0f},
        // UnPause of a stopped source does nothing.
        {"unpause stopped", false, 1.0f, {{Play}, {Stop}, {UnPause}, {Wait, 0.2f}}, false, false, 0.0f},
        // Without loop the clip ends and the source stops with its clip kept.
        {"ends", false, 1.0f, {{Play}, {Wait, 1.2f}}, false, false, 0.0f},
        // With loop it wraps around.
        {"loops", true, 1.0f, {{Play}, {Wait, 1.24f}}, true, false, 0.24f},
        // Time runs at the pitch's rate.
        {"pitch 2", false, 2.0f, {{Play}, {Wait, 0.2f}}, true, false, 0.4f},
        // A negative pitch is kept positive (never reversed or stalled).
        {"negative pitch", true, -1.0f, {{Play}, {Wait, 1.0f}}, true, false, 0.01f},
    };
    for (const TransportCase& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource& source = NewSource(MakeTone("tone", 1.0f));
        source.loop = c.loop;
        source.pitch = c.pitch;
        for (const Op& op : c.ops) {
            switch (op.kind) {
                case Play:
                    source.Play();
                    break;
                case Pause:
                    source.Pause();
                    break;
                case UnPause:
                    source.UnPause();
                    break;
                case Stop:
                    source.Stop();
                    break;
                case Wait:
                    world.Step(op.seconds);
                    break;
            }
        }
        EXPECT_EQ(source.isPlaying(), c.playing);
        EXPECT_EQ(source.isPaused(), c.paused);
        EXPECT_NEAR(source.time(), c.time, 0.002f);
        EXPECT_TRUE(source.clip);
        world.engine.Destroy(source.gameObject());
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndFinishOnTheirOwn) {
    AudioSource& source = NewSource(MakeTone("engine", 1.0f));
    source.loop = true;
    source.Play();
    source.PlayOneShot(MakeTone("horn", 0.5f), 1.2f);
    source.PlayOneShot(MakeTone("click", 0.1f), 0.5f);
    source.PlayOneShot(nullptr, 1.0f);  // ignored

    VoiceState state = source.state();
    ASSERT_EQ(state.oneShots.size(), 2u);
    EXPECT_EQ(state.oneShots[0].clip->name(), "horn");
    EXPECT_FLOAT_EQ(state.oneShots[0].volumeScale, 1.2f);

    world.Step(0.2f);
    state = source.state();
    ASSERT_EQ(state.oneShots.size(), 1u);
    EXPECT_EQ(state.oneShots[0].clip->name(), "horn");

    // Stopping the source's clip lets a one-shot already playing finish.
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.state().oneShots.size(), 1u);
    world.Step(0.4f);
    EXPECT_TRUE(source.state().oneShots.empty());
}

// Sound runs on real time like a device: pausing the game by time scale does not freeze the music.
TEST_F(AudioSourceTest, SoundPlaysOnWhileTheTimeScaleIsZero) {
    AudioSource& source = NewSource(MakeTone("song", 2.0f));
    source.Play();
    world.engine.time().timeScale = 0.0f;
    world.Step(0.5f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.5f, 0.002f);
}

TEST_F(AudioSourceTest, FieldsAndPoseReachTheVoiceWithinTheFrame) {
    AudioSource& source = NewSource(MakeTone("engine", 1.0f));
    source.Play();
    source.pitch = 1.7f;
    source.volume = 2.0f;
    source.spatialBlend = 1.0f;
    source.rolloffMode = RolloffMode::Linear;
    source.transform().SetPosition({3.0f, 0.0f, 4.0f});
    world.engine.Frame(0.02f);

    const VoiceState state = source.state();
    EXPECT_FLOAT_EQ(state.settings.pitch, 1.7f);
    EXPECT_FLOAT_EQ(state.settings.volume, 2.0f);
    EXPECT_EQ(state.settings.rolloff, RolloffMode::Linear);
    EXPECT_EQ(headless().VoicePosition(source.voice()), Vector3(3.0f, 0.0f, 4.0f));

    // A new clip assigned while playing replaces the old one: the source stops until played again.
    source.clip = MakeTone("song", 2.0f);
    world.engine.Frame(0.02f);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    EXPECT_EQ(source.state().clip->name(), "song");
}

// A silent source is not followed frame by frame (a fleet's idle brake and reverse loops cost nothing); one with a
// one-shot still sounding is. Played again after moving, it sounds from where it is now, at rest, rather than
// with a velocity made up from the jump since it fell silent.
TEST_F(AudioSourceTest, SilentSourcesAreLeftAloneAndStartAgainWhereTheyAre) {
    AudioSource& source = NewSource(MakeTone("brake", 0.1f));
    source.Play();
    world.engine.Frame(0.02f);
    source.transform().SetPosition({1.0f, 0.0f, 0.0f});
    world.Step(0.2f);  // the clip ends
    ASSERT_FALSE(source.isPlaying());
    source.transform().SetPosition({50.0f, 0.0f, 0.0f});
    world.engine.Frame(0.02f);
    EXPECT_EQ(headless().VoicePosition(source.voice()), Vector3(1.0f, 0.0f, 0.0f));  // silent: not followed

    source.PlayOneShot(MakeTone("click", 0.5f), 1.0f);
    EXPECT_EQ(headless().VoicePosition(source.voice()), Vector3(50.0f, 0.0f, 0.0f));
    EXPECT_EQ(headless().VoiceVelocity(source.voice()), Vector3(0.0f));
    source.transform().SetPosition({50.0f, 0.0f, 1.0f});
    world.engine.Frame(0.02f);  // the one-shot sounds on: followed, with its velocity
    EXPECT_EQ(headless().VoicePosition(source.voice()), Vector3(50.0f, 0.0f, 1.0f));
    EXPECT_NEAR(headless().VoiceVelocity(source.voice()).z, 50.0f, 1e-3f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
    GameObject& object = world.engine.CreateObject("Radio");
    object.SetActive(false);
    auto& source = object.AddComponent<AudioSource>();
    source.clip = MakeTone("song", 1.0f);
    EXPECT_FALSE(source.isPlaying());

    object.SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, DestroyingASourceGivesItsVoiceBack) {
    const size_t before = headless().voiceCount();
    AudioSource& source = NewSource(MakeTone("tone", 1.0f));
    source.Play();
    EXPECT_EQ(headless().voiceCount(), before + 1);
    world.engine.Destroy(source.gameObject());
    world.engine.Frame(0.02f);
    EXPECT_EQ(headless().voiceCount(), before);
}

TEST_F(AudioSourceTest, TheListenerSwitchedOnLastIsHeardThrough) {
    GameObject& first = world.engine.CreateObject("PlayerCamera");
    first.AddComponent<AudioListener>();
    first.transform().SetPosition({1.0f, 0.0f, 0.0f});
    GameObject& second = world.engine.CreateObject("VehicleCamera");
    second.SetActive(false);
    second.AddComponent<AudioListener>();
    second.transform().SetPosition({0.0f, 5.0f, 0.0f});

    LogCapture log;
    world.engine.Frame(0.02f);
    EXPECT_EQ(world.audio->backend().listener().position, Vector3(1.0f, 0.0f, 0.0f));
    // A camera hand-over inside one call (new listener on, old one off) is not two listeners.
    second.SetActive(true);
    first.SetActive(false);
    world.engine.Frame(0.02f);
    EXPECT_EQ(world.audio->backend().listener().position, Vector3(0.0f, 5.0f, 0.0f));
    EXPECT_FALSE(log.ContainsFragment("audio listeners are live"));
    // Both left live past the frame's logic: one warning.
    first.SetActive(true);
    world.engine.Frame(0.02f);
    EXPECT_EQ(world.audio->backend().listener().position, Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(log.ContainsFragment("2 audio listeners are live"));
    second.SetActive(false);
    world.engine.Frame(0.02f);
    EXPECT_EQ(world.audio->backend().listener().position, Vector3(1.0f, 0.0f, 0.0f));
}

TEST(AudioSourceWithoutSystem, WarnsOnceAndStaysSilent) {
    LogCapture log;
    Engine engine;
    GameObject& object = engine.CreateObject("Speaker");
    auto& a = object.AddComponent<AudioSource>();
    auto& b = object.AddComponent<AudioSource>();
    a.clip = MakeTone("tone", 1.0f);
    a.Play();
    b.PlayOneShot(a.clip, 1.0f);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FLOAT_EQ(a.state().settings.volume, 1.0f);
    size_t warnings = 0;
    for (const LogEntry& entry : log.Entries()) {
        if (entry.text.find("no audio system") != std::string::npos) ++warnings;
    }
    EXPECT_EQ(warnings, 1u);
}

// Just enough of a scene loader to read one field: records failures with the path.
class FieldReader : public LoadContext {
public:
    GameObject* ResolveObject(const Json&, std::string& error) override {
        error = "no objects here";
        return nullptr;
    }
    void Defer(std::function<void()> step) override { step(); }
    void Fail(const std::string& expected, const std::string& = {}) override { failures.push_back(expected); }
    std::string Path() const override { return "$.clip"; }
    void PushPath(const std::string&) override {}
    void PopPath() override {}

    std::vector<std::string> failures;
};

class ClipLibraryTest : public ::testing::Test {
protected:
    ClipLibraryTest() {
        testing::WriteTone(folder.Path() / "horn.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.3f);
        testing::WriteTone(folder.Path() / "engine_loop.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5f);
        testing::WriteBytes(folder.Path() / "notes.txt", "not a sound");
        AudioSettings settings = AudioWorld::HeadlessSettings();
        settings.soundFolders = {folder.Path()};
        world = std::make_unique<AudioWorld>(settings);
    }

    AudioTempDir folder;
    std::unique_ptr<AudioWorld> world;
};

TEST_F(ClipLibraryTest, SceneFieldsNameClipsFromTheLibrary) {
    EXPECT_EQ(world->audio->clips().Names(), (std::vector<std::string>{"engine_loop", "horn"}));
    const FieldInfo* field = AudioSource::StaticType().FindField("clip");
    ASSERT_NE(field, nullptr);

    GameObject& object = world->engine.CreateObject("Speaker");
    auto& source = object.AddComponent<AudioSource>();
    FieldReader reader;
    ASSERT_TRUE(field->fromJson(&source, Json("horn"), reader));
    ASSERT_TRUE(source.clip);
    EXPECT_EQ(source.clip->name(), "horn");
    EXPECT_EQ(field->toJson(&source), Json("horn"));
    EXPECT_EQ(source.clip, world->audio->clips().Find("horn"));  // one shared copy

    EXPECT_FALSE(field->fromJson(&source, Json("trumpet"), reader));
    EXPECT_FALSE(field->fromJson(&source, Json(3), reader));
    ASSERT_EQ(reader.failures.size(), 2u);
    EXPECT_NE(reader.failures[0].find("'trumpet' is not in the sound library"), std::string::npos);

    EXPECT_TRUE(field->fromJson(&source, Json(nullptr), reader));
    EXPECT_FALSE(source.clip);

    // Roll-off modes are written by name.
    const FieldInfo* rolloff = AudioSource::StaticType().FindField("rolloffMode");
    ASSERT_NE(rolloff, nullptr);
    EXPECT_TRUE(rolloff->fromJson(&source, Json("Linear"), reader));
    EXPECT_EQ(source.rolloffMode, RolloffMode::Linear);
}

// Start-up picks the sound device; a machine without one gets one warning and the headless backend, and a
// missing loopback extension falls back the same way.
TEST(AudioSystemStartUp, FallsBackToHeadlessWithOneWarning) {
    for (AudioBackendKind kind : {AudioBackendKind::Auto, AudioBackendKind::Loopback}) {
        LogCapture log;
        Engine engine;
        AudioSettings settings;
        settings.backend = kind;
        AudioSystem& audio = engine.AddSubsystem<AudioSystem>(settings);
        const std::string_view name = audio.backend().name();
        size_t warnings = 0;
        for (const LogEntry& entry : log.Entries()) warnings += entry.level == LogLevel::Warning ? 1 : 0;
        if (name == "headless") {
            EXPECT_GE(warnings, 1u);
            EXPECT_LE(warnings, 2u);  // the loopback path may say why, then that it fell back
        } else {
            EXPECT_EQ(warnings, 0u);
            EXPECT_TRUE(name == "openal" || name == "openal-loopback") << name;
        }
    }
}

TEST_F(ClipLibraryTest, UnloadUnusedAssetsDropsOnlyClipsNobodyHolds) {
    GameObject& object = world->engine.CreateObject("Speaker");
    auto& source = object.AddComponent<AudioSource>();
    source.clip = world->audio->clips().Find("engine_loop");
    source.Play();
    std::weak_ptr<AudioClip> horn = world->audio->clips().Find("horn");

    EXPECT_EQ(world->audio->UnloadUnusedAssets(), 1u);
    EXPECT_TRUE(horn.expired());
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(world->audio->clips().loadedCount(), 1u);

    // A dropped clip is decoded again when asked for by name.
    const AudioClipPtr again = world->audio->clips().Find("horn");
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->length(), 0.3f, 0.001f);
}

// A sound device that disappears mid-game (unplugged): one warning, and everything plays on silently on the
// headless backend where it was, at its pitch, time and pause state; later calls reach the new voices.
TEST_F(AudioSourceTest, ALostSoundDeviceLeavesOneLineAndTheSourcesPlayOnWhereTheyWere) {
    AudioSource& engineSound = NewSource(MakeTone("engine", 10.0f));
    engineSound.loop = true;
    engineSound.pitch = 1.5f;
    engineSound.Play();
    AudioSource& music = NewSource(MakeTone("song", 10.0f));
    music.Play();
    world.Step(0.4f);
    music.Pause();
    world.Step(0.2f);
    const float engineTime = engineSound.time();
    const float musicTime = music.time();

    LogCapture capture;
    headless().SimulateDeviceLoss();
    HeadlessBackend* lost = &headless();
    world.engine.Frame(0.02f);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_TRUE(capture.ContainsFragment("Sound device 'headless' lost"));
    EXPECT_NE(&headless(), lost);
    EXPECT_FALSE(headless().deviceLost());
    EXPECT_TRUE(engineSound.isPlaying());
    EXPECT_NEAR(engineSound.time(), engineTime + 0.02f * 1.5f, 1e-3f);  // the new clock ran this frame
    EXPECT_FLOAT_EQ(headless().State(engineSound.voice()).settings.pitch, 1.5f);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_NEAR(music.time(), musicTime, 1e-4f);  // still paused where it was

    music.Play();
    world.Step(0.1f);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.time(), musicTime + 0.1f, 1e-3f);
    EXPECT_EQ(capture.Entries().size(), 1u);  // the game runs on without another word
}

}  // namespace
}  // namespace engine
