// Fuzzes the input-script loader: the bytes are read as a script file, and a script that loads is played into
// an engine's input for a minute of game time. Bad input must give one error naming the place.
#include "FuzzSupport.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::filesystem::path file = fuzz::WriteInput("script.json", data, size);
    std::string error;
    auto script = engine::ScriptedInput::LoadFile(file, error);
    if (!script) {
        if (error.empty()) __builtin_trap();  // a refused script must say why
        return 0;
    }
    engine::Engine engine;
    auto& input = engine.AddSubsystem<engine::Input>();
    input.SetScreenSize(1280, 720);
    input.SetSource(std::move(script));
    for (int frame = 0; frame < 200; ++frame) engine.Frame(0.3f);
    return 0;
}
