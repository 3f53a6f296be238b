// Fuzzes the settings store: the bytes are the settings file of a fresh folder; the store reads it, answers
// typed reads, takes writes and saves. Whatever the file held, the save must write a file that reads back.
#include "FuzzSupport.h"

#include "platform/services/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::filesystem::path folder = fuzz::ScratchFolder() / "settings";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    fuzz::WriteInput("settings/settings.json", data, size);
    {
        engine::SettingsStore store(folder);
        (void)store.GetString("songPath");
        (void)store.GetInt("lastVehicle", -1);
        (void)store.GetFloat("volume", 1.0f);
        store.SetInt("lastVehicle", 2);
        store.SetFloat("volume", 0.5f);
        if (!store.Save()) __builtin_trap();  // a fresh, writable folder always takes a save
    }
    engine::SettingsStore reread(folder);
    if (reread.GetInt("lastVehicle", -1) != 2) __builtin_trap();  // what was saved reads back
    return 0;
}
