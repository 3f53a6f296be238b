// The pick-song control: asks the file picker for one audio file, loads it off the main thread and hands the
// song to the music player.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Button.h"

#include <string>
#include <vector>

namespace game {

class SongPicker final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(SongPicker, engine::Behaviour)

    engine::Ref<engine::Button> pickSongButton;  // optional

    // Opens the picker for "audio/*"; the answer starts LoadAudioFromFile (or logs the cancel).
    void OpenFilePicker();
    // Loads the file at `path` (a plain path, never given to a shell) as a song named after the file and
    // plays it; a file that cannot be read or decoded logs one error and leaves the music as it was. Two
    // loads run side by side; the one that finishes last sets the song.
    engine::Sequence LoadAudioFromFile(std::string path);
    // True while a picked song is still being read and decoded (its load has neither finished nor failed).
    bool IsLoading() const;

    static void Reflect(engine::TypeBuilder<SongPicker>& type);

protected:
    void Start() override;

private:
    // The loads started by picks; finished ones are dropped at the next pick.
    std::vector<engine::SequenceHandle> loads_;
};

}  // namespace game
