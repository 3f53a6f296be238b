// soundgen: writes the game's synthesised sound clips as 16-bit WAV files into the folder given on the
// command line. The output is the same on every run (fixed seeds, no clock).
#include "SoundRecipes.h"
#include "Synth.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The comma-separated clip names the build expects, so a recipe added or renamed without the build's list
// (or the other way round) fails the build instead of leaving a stale or missing file.
bool MatchesExpected(const std::vector<soundgen::Sound>& sounds, const std::string& expectedList) {
    std::set<std::string> expected;
    size_t begin = 0;
    while (begin <= expectedList.size()) {
        const size_t end = std::min(expectedList.find(',', begin), expectedList.size());
        if (end > begin) expected.insert(expectedList.substr(begin, end - begin) + ".wav");
        begin = end + 1;
    }
    std::set<std::string> made;
    for (const soundgen::Sound& sound : sounds) made.insert(sound.fileName);
    if (made == expected) return true;
    for (const auto& name : made) {
        if (!expected.contains(name)) std::fprintf(stderr, "soundgen: %s is not in the build's list\n", name.c_str());
    }
    for (const auto& name : expected) {
        if (!made.contains(name)) std::fprintf(stderr, "soundgen: no recipe makes %s\n", name.c_str());
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--expect") == 0)) {
        std::fprintf(stderr, "usage: soundgen <output folder> [--expect name,name,...]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    const std::vector<soundgen::Sound> sounds = soundgen::AllSounds();
    if (argc == 4 && !MatchesExpected(sounds, argv[3])) return 1;
    for (const soundgen::Sound& sound : sounds) {
        const std::string error = soundgen::WriteWav(folder / sound.fileName, sound.samples, sound.channels);
        if (!error.empty()) {
            std::fprintf(stderr, "soundgen: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("soundgen: wrote %zu clips to %s\n", sounds.size(), folder.string().c_str());
    return 0;
}
