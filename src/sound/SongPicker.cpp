// Picking a song: the picker's answer, the background load and the hand-over to the music player.
#include "sound/SongPicker.h"

#include "platform/audio/AudioFileRequest.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/FilePickerService.h"
#include "sound/AudioManager.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace game {

void SongPicker::Start() {
    if (!pickSongButton) return;
    const engine::Ref<SongPicker> self(this);
    pickSongButton->onClick.AddListener([self] {
        if (SongPicker* picker = self.get()) picker->OpenFilePicker();
    });
}

void SongPicker::OpenFilePicker() {
    engine::FilePickerService* pickers = engine::FilePickerService::Of(engine());
    if (!pickers) {
        engine::log::Warning("No file picker is running: a song cannot be picked");
        return;
    }
    const engine::Ref<SongPicker> self(this);
    pickers->PickFile("audio/*", [self](std::optional<std::string> path) {
        if (!path) {
            engine::log::Info("File picking canceled");
            return;
        }
        engine::log::Info("Picked file: {0}", *path);
        SongPicker* picker = self.get();
        if (!picker) return;
        std::erase_if(picker->loads_, [](const engine::SequenceHandle& load) { return !load.IsRunning(); });
        picker->loads_.push_back(picker->StartSequence(picker->LoadAudioFromFile(*path)));
    });
}

// The request lives in this sequence and is released when it ends, whichever way.
engine::Sequence SongPicker::LoadAudioFromFile(std::string path) {
    engine::AudioFileRequest request("file://" + path);
    request.SetStreamAudio(true);
    // A cut-off song is refused whole rather than ending early mid-play.
    request.SetAcceptTruncated(false);
    request.Send();
    co_await request.Wait();
    if (request.status() == engine::RequestStatus::Failed) {
        engine::log::Error("Error loading audio: {0}", request.error());
        co_return;
    }
    const engine::AudioClipPtr clip = request.clip();
    if (!clip) {
        // The decoder's reason names the file and what is wrong with it (empty, cut off, too long, not audio).
        engine::log::Error("Unsupported or failed to decode audio format. {0}", request.decodeError());
        co_return;
    }
    clip->SetName(std::filesystem::path(path).stem().string());
    if (engine::AudioSystem* audio = engine::AudioSystem::Of(engine())) audio->UnloadUnusedAssets();
    if (AudioManager* music = AudioManager::Instance(engine()).get()) music->SetClipAndPlay(clip);
}

bool SongPicker::IsLoading() const {
    return std::any_of(loads_.begin(), loads_.end(),
                       [](const engine::SequenceHandle& load) { return load.IsRunning(); });
}

void SongPicker::Reflect(engine::TypeBuilder<SongPicker>& type) {
    type.Field("pickSongButton", &SongPicker::pickSongButton).Method("OpenFilePicker", &SongPicker::OpenFilePicker);
}

ENGINE_REGISTER_AS(SongPicker, "SongPicker")

}  // namespace game
