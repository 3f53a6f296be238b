// Chooses the audio backend at start-up: the sound device when there is one, otherwise headless.
#include "platform/audio/AudioBackend.h"

#include "platform/audio/HeadlessBackend.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/core/Log.h"

namespace engine {

std::unique_ptr<AudioBackend> CreateAudioBackend() {
    if (auto device = OpenALBackend::OpenDevice()) return device;
    log::Warning("No sound device could be opened; audio runs headless and nothing will be heard");
    return std::make_unique<HeadlessBackend>();
}

}  // namespace engine
