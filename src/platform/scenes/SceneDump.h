// The state of every loaded object as JSON, for `--dump` and scripted checks: path, active flags, world and
// local pose, and each component with its reflected field values.
#pragma once

#include "platform/core/Engine.h"

#include <string>

namespace engine {

class SceneDump {
public:
    // {"activeScene", "scenes": [...], "objects": [...]}: objects of every loaded scene (survivors included),
    // each root followed by its descendants depth-first, in creation order.
    static Json Capture(const Engine& engine);
    // Writes Capture to `file`; false with `error` when it cannot be written.
    static bool Write(const Engine& engine, const std::string& file, std::string& error);
};

}  // namespace engine
