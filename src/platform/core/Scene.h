// A loaded scene: its name, build index and file. Its root objects are the objects it holds without a parent.
#pragma once

#include <string>

namespace engine {

struct Scene {
    std::string name;
    std::string path;     // the file it came from, empty for scenes built in code
    int buildIndex = -1;  // position in the scene list, -1 when not listed
    int handle = 0;       // unique per loaded scene
    bool isLoaded = false;
};

}  // namespace engine
