// The game's clips, each described as a recipe over the synthesis kit: vehicle engine, condition loops,
// one-shots and a short music loop. Loops are built on whole cycles over their length so they wrap seamlessly.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

struct Sound {
    std::string fileName;
    int channels = 1;
    std::vector<float> samples;  // interleaved, 44.1 kHz
};

// Every clip the game loads, in a fixed order.
std::vector<Sound> AllSounds();

}  // namespace soundgen
