// Play/pause wired to the music player's single instance at the first frame.
#include "sound/DJUIManager.h"

#include "sound/AudioManager.h"

namespace game {

// Connects an optional button to the music player: Start adds the click listener, which goes
// through a Ref so that a click after this object is gone does nothing.
void DJUIManager::Start() {
    if (!playPauseButton) return;
    const engine::Ref<DJUIManager> self(this);
    playPauseButton->onClick.AddListener([self] {
        if (DJUIManager* ui = self.get()) ui->OnPlayPauseClicked();
    });
}

void DJUIManager::OnPlayPauseClicked() {
    // Looked up at each click, so the music player may appear or change after Start.
    if (AudioManager* music = AudioManager::Instance(engine()).get()) music->PlayPauseToggle();
}

void DJUIManager::Reflect(engine::TypeBuilder<DJUIManager>& type) {
    type.Field("playPauseButton", &DJUIManager::playPauseButton)
        .Method("OnPlayPauseClicked", &DJUIManager::OnPlayPauseClicked);
}

ENGINE_REGISTER_AS(DJUIManager, "DJUIManager")

}  // namespace game
