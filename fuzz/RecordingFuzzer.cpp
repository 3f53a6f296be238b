// Fuzzes the recording reader (`--replay`): the bytes are read as a recording held in memory, and one that reads
// is played frame by frame into an engine's input. Bad input must give one error naming the line.
#include "FuzzSupport.h"

#include "app/InputRecording.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    std::string error;
    auto replay = village::InputReplay::Parse(fuzz::Bytes(data, size), "fuzzed.rec", error);
    if (!replay) {
        if (error.empty()) __builtin_trap();  // a refused recording must say why
        return 0;
    }
    village::InputReplay& frames = *replay;
    engine::Engine engine;
    auto& input = engine.AddSubsystem<engine::Input>();
    input.SetSource(std::move(replay));
    for (int frame = 0; frame < 10000 && !frames.finished(); ++frame) {
        engine.Frame(frames.NextFrameSeconds().value_or(1.0f / 60.0f));
    }
    return 0;
}
