// The music player: a picked file plays as a song named after it, a second pick replaces the first at once,
// play/pause pauses and continues, and a file that cannot be read or decoded logs one line and leaves the
// music as it was. Picks go through the engine's picker service, answered by the test picker or by the
// in-game browser as a player would click it.
#include "menus/FileBrowserPanel.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/core/Log.h"
#include "platform/services/FilePickerService.h"
#include "platform/services/InGameFilePicker.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "sound/AudioManager.h"
#include "sound/DJUIManager.h"
#include "sound/SongPicker.h"
#include "support/TestFilePicker.h"

#include <gtest/gtest.h>

#include <chrono>

namespace game {
namespace {

using engine::testing::AudioTempDir;
using engine::testing::WriteBytes;
using engine::testing::WriteTone;

struct MusicRig {
    explicit MusicRig(engine::FilePickerKind kind = engine::FilePickerKind::InGame) {
        engine::log::SetConsoleEnabled(false);
        world.time().maximumDeltaTime = 1.0f;
        engine::AudioSettings audio;
        audio.backend = engine::AudioBackendKind::Headless;
        world.AddSubsystem<engine::AudioSystem>(audio);
        engine::FilePickerSettings pickerSettings;
        pickerSettings.kind = kind;
        pickerSettings.startFolder = folder.Path();
        pickers = &world.AddSubsystem<engine::FilePickerService>(pickerSettings);

        engine::GameObject& player = world.CreateObject("MusicPlayer");
        player.SetActive(false);
        source = &player.AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        music = &player.AddComponent<AudioManager>();
        music->audioSource = source;
        player.SetActive(true);

        engine::GameObject& controls = world.CreateObject("MusicControls");
        pickButton = &world.CreateObject("PickSong", &controls.transform()).AddComponent<engine::Button>();
        playButton = &world.CreateObject("PlayPause", &controls.transform()).AddComponent<engine::Button>();
        controls.SetActive(false);
        picker = &controls.AddComponent<SongPicker>();
        picker->pickSongButton = pickButton;
        dj = &controls.AddComponent<DJUIManager>();
        dj->playPauseButton = playButton;
        controls.SetActive(true);
        world.Frame(kDt);
    }
    ~MusicRig() { engine::log::SetConsoleEnabled(true); }

    engine::TestFilePicker& UseTestPicker() {
        auto test = std::make_unique<engine::TestFilePicker>(pickers->queue());
        engine::TestFilePicker& ref = *test;
        pickers->SetPicker(std::move(test));
        return ref;
    }
    std::string Song(const std::string& name, float seconds = 2.0f) {
        const auto path = folder.Path() / name;
        EXPECT_TRUE(WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, seconds));
        return path.string();
    }
    // Frames until the pick is answered and the loads in flight have come back. Each decode runs on a worker
    // thread, which hands its result to the audio queue: between frames the rig waits for that hand-over, not
    // for a set time, and a frame with the result in the queue finishes the load.
    void Settle() {
        world.Frame(kDt);  // the picker's answer arrives and starts the load
        engine::MainThreadQueue& completions = engine::AudioSystem::Of(world)->mainThread();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (picker->IsLoading()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            ASSERT_GT(left.count(), 0) << "a song load never came back";
            completions.WaitForWork(left);
            world.Frame(kDt);
        }
    }
    void Pick(engine::TestFilePicker& test, const std::string& path) {
        test.SetResult(path);
        pickButton->onClick.Invoke();
        Settle();
    }
    std::string SongName() const { return source->clip ? source->clip->name() : std::string(); }

    static constexpr float kDt = 1.0f / 60.0f;
    AudioTempDir folder;
    engine::Engine world;
    engine::FilePickerService* pickers = nullptr;
    engine::AudioSource* source = nullptr;
    AudioManager* music = nullptr;
    SongPicker* picker = nullptr;
    DJUIManager* dj = nullptr;
    engine::Button* pickButton = nullptr;
    engine::Button* playButton = nullptr;
};

TEST(MusicPlayer, PlayPauseBeforeAnyPickDoesNothing) {
    MusicRig rig;
    engine::LogCapture log;
    rig.playButton->onClick.Invoke();
    rig.world.Frame(MusicRig::kDt);
    EXPECT_FALSE(rig.source->clip);
    EXPECT_FALSE(rig.source->isPlaying());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(MusicPlayer, APickedSongPlaysNamedAfterItsFileAndPausesAndContinues) {
    MusicRig rig;
    engine::TestFilePicker& test = rig.UseTestPicker();
    engine::LogCapture log;
    // Written as MP3 when this libsndfile can, else WAV data under the .mp3 name: the decoder reads content.
    const auto path = rig.folder.Path() / "song.mp3";
    if (!WriteTone(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2.0f)) {
        ASSERT_TRUE(WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2.0f));
    }
    rig.Pick(test, path.string());
    EXPECT_EQ(test.Requests(), (std::vector<std::string>{"audio/*"}));
    EXPECT_TRUE(log.Contains("Picked file: " + path.string()));
    EXPECT_EQ(rig.SongName(), "song");
    EXPECT_TRUE(rig.source->isPlaying());

    rig.world.Frame(0.25f);
    rig.playButton->onClick.Invoke();
    EXPECT_FALSE(rig.source->isPlaying());
    const float pausedAt = rig.source->time();
    EXPECT_GT(pausedAt, 0.0f);
    rig.world.Frame(0.5f);
    EXPECT_FLOAT_EQ(rig.source->time(), pausedAt);
    rig.playButton->onClick.Invoke();
    EXPECT_TRUE(rig.source->isPlaying());
    EXPECT_FLOAT_EQ(rig.source->time(), pausedAt) << "continues where it was paused";
}

TEST(MusicPlayer, ASecondPickReplacesTheSongAtOnceFromItsStart) {
    MusicRig rig;
    engine::TestFilePicker& test = rig.UseTestPicker();
    rig.Pick(test, rig.Song("first.wav", 3.0f));
    rig.world.Frame(1.0f);
    ASSERT_GT(rig.source->time(), 0.5f);
    rig.Pick(test, rig.Song("second.wav", 3.0f));
    EXPECT_EQ(rig.SongName(), "second");
    EXPECT_TRUE(rig.source->isPlaying());
    EXPECT_LT(rig.source->time(), 0.2f);
}

TEST(MusicPlayer, AnEndedSongPlaysAgainFromItsStartOnTheToggle) {
    MusicRig rig;
    engine::TestFilePicker& test = rig.UseTestPicker();
    rig.Pick(test, rig.Song("short.wav", 0.5f));
    rig.world.Frame(1.0f);
    ASSERT_FALSE(rig.source->isPlaying());
    rig.dj->OnPlayPauseClicked();
    EXPECT_TRUE(rig.source->isPlaying());
    EXPECT_LT(rig.source->time(), 0.1f);
}

// Each bad file gives exactly one line, naming the file and what is wrong with it, and the song that was playing
// plays on.
TEST(MusicPlayer, BadFilesLogOneLineAndTheCurrentSongPlaysOn) {
    struct Row {
        const char* file;
        std::string bytes;  // written as the file's content; none for a missing file
        bool exists;
        const char* reason;  // what the line says after the file's name
    };
    const std::string truncatedWav = [] {
        AudioTempDir scratch;
        const auto whole = scratch.Path() / "whole.wav";
        WriteTone(whole, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0f);
        return engine::testing::ReadBytes(whole).substr(0, 20000);
    }();
    const Row rows[] = {
        {"missing.wav", "", false, nullptr},
        {"empty.wav", "", true, "' is empty"},
        {"notes.mp3", "these are not the sounds you are looking for", true, "Cannot decode audio file '"},
        {"cut.wav", truncatedWav, true, "' is truncated"},
    };
    MusicRig rig;
    engine::TestFilePicker& test = rig.UseTestPicker();
    rig.Pick(test, rig.Song("good.wav", 5.0f));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const auto path = rig.folder.Path() / row.file;
        if (row.exists) WriteBytes(path, row.bytes);
        engine::LogCapture log;
        rig.Pick(test, path.string());
        std::vector<engine::LogEntry> errors;
        for (const engine::LogEntry& entry : log.Entries()) {
            if (entry.level != engine::LogLevel::Info) errors.push_back(entry);
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].level, engine::LogLevel::Error);
        if (row.reason) {
            EXPECT_EQ(errors[0].text.rfind("Unsupported or failed to decode audio format. ", 0), 0u) << errors[0].text;
            EXPECT_NE(errors[0].text.find(path.string()), std::string::npos) << errors[0].text;
            EXPECT_NE(errors[0].text.find(row.reason), std::string::npos) << errors[0].text;
        } else {
            EXPECT_EQ(errors[0].text.rfind("Error loading audio: Cannot read audio file", 0), 0u) << errors[0].text;
        }
        EXPECT_EQ(rig.SongName(), "good");
        EXPECT_TRUE(rig.source->isPlaying());
    }
}

TEST(MusicPlayer, ACancelledPickLogsAndChangesNothing) {
    MusicRig rig;
    engine::TestFilePicker& test = rig.UseTestPicker();
    engine::LogCapture log;
    test.SetResult(std::nullopt);
    rig.picker->OpenFilePicker();
    rig.Settle();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"File picking canceled"}));
    EXPECT_FALSE(rig.source->clip);
}

TEST(MusicPlayer, ASecondMusicPlayerGivesWay) {
    MusicRig rig;
    engine::GameObject& other = rig.world.CreateObject("OtherMusic");
    other.AddComponent<AudioManager>();
    rig.world.Frame(MusicRig::kDt);
    EXPECT_FALSE(rig.world.Find("OtherMusic"));
    EXPECT_EQ(AudioManager::Instance(rig.world).get(), rig.music);
}

// Without a desktop dialog the pick opens the in-game browser: folders first, only audio files, and a click
// on a row enters a folder or picks the song.
TEST(MusicPlayer, TheInGameBrowserListsAudioAndPicksWhatIsClicked) {
    MusicRig rig;
    std::filesystem::create_directory(rig.folder.Path() / "Albums");
    rig.Song("Albums/deep.wav");
    rig.Song("tune.wav");
    ASSERT_TRUE(WriteTone(rig.folder.Path() / "vorbis.oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1.0f));
    WriteBytes(rig.folder.Path() / "readme.txt", "not a song");
    engine::GameObject& canvas = rig.world.CreateObject("FileBrowserCanvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::RectTransform>();
    auto& panel = canvas.AddComponent<FileBrowserPanel>();
    rig.world.Frame(MusicRig::kDt);
    EXPECT_FALSE(panel.isShown());

    rig.pickButton->onClick.Invoke();
    rig.world.Frame(MusicRig::kDt);
    ASSERT_TRUE(panel.isShown());
    EXPECT_EQ(panel.RowCaptions(), (std::vector<std::string>{"📁 Albums/", "🎵 tune.wav", "🎵 vorbis.oga"}));
    panel.ChooseRow(0);
    EXPECT_EQ(panel.RowCaptions(), (std::vector<std::string>{"🎵 deep.wav"}));
    panel.ChooseRow(0);
    rig.Settle();
    EXPECT_FALSE(panel.isShown());
    EXPECT_EQ(rig.SongName(), "deep");
    rig.picker->OpenFilePicker();  // an Ogg file named .oga plays like any other
    rig.world.Frame(MusicRig::kDt);
    panel.GoUp();  // it opens in the folder of the last pick
    ASSERT_EQ(panel.RowCaptions().size(), 3u);
    panel.ChooseRow(2);
    rig.Settle();
    EXPECT_EQ(rig.SongName(), "vorbis");

    engine::LogCapture log;
    rig.picker->OpenFilePicker();
    rig.world.Frame(MusicRig::kDt);
    ASSERT_TRUE(panel.isShown());
    panel.CancelPick();
    rig.Settle();
    EXPECT_FALSE(panel.isShown());
    EXPECT_TRUE(log.Contains("File picking canceled"));
    EXPECT_EQ(rig.SongName(), "vorbis");
}

}  // namespace
}  // namespace game
